#include "pricing/impostos.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "pricing/impostos_detalhe.h"
#include "pricing/impostos_documento_leituras.h"
#include "rules/ravo/ravo.h"

namespace wd::pricing {

namespace {

const QString InsercaoDoImposto =
    QStringLiteral("Insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,CodigoImposto,"
                   "ValorUnitario,Factor1,Factor2,Factor3,Incidencia,Imposto,ValorIVA,TaxaIVA,TabIVA,MotivoIseIva,"
                   "Processa,Act_UPC,Utilizador,DataSys) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
constexpr size_t ColunasDoImposto = 22;

} // namespace

void Impostos::CalculaImposto(const QString &strCliFor, const QString &strTerceiro, const QString &strProduto,
                              const QString &strTabela_Origem_Para_Calculo, qint32 lngNumRegisto_Origem_Para_Calculo,
                              const QString &strIdentifica_Origem_Para_Calculo, const QString &strTipo,
                              const QString &strNumero, const QString &strAno, ado::Connection &ConnLiga)
{
    using namespace impostos_detalhe;
    if (ConnLiga.State() != ado::adStateOpen)
        ConnLiga = gConnEmpresa();
    const auto ent = entidade(ConnLiga, strCliFor, strTerceiro);
    if (!ent)
        return;
    const QStringList codigos = codigosTomados(strCliFor, ent->entradas, false);
    if (codigos.isEmpty())
        return;
    somasAntesDaLinha(ConnLiga, strCliFor, strTerceiro, strTipo, strNumero, strAno);
    lancadosAntesDaLinha(ConnLiga, strTipo, strNumero, strAno);
    const PedidoLinha pedido{strTabela_Origem_Para_Calculo, lngNumRegisto_Origem_Para_Calculo,
                             strIdentifica_Origem_Para_Calculo, strTipo, strNumero, strAno, strProduto};
    const bool fornecedor = strCliFor == QLatin1String("F");
    for (const Definicao &d : definicoesDaLinha(ConnLiga, pedido, codigos)) {
        // Read again for each tax, as the line stands now: within a document's
        // read scope, until a statement writes the line's table.
        const auto l = linhaDaOrigem(ConnLiga, pedido);
        if (!l)
            continue;
        const auto coluna = [&](origem::Coluna i) -> const Variant & { return l->at(i); };
        const Calculo c = calcula(d, {coluna(origem::QuantNormal), coluna(origem::ValorIliQ),
                                      coluna(origem::TotalDesconto)});
        Currency ivaImposto;
        if (d.temIva() && c.imposto != Currency())
            ivaImposto = percentagem(c.imposto, dinheiro(coluna(origem::IvaTaxa)));
        if (d.naoCobraPrecoZero() && dinheiro(coluna(origem::Preco)) == Currency())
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
        const Currency imposto = ArredondaValor(c.imposto, ent->decimais, ent->modo);
        const Variant tabIva = temIva ? coluna(origem::IvaTabela) : Variant(QString());
        const Currency valorIva = temIva ? ArredondaValor(ivaImposto, ent->decimais, ent->modo) : Currency();
        const Currency taxa = temIva ? dinheiro(coluna(origem::IvaTaxa)) : Currency();
        Ligacoes valores(ColunasDoImposto);
        valores << coluna(origem::Tipo) << coluna(origem::Numero) << coluna(origem::Ano) << strCliFor
                << coluna(origem::Terceiro) << coluna(origem::Codigo) << coluna(origem::Identifica) << d.codigo
                << d.valorUnitario << c.f1 << c.f2 << c.f3 << c.incidencia << imposto << valorIva << taxa;
        valores << tabIva << (temIva ? Variant(QString()) : d.motivoIseIva) << processa << actUpc << gUtilizador()
                << Variant(gRavo().Get_DataSysServer(ConnLiga));
        const ado::ReadCacheMark antes = ado::readCacheMark(ConnLiga);
        valores.executa(ConnLiga, InsercaoDoImposto);
        somasComImposto(ConnLiga, antes,
                        {coluna(origem::Tipo), coluna(origem::Numero), coluna(origem::Ano), strCliFor,
                         coluna(origem::Terceiro), coluna(origem::Codigo), coluna(origem::Identifica), tabIva,
                         imposto});
        lancadosComImposto(ConnLiga, antes,
                           {coluna(origem::Tipo), coluna(origem::Numero), coluna(origem::Ano), processa, d.codigo,
                            tabIva, taxa, c.incidencia, imposto, valorIva});
    }
}

} // namespace wd::pricing
