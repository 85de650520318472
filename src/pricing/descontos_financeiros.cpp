#include "pricing/descontos_financeiros.h"

#include "core/lookup/field_lookup.h"
#include "core/money/dinheiro.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/ado_error.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

namespace wd::pricing {

namespace descontos_financeiros {

using consultas::Valores;

const QString Cliente = QStringLiteral("C");
constexpr int NivelDescontoDocumento = 8;

using montantes::dinheiro;

// Σ over the rows of (ValorIliq − TotalDesconto) × DescontoFinanceiro / 100,
// each made an amount; rows of a percentage of 0 or less, or Null, add nothing.
Currency somaDasLinhas(const ado::Connection &conn, const QString &sql, const Valores &valores, const QString &tabela)
{
    Currency soma;
    try {
        ado::Recordset rs = consultas::abre(conn, sql, valores);
        for (; !rs.Eof(); rs.MoveNext()) {
            const Variant percentagem = rs(2).Value();
            if (percentagem.isNull() || percentagem.isEmpty() || percentagem.toCurrency() <= Currency())
                continue;
            const Currency liquido = dinheiro(rs(0).Value()) - dinheiro(rs(1).Value());
            // The percentage over 100 is a double, as the closing's stored discounts were made.
            soma += Currency::fromDouble(liquido.toDouble() * (percentagem.toDouble() / 100.0));
        }
        rs.Close();
    } catch (const std::exception &e) {
        ravo_pricing::falhaLeitura(tabela, e);
    }
    return soma;
}

// The document's lines of this user selected for the closing.
QString linhasDoDocumento()
{
    return QStringLiteral(" Where MP.Tipo=? and MP.Numero=? and MP.Ano=? and MP.CliFor=? and MP.Terceiro=? "
                          "and MP.Utilizador=? and MP.SelecFecha=1");
}

Valores chavesDoDocumento(const QString &cliente, const QString &tipo, const QString &numero, const QString &ano)
{
    return {tipo, numero, ano, Cliente, cliente, gUtilizador()};
}

Currency peloPatamar(const ado::Connection &conn, const QString &cliente, const Valores &documento)
{
    const auto classes = consultas::primeiraOuErro(
        conn, QStringLiteral("Select Grupo, Familia, SubFamilia From Clientes With (NoLock) Where Codigo=?"),
        {cliente}, QStringLiteral("Clientes"));
    Valores valores;
    for (int i = 0; i < 3; ++i)
        valores << (classes ? classes->at(i).toStringOrEmpty() : QString());
    // A line is read once per tier it matches, and each tier counts.
    return somaDasLinhas(
        conn,
        QStringLiteral("Select MP.ValorIliq, MP.TotalDesconto, T.DescontoFinanceiro From MovProduto MP With (NoLock) "
                       "Inner Join Produtos P With (NoLock) On P.Codigo=MP.Codigo "
                       "Inner Join TabDescontosFinanceirosPatamares T With (NoLock) On "
                       "(IsNull(T.GrupoCli,'')='' or T.GrupoCli=?) and (IsNull(T.FamiliaCli,'')='' or T.FamiliaCli=?) "
                       "and (IsNull(T.SubFamiliaCli,'')='' or T.SubFamiliaCli=?) "
                       "and (IsNull(T.GrupoPro,'')='' or T.GrupoPro=P.Grupo) "
                       "and (IsNull(T.FamiliaPro,'')='' or T.FamiliaPro=P.Familia) "
                       "and (IsNull(T.SubFamiliaPro,'')='' or T.SubFamiliaPro=P.SubFamilia)")
            + linhasDoDocumento(),
        valores + documento, QStringLiteral("TabDescontosFinanceirosPatamares"));
}

Currency peloProduto(const ado::Connection &conn, const Valores &documento)
{
    return somaDasLinhas(conn,
                         QStringLiteral("Select MP.ValorIliq, MP.TotalDesconto, T.DescontoFinanceiro "
                                        "From MovProduto MP With (NoLock) Inner Join TabDescontosFinanceiros T "
                                        "With (NoLock) On T.Cliente=MP.Terceiro and T.Produto=MP.Codigo")
                             + linhasDoDocumento(),
                         documento, QStringLiteral("TabDescontosFinanceiros"));
}

long linhasDe(const QString &tabela, const ado::Connection &conn)
{
    QString contador;
    return gRavo().ContaRegistos_lng(tabela, contador, {}, &conn, {}, false);
}

} // namespace descontos_financeiros

void Aplica_Descontos_Financeiros(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                                  const QString &strAno, Currency &curPercentagem, Currency &curDescontoFinanceiro,
                                  Currency curBase, ado::Connection &Conn)
{
    using namespace descontos_financeiros;
    curPercentagem = curDescontoFinanceiro = Currency();
    if (Conn.ConnectionString().isEmpty())
        gRavo().Abre_Connexao_Local(Conn, 120, 60, false, true);
    if (Conn.State() != ado::adStateOpen)
        gRavo().Abre_Connexao_Local(Conn, 120, 60, false, true);
    if (Conn.State() != ado::adStateOpen)
        throw RtError(ado::adoerr::InvalidConnection,
                      QString::fromUtf8("Não foi possível abrir a ligação à base de dados para calcular o desconto "
                                        "financeiro do documento %1 %2/%3.")
                          .arg(strTipo, strNumero, strAno));
    const Valores documento = chavesDoDocumento(strCliente, strTipo, strNumero, strAno);
    // The first source with any row decides, for every customer.
    if (linhasDe(QStringLiteral("TabDescontosFinanceirosPatamares"), Conn) > 0) {
        curDescontoFinanceiro = peloPatamar(Conn, strCliente, documento);
    } else if (linhasDe(QStringLiteral("TabDescontosFinanceiros"), Conn) > 0) {
        curDescontoFinanceiro = peloProduto(Conn, documento);
    } else {
        curPercentagem = TextoParaValor(LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("DescontoFinanceiroPERC"),
                                                      QStringLiteral("Codigo"), strCliente, {}, Conn),
                                        QStringLiteral(","), QStringLiteral("."));
        if (curPercentagem > Currency())
            curDescontoFinanceiro = Currency::fromDouble(curBase.toDouble() * (curPercentagem.toDouble() / 100.0));
    }
    if (curDescontoFinanceiro != Currency()) {
        int casas = -1;
        curDescontoFinanceiro = gRavo().Arredonda_Valores_cur(Cliente, strCliente, curDescontoFinanceiro,
                                                              NivelDescontoDocumento, Conn, casas);
    }
}

} // namespace wd::pricing
