#include "records/postal/frm_tab_postal_ruas.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QGuiApplication>
#include <QPushButton>

namespace wd::records {

frmTabPostalRuas::frmTabPostalRuas() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Lista de Ruas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    setKeyPreview(true);
    m_lvwRuas = new forms::ListView(this);
    m_lvwRuas->setObjectName(QStringLiteral("lvwRuas"));
    m_cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"), this);
    m_cmdSeleccionar->setObjectName(QStringLiteral("cmdSeleccionar"));
    m_cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    for (QWidget *w : {static_cast<QWidget *>(m_lvwRuas), static_cast<QWidget *>(m_cmdSeleccionar),
                       static_cast<QWidget *>(m_cmdCancelar)}) {
        w->setFont(ui::letraMsSansSerif());
        forms::setTag(w, QStringLiteral("1"));
    }
    setTabOrder(m_lvwRuas, m_cmdSeleccionar);
    setTabOrder(m_cmdSeleccionar, m_cmdCancelar);
    forms::setGeometryTwips(*m_lvwRuas, 0, 0, 8160, 3855);
    forms::setGeometryTwips(*m_cmdSeleccionar, 120, 3960, 1335, 375);
    forms::setGeometryTwips(*m_cmdCancelar, 1560, 3960, 1335, 375);
    setSizeTwips(8160, 4440);
    forms::onClick(m_cmdSeleccionar, [this] {
        if (m_lvwRuas->itemCount() > 0) {
            m_cancelado = false;
            hide();
        }
    });
    forms::onClick(m_cmdCancelar, [this] { hide(); });
}

void frmTabPostalRuas::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
    gRavo().Cria_lvwLISTA(*m_lvwRuas,
                                         QString::fromUtf8("Nº Registo,0/Código,1100/Descrição,3500/Rua,3500/"));
}

void frmTabPostalRuas::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmTabPostalRuas::onDeactivate() { mandaImagemParaTras(); }

qint32 frmTabPostalRuas::AbreRuas(const QString &strCodigoPostal)
{
    qint32 resultado = 0;
    frmTabPostalRuas &w = forms::global<frmTabPostalRuas>();
    w.m_cancelado = true;
    try {
        ado::Command cmd;
        cmd.setActiveConnection(gConnEmpresa());
        cmd.setCommandText(QStringLiteral("Select NumRegisto,Codigo,Descricao,Rua from TabPostal With (NoLock) "
                                          "Where Codigo=? Order by Rua"));
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("Codigo"), ado::adVarChar, ado::adParamInput, 10, Variant(strCodigoPostal)));
        ado::Recordset rs = cmd.Execute();
        for (; !rs.Eof(); rs.MoveNext()) {
            const int linha = w.m_lvwRuas->addItem(rs(0).Value().toStringOrEmpty());
            w.m_lvwRuas->setSubItem(linha, 1, rs(1).Value().toStringOrEmpty());
            w.m_lvwRuas->setSubItem(linha, 2, rs(2).Value().toStringOrEmpty());
            w.m_lvwRuas->setSubItem(linha, 3, rs(3).Value().toStringOrEmpty());
        }
        rs.Close();
    } catch (const std::exception &) {
        // A failed read leaves the list short or empty.
    }
    if (w.m_lvwRuas->itemCount() > 0) {
        w.m_lvwRuas->setSelectedItem(1);
        w.m_lvwRuas->refresh();
    }
    w.m_lvwRuas->setFocus();
    w.showForm(forms::ShowMode::Modal);
    if (!w.m_cancelado) {
        const int linha = w.m_lvwRuas->selectedItem();
        if (linha > 0)
            resultado = w.m_lvwRuas->text(linha).toInt();
    }
    w.unload();
    return resultado;
}

} // namespace wd::records
