#include "rules/ravo/ravo.h"

#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"

#include <QCoreApplication>

namespace wd {

namespace ravo_forms {
// a / b rounded to a whole number, halves to even (b > 0).
qint64 roundedQuotient(qint64 a, qint64 b)
{
    qint64 q = a / b;
    qint64 r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q % 2) != 0))
        ++q;
    return q;
}
} // namespace ravo_forms

bool Ravo::IsLoaded(QString &strNomeForm)
{
    strNomeForm = strNomeForm.trimmed().toUpper();
    const QList<forms::Form *> loaded = forms::FormRegistry::instance().forms();
    for (const forms::Form *form : loaded) {
        if (form->formName().toUpper() == strNomeForm)
            return true;
    }
    return false;
}

long Ravo::ContaRegistos_lng(const QString &strTabela, QString &strCampoContador, const QString &strWhere_Geral,
                             const ado::Connection *Connass, const QString &strInnerJoin, bool blnComDistinct)
{
    forms::SavedMousePointer hourglass(forms::MousePointer::Hourglass);
    long count = 0;
    try {
        ado::Connection conn = Connass ? *Connass : gConnEmpresa();
        QString rowKey = QStringLiteral("NumRegisto");
        if (strCampoContador.trimmed().isEmpty()) {
            const QString table = strTabela.toUpper();
            if (table == QLatin1String("LINREC")) {
                // The second spelling wins when both columns exist.
                for (const QString &column : {QStringLiteral("NumRegisto"), QStringLiteral("NumRegsito")}) {
                    if (ExisteCampo(conn, strTabela, column)) {
                        strCampoContador = column;
                        rowKey = column;
                    }
                }
            } else if (table == QLatin1String("PCAMPOS")) {
                strCampoContador = rowKey = QStringLiteral("ID");
            } else if (table == QLatin1String("PDOCUMENTOS")) {
                strCampoContador = rowKey = QStringLiteral("Record");
            }
            if (strCampoContador.trimmed().isEmpty())
                strCampoContador = QStringLiteral("NumRegisto");
        }
        QString condition;
        if (!strWhere_Geral.trimmed().isEmpty())
            condition = QStringLiteral(" where ") + strTabela + QLatin1Char('.') + rowKey + QStringLiteral(">0 ") +
                        strWhere_Geral;
        QString counted;
        if (blnComDistinct)
            counted = QStringLiteral(" Distinct ") + strTabela + QLatin1Char('.') + strCampoContador;
        else if (strCampoContador == QLatin1String("*"))
            counted = strCampoContador;
        else
            counted = strTabela + QLatin1Char('.') + strCampoContador;
        const QString sql = QStringLiteral("Select TotReg=Count(") + counted + QStringLiteral(") from ") + strTabela +
                            QStringLiteral(" with (nolock) ") + strInnerJoin + condition;
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            const Variant total = rs(QStringLiteral("TotReg")).Value();
            if (!total.isNull())
                count = total.toLong();
        }
        rs.Close();
    } catch (const RtError &) {
        // Any failure counts no rows.
    } catch (const std::exception &) {
    }
    return count;
}

void Ravo::prgMenu(bool blnActivaPRG, long lngContaReggitt)
{
    forms::ProgressBar *bar = m_menuProgressBar ? m_menuProgressBar() : nullptr;
    if (!bar)
        return;
    try {
        bar->setVisible(false);
        if (blnActivaPRG && lngContaReggitt > 0) {
            bar->setValue(0);
            bar->setVisible(true);
            bar->setMax(static_cast<double>(lngContaReggitt));
        }
    } catch (const RtError &) {
        // The bar is only a hint: its errors are ignored.
    }
}

bool Ravo::prgMenu_RepaintsAt(long lngValue, long lngMax)
{
    if (lngMax <= 0)
        return false;
    // The percentage as a four-decimal amount, then rounded to two decimals.
    const qint64 tenThousandths = ravo_forms::roundedQuotient(qint64(lngValue) * 100 * 10000, lngMax);
    const qint64 hundredths = ravo_forms::roundedQuotient(tenThousandths, 100);
    return hundredths % 1000 == 0 && hundredths >= 1000 && hundredths <= 9000;
}

void Ravo::prgMenu_Value()
{
    forms::ProgressBar *bar = m_menuProgressBar ? m_menuProgressBar() : nullptr;
    if (!bar || bar->isHidden())
        return;
    try {
        const long value = static_cast<long>(bar->value()) + 1;
        bar->setValue(static_cast<double>(value)); // beyond the maximum raises: the bar stays full
        if (prgMenu_RepaintsAt(value, static_cast<long>(bar->max()))) {
            bar->repaint();
            QCoreApplication::processEvents();
        }
    } catch (const RtError &) {
    }
}

} // namespace wd
