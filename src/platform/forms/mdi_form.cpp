/*
 * Builds the frame window and passes activation and closing on to the forms in its MDI area. When
 * the active subwindow changes, the other children are told they lost activation before the new
 * one is told it gained it. Closing takes two passes over childForms(), first the queries and then
 * the unloads, and the first refusal ends the pass.
 */
#include "platform/forms/mdi_form.h"

#include "platform/forms/status_bar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

namespace wd::forms {

namespace mdi_form {
namespace {
// The QPointer turns null when the frame is deleted, so main() then gives null rather than a
// dangling address.
QPointer<MdiForm> &mainFrame()
{
    static QPointer<MdiForm> frame;
    return frame;
}
} // namespace
} // namespace mdi_form

MdiForm::MdiForm(const QString &formName, QWidget *parent)
    : Form(formName, parent), m_menuBar(new QMenuBar(this)), m_mdiArea(new QMdiArea(this)),
      m_statusBar(new StatusBar(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_mdiArea, 1);
    layout->addWidget(m_statusBar);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *active) {
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            if (auto *child = qobject_cast<Form *>(sub->widget()); child && sub != active)
                child->raiseActivate(false);
        }
        if (active) {
            if (auto *child = qobject_cast<Form *>(active->widget()))
                child->raiseActivate(true);
        }
    });
    mdi_form::mainFrame() = this;
}

MdiForm::~MdiForm() = default;

MdiForm *MdiForm::main() { return mdi_form::mainFrame(); }

QList<Form *> MdiForm::childForms() const
{
    QList<Form *> children;
    // Creation order keeps the result steady whichever child is active. Subwindows whose widget is
    // not a loaded Form are left out.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *child = qobject_cast<Form *>(sub->widget()); child && child->isFormLoaded())
            children.append(child);
    }
    return children;
}

Form *MdiForm::activeChild() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    return sub ? qobject_cast<Form *>(sub->widget()) : nullptr;
}

void MdiForm::onQueryUnload(bool &cancel, UnloadMode mode)
{
    onFrameQueryUnload(cancel, mode);
    if (cancel)
        return;
    for (Form *child : childForms()) {
        bool childCancel = false;
        child->onQueryUnload(childCancel, UnloadMode::FormMdiForm);
        if (childCancel) {
            cancel = true;
            return;
        }
    }
}

void MdiForm::onUnload(bool &cancel)
{
    // The children go first, each with its own Unload (which may still refuse).
    for (Form *child : childForms()) {
        bool childCancel = false;
        child->onUnload(childCancel);
        if (childCancel) {
            cancel = true;
            return;
        }
        // Finished before the next child is asked, so when the second of three refuses, the first
        // is already unloaded and the frame's own unload does not run.
        child->finishUnload();
    }
    onFrameUnload(cancel);
}

} // namespace wd::forms
