#include "pricing/impostos.h"

#include "core/session/amounts.h"
#include "pricing/impostos_detalhe.h"

namespace wd::pricing {

namespace impostos_processos {
using namespace impostos_detalhe;

enum ColunaLinha { Quantidade, Preco, ValorIliquido, ValorDesconto, TabIva, TaxaIva };

} // namespace impostos_processos

void Impostos::CalculaImposto_MovProcessos(ado::Connection &connREAD, ado::Connection &connSave,
                                           const QString &strCliFor, const QString &strTerceiro,
                                           const QString &strTipo, const QString &strNumero, const QString &strAno,
                                           const QString &strProduto, const QString &strIdentifica_MovProcessos)
{
    using namespace impostos_processos;
    const auto ent = entidade(connREAD, strCliFor, strTerceiro);
    if (!ent)
        return;
    const QStringList codigos = codigosTomados(strCliFor, ent->entradas, false);
    if (codigos.isEmpty())
        return;
    for (const Definicao &d : definicoes(connREAD, strProduto, codigos)) {
        // The line is read on the connection that writes its taxes.
        const auto l = linha(connSave,
                             QStringLiteral("Select Quantidade,Preco,ValorIliquido,ValorDesconto,TabIva,TaxaIva from "
                                            "MovProcessosLinhas With (NoLock) where Tipo=? and Numero=? and Ano=? "
                                            "and Identifica=?"),
                             {strTipo, strNumero, strAno, strIdentifica_MovProcessos});
        if (!l)
            continue;
        const Calculo c = calcula(d, {l->at(Quantidade), l->at(ValorIliquido), l->at(ValorDesconto)});
        Currency ivaImposto;
        if (d.temIva() && c.imposto != Currency())
            ivaImposto = percentagem(c.imposto, dinheiro(l->at(TaxaIva)));
        if (d.naoCobraPrecoZero() && dinheiro(l->at(Preco)) == Currency())
            continue;
        if (c.incidencia == Currency() && c.imposto == Currency())
            continue;
        const bool temIva = d.temIva();
        executa(connSave,
                QStringLiteral("Insert into MovProcessosImpostos (Tipo,Numero,Ano,Identifica,CodigoImposto,"
                               "ValorUnitario,Imposto,ValorIVA,TaxaIVA,TabIVA,MotivoIseIva) values "
                               "(?,?,?,?,?,?,?,?,?,?,?)"),
                {strTipo, strNumero, strAno, strIdentifica_MovProcessos, d.codigo, d.valorUnitario,
                 ArredondaValor(c.imposto, ent->decimais, ent->modo),
                 temIva ? ArredondaValor(ivaImposto, ent->decimais, ent->modo) : Currency(),
                 temIva ? dinheiro(l->at(TaxaIva)) : Currency(), temIva ? l->at(TabIva) : Variant(QString()),
                 temIva ? Variant(QString()) : d.motivoIseIva});
    }
}

} // namespace wd::pricing
