/*
 * Gives a stored supplier document its default exemption reasons without showing anything. The
 * class of the document type is checked first, then the MovFornece row is opened for update and
 * its four VAT codes choose between the reason of the type and those of the VAT table. When at
 * least one default exists, the four columns are written and the control value is made again. All
 * of it runs on the caller's connection, so the caller's transaction covers both writes.
 */
#include "posting/closing/mov_for_motivo_ise.h"

#include "core/lookup/field_lookup.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "posting/closing/escrita_fecho.h"
#include "platform/db/sql_quote.h"
#include "posting/closing/assinatura_fecho.h"
#include "rules/ravo/ravo.h"

#include <QScopeGuard>

#include <array>

namespace wd::posting::fecho {

namespace mov_for_motivo_ise_cpp {

// Types without exemption reasons: no class, none, receipts.
bool tipoSemMotivos(const ado::Connection &conn, const QString &strTipo)
{
    // The list tells two cases apart that a plain string would merge: no row gives an empty list,
    // while a row with an empty class gives one element.
    const QList<Variant> linha = [&] {
        QList<Variant> out;
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TipoMovClassifica from TabTipoMov With (NoLock) where Codigo=")
                    + db::sqlQuote(strTipo),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof())
            out << rs(0).Value();
        rs.Close();
        return out;
    }();
    // A type without a row is not excluded.
    if (linha.isEmpty())
        return false;
    const QString classe = linha[0].toStringOrEmpty();
    return classe.isEmpty() || classe == QLatin1String("@@@") || classe == QLatin1String("RC")
           || classe == QLatin1String("RG");
}

} // namespace mov_for_motivo_ise_cpp

// True covers both a finished write and having nothing to write; false can come only from the
// control value, when the reasons are already in the row.
bool frmMovFor_MotivoIse::ActualizarMovFornece(ado::Connection &conn, const QString &strTipo_,
                                               const QString &strNumero_, const QString &strAno_)
{
    using namespace mov_for_motivo_ise_cpp;
    if (tipoSemMotivos(conn, strTipo_))
        return true;
    ado::Recordset rs;
    // Closes the recordset on the early returns and when a read or the update throws.
    const auto fecha = qScopeGuard([&] { FechaSemErro(rs); });
    rs.Open(QStringLiteral("Select Tipo, Numero, Ano, TabIva1, TabIva2, TabIva3, TabIva4, TabIva1MotivoIse, "
                           "TabIva2MotivoIse, TabIva3MotivoIse, TabIva4MotivoIse from MovFornece where Tipo=")
                + db::sqlQuote(strTipo_) + QStringLiteral(" and Numero=") + db::sqlQuote(strNumero_)
                + QStringLiteral(" and Ano=") + db::sqlQuote(strAno_),
            conn, ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs.Eof())
        return true;
    // A Null code is neither used nor empty: its slot gets no default, and a
    // document holding one is never without VAT.
    std::array<Variant, 4> codigos;
    bool semIva = true;
    // Reads the four codes before any lookup, since the choice of source needs them all. Codes "",
    // "A", "", "" make semIva false, and then only slot 2 is looked up.
    for (int k = 0; k < 4; ++k) {
        codigos[k] = rs(QStringLiteral("TabIva%1").arg(k + 1)).Value();
        if (codigos[k].isNull() || !text::isBlank(codigos[k].toStringOrEmpty()))
            semIva = false;
    }
    std::array<QString, 4> motivos;
    if (semIva) {
        // One reason stands for the whole document here, so it takes slot 1 and the rest stay
        // empty.
        motivos[0] = LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("MotivoIseIVA"),
                                   QStringLiteral("Codigo"), strTipo_, {}, conn);
    } else {
        for (int k = 0; k < 4; ++k) {
            if (codigos[k].isNull() || text::isBlank(codigos[k].toStringOrEmpty()))
                continue;
            // The table's rate of the code decides, not the rate charged.
            motivos[k] = LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("MotivoIseIva"),
                                       QStringLiteral("Codigo"), codigos[k].toStringOrEmpty(),
                                       QStringLiteral(" and Taxa=0 "), conn);
        }
    }
    // With no default at all the row is not touched, which keeps reasons entered earlier.
    if (text::isBlank(motivos[0] + motivos[1] + motivos[2] + motivos[3]))
        return true;
    // The four columns are replaced together, so a slot without a default loses the reason it had.
    for (int k = 0; k < 4; ++k)
        rs(QStringLiteral("TabIva%1MotivoIse").arg(k + 1)).setValue(motivos[k]);
    rs.Update();
    // Closed explicitly because the guard runs only after the return expression, and the control
    // value is made in that expression.
    rs.Close();
    // The control value covers the reasons.
    return GravaControloDocumentoFecho(conn, strTipo_, strNumero_, strAno_);
}

} // namespace wd::posting::fecho
