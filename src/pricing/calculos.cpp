#include "pricing/calculos.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include <optional>

namespace wd::pricing {

namespace calculos {

using consultas::Valores;

// Effects on the customer's account.
const QString Debitos = QStringLiteral("'D+','C-'");
const QString Creditos = QStringLiteral("'C+','D-'");
const QString ReciboPorProcessar = QStringLiteral("N");

// A sum over the rows, nothing for a sum over none; a read that fails raises
// with the table named.
std::optional<Currency> soma(const ado::Connection &conn, const QString &sql, const Valores &valores,
                             const QString &tabela)
{
    const auto linha = consultas::primeiraOuErro(conn, sql, valores, tabela);
    if (!linha)
        return std::nullopt;
    const Variant v = linha->at(0);
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    return v.toCurrency();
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
    const ado::Connection conn = gConnEmpresa();
    Currency total;
    // A Null Valor makes the line's whole sum Null: it adds nothing, its
    // discount and withholding included.
    total += soma(conn,
                  QStringLiteral("Select Sum(Valor+IsNull(DescontoPP,0)+IsNull(ValorIRS_Integra,0)) from LinRec "
                                 "With (NoLock) where tipo=? and num=? and ano=? and terceiro=? and clifor=? "
                                 "and processado=?"),
                  {strTipo, strNumero, strAno, strTerceiro, strCliFor, ReciboPorProcessar}, QStringLiteral("LinRec"))
                 .value_or(Currency());
    for (const char *lado : {"0", "1"})
        total += soma(conn,
                      QStringLiteral("Select Sum(AValor) from Atribui With (NoLock) where tipo%1=? and num%1=? "
                                     "and ano%1=? and clifor=? and terceiro=?")
                          .arg(QLatin1String(lado)),
                      {strTipo, strNumero, strAno, strCliFor, strTerceiro}, QStringLiteral("Atribui"))
                     .value_or(Currency());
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
