#pragma once

#include "platform/forms/form.h"

class QMdiArea;
class QMenuBar;

namespace wd::forms {

class StatusBar;

// The main window's frame: a menu bar, the MDI area that holds the MDI child
// forms, and a status bar. The program has one; forms marked MDI child go
// into the last one created.
class MdiForm : public Form {
    Q_OBJECT
public:
    explicit MdiForm(const QString &formName, QWidget *parent = nullptr);
    ~MdiForm() override;

    static MdiForm *main();

    QMenuBar *menuBar() const { return m_menuBar; }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    StatusBar *statusBar() const { return m_statusBar; }
    // The MDI child forms, in the order they were placed in the frame.
    QList<Form *> childForms() const;
    Form *activeChild() const;

protected:
    // Closing the frame: the frame's own QueryUnload (onFrameQueryUnload),
    // then each child's with the MDI-form mode; one refusal keeps everything.
    // Then each child's Unload, then the frame's (onFrameUnload).
    void onQueryUnload(bool &cancel, UnloadMode mode) final;
    void onUnload(bool &cancel) final;
    virtual void onFrameQueryUnload(bool &cancel, UnloadMode mode) { Q_UNUSED(cancel) Q_UNUSED(mode) }
    virtual void onFrameUnload(bool &cancel) { Q_UNUSED(cancel) }

private:
    QMenuBar *m_menuBar;
    QMdiArea *m_mdiArea;
    StatusBar *m_statusBar;
};

} // namespace wd::forms
