#include "rules/ravo/ravo.h"

#include "core/ediv/ediv.h"
#include "core/text/vb_text.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "platform/settings/settings_store.h"
#include "ui/controls/sel_opta.h"

#include <QComboBox>

namespace wd {

namespace ravo_list_settings {

QString key(const forms::ListView &list, int column)
{
    return list.objectName() + QLatin1Char('_') + QString::number(column);
}

// ";" and ":" would break an option list.
QString optionText(const QString &text)
{
    return Ravo::Tirar_Letras_e_Substituir_str(
        Ravo::Tirar_Letras_e_Substituir_str(text, QStringLiteral(";"), QStringLiteral(",")), QStringLiteral(":"),
        QStringLiteral("."));
}

// Closes the read however the fill ends.
struct ReadGuard {
    ado::Recordset &rs;
    ~ReadGuard()
    {
        try {
            if (rs.State() == ado::adStateOpen)
                rs.Close();
        } catch (...) {
        }
    }
};

} // namespace ravo_list_settings

void Ravo::lvw_Lista_SaveSettings(forms::ListView &LVWlistass, const QString &strNomeForm)
{
    const int count = LVWlistass.columnHeaderCount();
    for (int i = 1; i <= count; ++i) {
        try {
            settings::saveSetting(appName(), strNomeForm, ravo_list_settings::key(LVWlistass, i),
                                  QString::number(LVWlistass.columnWidthTwips(i)));
        } catch (...) {
        }
    }
}

void Ravo::lvw_Lista_GetSettings(forms::ListView &LVWlistass, const QString &strNomeForm)
{
    const int count = LVWlistass.columnHeaderCount();
    for (int i = 1; i <= count; ++i) {
        try {
            const QString value = settings::getSetting(appName(), strNomeForm, ravo_list_settings::key(LVWlistass, i));
            if (!value.isEmpty())
                LVWlistass.setColumnWidthTwips(i, int(rt::val(value)));
        } catch (...) {
        }
    }
}

QString Ravo::Carregar_CMB(QComboBox &cmb_Combo, const QString &strCampo, const QString &strTabela,
                           const ado::Connection &Connectyys, const QString &strWhere_Completo,
                           const QString &strUNION)
{
    try {
        if (Connectyys.State() != ado::adStateOpen)
            return {};
        if (text::isBlank(strCampo) || text::isBlank(strTabela))
            return {};
        QStringList columns;
        gEDiv().StripString(strCampo, QStringLiteral(","), columns);
        cmb_Combo.clear();
        cmb_Combo.update();
        forms::doEvents();
        ado::Recordset rs;
        const ravo_list_settings::ReadGuard guard{rs};
        rs.Open(QStringLiteral("Select Distinct ") + strCampo + QStringLiteral(" from ") + strTabela
                    + QStringLiteral(" With (NoLock) ") + strWhere_Completo + strUNION + QStringLiteral(" order by ")
                    + strCampo,
                Connectyys, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const Variant first = rs(0).Value();
            if (first.isNull())
                continue;
            if (columns.size() == 1)
                cmb_Combo.addItem(first.toStringOrEmpty());
            else if (columns.size() == 2)
                cmb_Combo.addItem(first.toStringOrEmpty() + QStringLiteral(" - ") + rs(1).Value().toStringOrEmpty());
        }
    } catch (...) {
    }
    return {};
}

QString Ravo::Carregar_ESEL(ui::SelOpta &eselLista, const QString &strCampoChave, QString &strCampoDescricao,
                            const QString &strTabela, const ado::Connection &Connectyys,
                            const QString &strWhere_Completo)
{
    using namespace ravo_list_settings;
    try {
        if (Connectyys.State() != ado::adStateOpen)
            return {};
        if (text::isBlank(strCampoChave) || text::isBlank(strTabela))
            return {};
        if (text::isBlank(strCampoDescricao))
            strCampoDescricao = strCampoChave;
        eselLista.setLista(QString());
        eselLista.Refresh();
        forms::doEvents();
        if (const std::optional<QString> lista =
                Lista_ESEL(strCampoChave, strCampoDescricao, strTabela, Connectyys, strWhere_Completo))
            eselLista.setLista(*lista);
    } catch (...) {
    }
    return {};
}

std::optional<QString> Ravo::Lista_ESEL(const QString &strCampoChave, const QString &strCampoDescricao,
                                        const QString &strTabela, const ado::Connection &Connectyys,
                                        const QString &strWhere_Completo)
{
    using namespace ravo_list_settings;
    try {
        ado::Recordset rs;
        const ReadGuard guard{rs};
        rs.Open(QStringLiteral("Select Distinct ") + strCampoChave + QLatin1Char(',') + strCampoDescricao
                    + QStringLiteral(" as CampoDescricao from ") + strTabela + QStringLiteral(" With (NoLock) ")
                    + strWhere_Completo + QStringLiteral(" order by ") + strCampoChave,
                Connectyys, ado::adOpenForwardOnly, ado::adLockReadOnly);
        QString lista;
        for (; !rs.Eof(); rs.MoveNext()) {
            const Variant chave = rs(0).Value();
            if (chave.isNull())
                continue;
            // A null description raises here, as converting it would: the
            // fill ends and the control keeps the empty list.
            const QString descricao = rs(QStringLiteral("CampoDescricao")).Value().toString();
            lista += optionText(chave.toString()) + QLatin1Char(':') + optionText(descricao) + QLatin1Char(';');
        }
        rs.Close();
        return lista;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace wd
