/*
 * Fills the four exemption-reason columns of a stored document's header row with their defaults.
 * The document type is read first, because its class can end the work at once and its module picks
 * the header table. The four VAT codes of the row then decide where the reasons come from: the
 * type itself or the VAT table. Only when some default was found is the row updated, and its
 * control value is made anew after that, on the same connection.
 */
#include "posting/closing/motivos_isencao_cliente.h"

#include "core/lookup/field_lookup.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/assinatura_fecho.h"
#include "rules/ravo/ravo_reads.h"

#include <array>

namespace wd::posting {

bool ActualizarMovCliente(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                          const QString &strAno_)
{
    QString modulo;
    {
        ado::Recordset rs = conn.Execute(
            QStringLiteral("Select TipoMovClassifica,Modulo from TabTipoMov With (NoLock) where codigo=")
            + db::sqlQuote(strTipo_));
        if (!rs.Eof()) {
            modulo = rs(QStringLiteral("Modulo")).Value().toStringOrEmpty();
            const Variant classe = rs(QStringLiteral("TipoMovClassifica")).Value();
            // A class that is Null goes on.
            if (!classe.isNull()) {
                const QString c = classe.toStringOrEmpty();
                if (c.isEmpty() || c == QLatin1String("@@@") || c == QLatin1String("RC") || c == QLatin1String("RG")) {
                    rs.Close();
                    return true;
                }
            }
        }
        rs.Close();
    }
    // The header table depends on the module of the type; a type without a row leaves the module
    // empty.
    const QString tabela = ravo_reads::tabelaDaEntidade(modulo);
    if (tabela.isEmpty())
        return true;

    ado::Recordset rs;
    // The row is opened updatable because the same recordset first gives the codes and later takes
    // the reasons.
    rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4, TabIva1MotivoIse,TabIva2MotivoIse,"
                           "TabIva3MotivoIse,TabIva4MotivoIse from ")
                + tabela + QStringLiteral(" Where Tipo=") + db::sqlQuote(strTipo_) + QStringLiteral(" and Numero=")
                + db::sqlQuote(strNumero_) + QStringLiteral(" and Ano=") + db::sqlQuote(strAno_),
            conn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs.Eof()) {
        rs.Close();
        return true;
    }
    std::array<Variant, 4> codigos;
    // Holds only while all four codes are blank; one used or Null code clears it.
    bool semIva = true;
    for (int k = 0; k < 4; ++k) {
        codigos[k] = rs(QStringLiteral("TabIva%1").arg(k + 1)).Value();
        // A Null code is neither blank nor a code.
        if (codigos[k].isNull() || !codigos[k].toStringOrEmpty().trimmed().isEmpty())
            semIva = false;
    }
    std::array<QString, 4> motivos;
    if (semIva) {
        // Without VAT the reason of the type goes into slot 1 alone, and the other three stay
        // empty.
        motivos[0] = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("MotivoIseIVA"),
                                   QStringLiteral("Codigo"), strTipo_, QString(), conn);
    } else {
        for (int k = 0; k < 4; ++k) {
            if (codigos[k].isNull() || codigos[k].toStringOrEmpty().trimmed().isEmpty())
                continue;
            // The condition on Taxa limits the lookup to zero-rate codes, so a slot with a taxed
            // code gets no default.
            motivos[k] = LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("MotivoIseIva"),
                                       QStringLiteral("Codigo"), codigos[k].toStringOrEmpty(),
                                       QStringLiteral(" and Taxa=0 "), conn);
        }
    }
    // Leaving before the write keeps the reasons already in the row, and its control value, as
    // they are.
    if ((motivos[0] + motivos[1] + motivos[2] + motivos[3]).trimmed().isEmpty()) {
        rs.Close();
        return true;
    }
    // Empty reasons are written too: if only slot 2 has a default, slots 1, 3 and 4 are blanked.
    for (int k = 0; k < 4; ++k)
        rs(QStringLiteral("TabIva%1MotivoIse").arg(k + 1)).setValue(motivos[k]);
    rs.Update();
    rs.Close();
    // Comes after Update, so that the control value is made for the row with its new reasons.
    return fecho::GravaControloDocumentoFecho(conn, strTipo_, strNumero_, strAno_);
}

} // namespace wd::posting
