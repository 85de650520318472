#include "rules/ravo/ravo.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"

namespace wd {

namespace ravo_user_rights {

using db::sqlQuote;

const QString &titulo()
{
    static const QString t = QStringLiteral("A T E N Ç Ã O !");
    return t;
}

// The suite's back-office program, by its executable name, shows no
// salesperson warning.
constexpr const char *ProgramaSemAvisoVendedor = "WPRAVENOR";

// The columns of a user's configuration that name the salesperson's types.
const QStringList &colunasVendedor()
{
    static const QStringList c{
        QStringLiteral("VendedorVPronto"),      QStringLiteral("VendedorVCredito"),
        QStringLiteral("VendedorDVPronto"),     QStringLiteral("VendedorDVCredito"),
        QStringLiteral("VendedorGTransp"),      QStringLiteral("VendedorGRemessa"),
        QStringLiteral("VendedorQuebras"),      QStringLiteral("VendedorRecibos"),
        QStringLiteral("VendedorVCreditoLoja"), QStringLiteral("VendedorVCreditoLojaR"),
        QStringLiteral("VendedorDVCreditoLoja")};
    return c;
}

bool temLinha(const QString &sql)
{
    ado::Recordset rs;
    rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool linha = !rs.Eof();
    rs.Close();
    return linha;
}

// The salesperson whose configuration uses the type (any user's), or "".
QString vendedorReserva(const QString &strTipoMov)
{
    QStringList termos;
    for (const QString &coluna : colunasVendedor())
        termos << coluna + QLatin1Char('=') + sqlQuote(strTipoMov);
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select VendedorUtil from UtilConfGeral With (NoLock) where    (") + termos.join(QStringLiteral(" or "))
                + QLatin1Char(')'),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    QString vendedor;
    if (!rs.Eof()) {
        const Variant v = rs(QStringLiteral("VendedorUtil")).Value();
        if (v.isNull())
            throw RtError::standard(94);
        vendedor = v.toStringOrEmpty();
    }
    rs.Close();
    return vendedor;
}

} // namespace ravo_user_rights

bool Ravo::TipoMov_Utilizador_bln(const QString &strTipoMov, const QString &strUtilizador, bool blnMostraMSG)
{
    using namespace ravo_user_rights;
    const bool listado =
        temLinha(QStringLiteral("Select Top 1 NumRegisto from TabTipoMovUtilizador With (NoLock) where Tipo=")
                 + sqlQuote(strTipoMov) + QStringLiteral(" and Util=") + sqlQuote(strUtilizador));
    QString contador;
    const long linhasDoUtilizador = ContaRegistos_lng(QStringLiteral("TabTipoMovUtilizador"), contador,
                                                      QStringLiteral(" and Util=") + sqlQuote(strUtilizador));
    const bool permitido = listado || linhasDoUtilizador == 0;
    const bool comTipo = !strTipoMov.trimmed().isEmpty();
    QString vendedor;
    if (comTipo && appName().toUpper() != QLatin1String(ProgramaSemAvisoVendedor))
        vendedor = vendedorReserva(strTipoMov);
    if (blnMostraMSG) {
        if (comTipo && !permitido) {
            forms::msgBox(QStringLiteral("Não pode Movimentar este Tipo de Movimento (") + strTipoMov + QLatin1Char(')'),
                          forms::vbInformation, titulo());
        } else if (!vendedor.trimmed().isEmpty()) {
            const QString nome = LeCampoTabela(QStringLiteral("TabVendedor"), QStringLiteral("Descricao"),
                                               QStringLiteral("codigo"), vendedor, QString(), gConnEmpresa());
            forms::msgBox(QStringLiteral("Não deve Movimentar o Tipo de Movimento ") + strTipoMov
                              + QStringLiteral(" porque este está definido nas configurações do Vendedor ") + nome
                              + QLatin1Char('!'),
                          forms::vbExclamation, titulo());
        }
    }
    return permitido;
}

} // namespace wd
