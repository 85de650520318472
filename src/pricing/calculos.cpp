#include "pricing/calculos.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"

#include <optional>

namespace wd::pricing {

namespace calculos {

using consultas::Valores;

// Effects on the customer's account.
const QString Debitos = QStringLiteral("'D+','C-'");
const QString Creditos = QStringLiteral("'C+','D-'");
const QString ReciboPorProcessar = QStringLiteral("N");

// The sum a select's first row holds, nothing for a sum over none.
std::optional<Currency> somaDaLinha(const std::optional<consultas::Linha> &linha)
{
    if (!linha)
        return std::nullopt;
    const Variant &v = linha->at(0);
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return v.toCurrency();
}

// A sum over the rows, nothing for a sum over none; a read that fails raises
// with the table named.
std::optional<Currency> soma(const ado::Connection &conn, const QString &sql, const Valores &valores,
                             const QString &tabela)
{
    return somaDaLinha(consultas::primeiraOuErro(conn, sql, valores, tabela));
}

// The same for keys that are all texts, read as one row without a Recordset:
// a list of documents makes three such sums a document.
Currency somaPorTextos(const ado::Connection &conn, const QString &sql, const QStringList &chaves,
                       const QString &tabela)
{
    return somaDaLinha(ravo_pricing::linhaOuErro(conn, sql, chaves, tabela)).value_or(Currency());
}

} // namespace calculos

Currency Calcula_Saldo_Cliente(const QString &strCliente, const QString &strData, bool &blnTemMovimentos,
                               Currency &curDebito, Currency &curCredito, ado::Connection &conn, QString &strCampo)
{
    using namespace calculos;
    if (text::isBlank(strCampo))
        strCampo = QStringLiteral("TotalDoc");
    ravo_reads::useCompanyWhenClosed(conn);
    consultas::Condicao condicao;
    condicao.e(QStringLiteral("ano>=?"), {parametrosGerais().gAnoCalculo});
    if (!strData.isEmpty())
        condicao.e(QStringLiteral("data<=?"), {strData});
    if (!text::isBlank(strCliente))
        condicao.e(QStringLiteral("codigo=?"), {strCliente});
    const auto somaDe = [&](const QString &efeitos, const char *nome) {
        return soma(conn,
                    QStringLiteral("Select Sum(") + strCampo + QStringLiteral(") as ") + QLatin1String(nome)
                        + QStringLiteral(" from MovCliente With (NoLock) where afecta in (") + efeitos
                        + QLatin1Char(')') + condicao.sql,
                    condicao.valores, QStringLiteral("MovCliente"));
    };
    if (const auto deb = somaDe(Debitos, "Deb"))
        curDebito = *deb;
    if (const auto cred = somaDe(Creditos, "cred"))
        curCredito = *cred;
    blnTemMovimentos = curDebito != Currency() || curCredito != Currency();
    return curDebito - curCredito;
}

Currency Calcula_Valor_Pendente_Recibo(const QString &strTipo, const QString &strNumero, const QString &strAno,
                                       const QString &strCliFor, const QString &strTerceiro)
{
    using namespace calculos;
    const ado::Connection &conn = gConnEmpresa();
    // The texts stay the same from one document to the next: each runs as the
    // one statement its first run prepared.
    static const QString linhasPorProcessar =
        QStringLiteral("Select Sum(Valor+IsNull(DescontoPP,0)+IsNull(ValorIRS_Integra,0)) from LinRec "
                       "With (NoLock) where tipo=? and num=? and ano=? and terceiro=? and clifor=? and processado=?");
    static const QString atribuicoes[] = {
        QStringLiteral("Select Sum(AValor) from Atribui With (NoLock) where tipo0=? and num0=? and ano0=? and "
                       "clifor=? and terceiro=?"),
        QStringLiteral("Select Sum(AValor) from Atribui With (NoLock) where tipo1=? and num1=? and ano1=? and "
                       "clifor=? and terceiro=?")};
    static const QString linRec = QStringLiteral("LinRec"), atribui = QStringLiteral("Atribui");
    // A Null Valor makes the line's whole sum Null: it adds nothing, its
    // discount and withholding included.
    Currency total = somaPorTextos(conn, linhasPorProcessar,
                                   {strTipo, strNumero, strAno, strTerceiro, strCliFor, ReciboPorProcessar}, linRec);
    const QStringList documento{strTipo, strNumero, strAno, strCliFor, strTerceiro};
    for (const QString &sql : atribuicoes)
        total += somaPorTextos(conn, sql, documento, atribui);
    return total;
}

void instalaCalculos()
{
    gRavo().setSaldoCliente([](const QString &cliente) {
        bool temMovimentos = false;
        Currency debito;
        Currency credito;
        ado::Connection conn;
        QString campo = QStringLiteral("TotalDoc");
        return Calcula_Saldo_Cliente(cliente, QString(), temMovimentos, debito, credito, conn, campo);
    });
}

} // namespace wd::pricing
