#include "pricing/impostos.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/sql_quote.h"
#include "pricing/impostos_detalhe.h"
#include "rules/ravo/ravo.h"

#include <array>

namespace wd::pricing {

namespace impostos_linha {
using namespace impostos_detalhe;

// The origin line's columns, in the order read.
enum ColunaLinha { Tipo, Numero, Ano, Codigo, Terceiro, Identifica, NumRegisto, QuantNormal, Preco, ValorIliQ,
                   TotalDesconto, IvaTabela, IvaTaxa };

struct SeleccaoLinha {
    QString sql;
    Valores valores;
};

// The select of a line by record number, by identifier or by neither: the
// same three texts for every line of every document, each built once.
const QString &textoDaSeleccao(const QString &tabela, bool porNumero, bool porIdentifica)
{
    struct Textos {
        QString tabela;
        std::array<QString, 3> sql;
    };
    thread_local Textos textos;
    if (textos.tabela != tabela)
        textos = {tabela, {}};
    QString &sql = textos.sql[porNumero ? 0 : porIdentifica ? 1 : 2];
    if (sql.isEmpty()) {
        sql = QStringLiteral("Select Tipo,Numero,Ano,Codigo,Terceiro,Identifica,NumRegisto,QuantNormal,Preco,ValorIliQ,"
                             "TotalDesconto,IvaTabela,IvaTaxa,Aplic from ")
            + db::sqlIdentifier(tabela) + QStringLiteral(" With (NoLock) where Tipo=? and Numero=? and Ano=?");
        if (porNumero)
            sql += QStringLiteral(" and NumRegisto=?");
        else if (porIdentifica)
            sql += QStringLiteral(" and Identifica=?");
        sql += QStringLiteral(" and Codigo=?");
    }
    return sql;
}

SeleccaoLinha seleccao(const QString &tabela, qint32 numRegisto, const QString &identifica, const QString &tipo,
                       const QString &numero, const QString &ano, const QString &produto)
{
    const bool porIdentifica = numRegisto == 0 && !text::isBlank(identifica);
    SeleccaoLinha s{textoDaSeleccao(tabela, numRegisto != 0, porIdentifica), {tipo, numero, ano}};
    if (numRegisto != 0)
        s.valores << Variant(numRegisto);
    else if (porIdentifica)
        s.valores << identifica;
    s.valores << produto;
    return s;
}

} // namespace impostos_linha

void Impostos::CalculaImposto(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                              const QString &strTabela_Origem_Para_Calculo, qint32 lngNumRegisto_Origem_Para_Calculo,
                              const QString &strIdentifica_Origem_Para_Calculo, const QString &strTipo,
                              const QString &strNumero, const QString &strAno, ado::Connection &ConnLiga)
{
    using namespace impostos_linha;
    if (ConnLiga.State() != ado::adStateOpen)
        ConnLiga = gConnEmpresa();
    const auto ent = entidade(ConnLiga, strCliFor, strTerceiro);
    if (!ent)
        return;
    const QStringList codigos = codigosTomados(strCliFor, ent->entradas, false);
    if (codigos.isEmpty())
        return;
    const SeleccaoLinha sel =
        seleccao(strTabela_Origem_Para_Calculo, lngNumRegisto_Origem_Para_Calculo, strIdentifica_Origem_Para_Calculo,
                 strTipo, strNumero, strAno, strProduto);
    const bool fornecedor = strCliFor == QLatin1String("F");
    QStringList chaves;
    for (const Variant &v : sel.valores)
        chaves << v.toStringOrEmpty();
    for (const Definicao &d : definicoes(ConnLiga, strProduto, codigos)) {
        // Read again for each tax, as the line stands now: within a document's
        // read scope, until a statement writes the line's table.
        const auto l = ado::cachedRow(ConnLiga, strTabela_Origem_Para_Calculo, sel.sql, chaves,
                                      [&] { return linha(ConnLiga, sel.sql, sel.valores); });
        if (!l)
            continue;
        const Calculo c = calcula(d, {l->at(QuantNormal), l->at(ValorIliQ), l->at(TotalDesconto)});
        Currency ivaImposto;
        if (d.temIva() && c.imposto != Currency())
            ivaImposto = percentagem(c.imposto, dinheiro(l->at(IvaTaxa)));
        if (d.naoCobraPrecoZero() && dinheiro(l->at(Preco)) == Currency())
            continue;
        if (c.incidencia == Currency() && c.imposto == Currency())
            continue;
        QString actUpc = Nao;
        QString processa = Sim;
        if (fornecedor) {
            const EntradaImposto *e = entradaDoCodigo(ent->entradas, d.codigo);
            actUpc = e ? e->actUpc : QString();
            processa = e ? e->processa : QString();
        }
        const bool temIva = d.temIva();
        executa(ConnLiga,
                QStringLiteral("Insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                               "CodigoImposto,ValorUnitario,Factor1,Factor2,Factor3,Incidencia,Imposto,ValorIVA,"
                               "TaxaIVA,TabIVA,MotivoIseIva,Processa,Act_UPC,Utilizador,DataSys) values "
                               "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {l->at(Tipo), l->at(Numero), l->at(Ano), strCliFor, l->at(Terceiro), l->at(Codigo),
                 l->at(Identifica), d.codigo, d.valorUnitario, c.f1, c.f2, c.f3, c.incidencia,
                 ArredondaValor(c.imposto, ent->decimais, ent->modo),
                 temIva ? ArredondaValor(ivaImposto, ent->decimais, ent->modo) : Currency(),
                 temIva ? dinheiro(l->at(IvaTaxa)) : Currency(), temIva ? l->at(IvaTabela) : Variant(QString()),
                 temIva ? Variant(QString()) : d.motivoIseIva, processa, actUpc, gUtilizador(),
                 gRavo().Get_DataSysServer(ConnLiga)});
    }
}

} // namespace wd::pricing
