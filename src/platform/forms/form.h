#pragma once

#include "platform/forms/constants.h"

#include <QAbstractButton>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QIcon;

namespace wd::forms {

// A form with the forms run time's lifecycle and key handling.
//
// A form class names itself (FormName), builds its layout from its .ui file
// in the constructor and overrides the handlers it needs:
//
//     class FrmExemplo : public wd::forms::Form {
//         Q_OBJECT
//     public:
//         static constexpr const char *FormName = "frmExemplo";
//         FrmExemplo() : Form(QString::fromLatin1(FormName)) { m_ui.setupUi(this); }
//     protected:
//         void onLoad() override;
//     private:
//         Ui::FrmExemplo m_ui;
//     };
//
// Its one global reference is wd::forms::global<FrmExemplo>() (form_registry.h):
// the first use loads it (Load), Unload releases it and deletes the form.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString &formName, QWidget *parent = nullptr);
    ~Form() override;

    QString formName() const { return objectName(); }

    // Raises Load once; the registry calls it on first use. Showing a form
    // that was never loaded loads it first.
    void load();
    bool isFormLoaded() const { return m_loaded; }

    // Show: modeless returns at once (an MDI child goes into the frame);
    // modal returns when the form hides itself or is unloaded. Every modal
    // show runs through the prompt service.
    void showForm(ShowMode mode = ShowMode::Modeless);
    bool isShownModal() const { return m_modal; }

    // Unload: QueryUnload (which may cancel and keep the form), Unload (which
    // may cancel too), then the form hides and its global reference is
    // released. Returns false when a handler cancelled.
    bool unload(UnloadMode mode = UnloadMode::FormCode);

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    void setIcon(const QIcon &icon);

    // KeyPreview: the form sees KeyPress, KeyDown and KeyUp before the control.
    bool keyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    // MDIChild: shown inside the main window's frame (MdiForm).
    bool isMdiChild() const { return m_mdiChild; }
    void setMdiChild(bool on) { m_mdiChild = on; }

    // ZOrder: 0 brings the form in front of the others, 1 sends it behind.
    void setZOrder(int position);

    // The fixed dialog border: no resizing, no minimise or maximise box.
    void setFixedDialogStyle();
    // Initial size and place in twips.
    void setSizeTwips(int width, int height);
    int widthTwips() const;
    int heightTwips() const;

    // Default (Enter) and Cancel (Esc) buttons.
    void setDefaultButton(QAbstractButton *button);
    QAbstractButton *defaultButton() const { return m_defaultButton; }
    void setCancelButton(QAbstractButton *button);
    QAbstractButton *cancelButton() const { return m_cancelButton; }

    // A control by its name (the object name of the .ui file).
    QWidget *control(const QString &name) const;
    template <class T> T *control(const QString &name) const
    {
        return findChild<T *>(name);
    }
    // Every named control of the form (not those of forms inside it), each
    // with its container as parentWidget().
    QList<QWidget *> controls() const;
    // A control array: the controls named "<name>_<index>" ("optTipo_0",
    // "optTipo_1") by index.
    QMap<int, QWidget *> controlArray(const QString &name) const;
    // The control that last had the focus in this form.
    QWidget *activeControl() const { return m_activeControl; }
    // Moves the focus to the next (or previous) control in tab order.
    void moveFocus(bool forward);

    // What a script matches besides the form's name when the form is shown
    // modal (a message form returns its message).
    virtual QString promptText() const { return {}; }

Q_SIGNALS:
    void unloaded();

protected:
    // The run time's form events.
    virtual void onLoad() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onQueryUnload(bool &cancel, UnloadMode mode) { Q_UNUSED(cancel) Q_UNUSED(mode) }
    virtual void onUnload(bool &cancel) { Q_UNUSED(cancel) }
    virtual void onKeyPress(int &keyAscii) { Q_UNUSED(keyAscii) }
    virtual void onKeyDown(int &keyCode, int shift) { Q_UNUSED(keyCode) Q_UNUSED(shift) }
    virtual void onKeyUp(int &keyCode, int shift) { Q_UNUSED(keyCode) Q_UNUSED(shift) }

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class EventHub;
    friend class MdiForm;
    void raiseActivate(bool active);
    void finishUnload();
    void placeInMdiFrame();

    QPointer<QWidget> m_activeControl;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_keyPreview = false;
    bool m_mdiChild = false;
    bool m_modal = false;
    bool m_active = false;
    bool m_fixedDialog = false;
    bool m_inLostFocus = false;
};

// The form a widget belongs to (itself when it is one); nullptr outside forms
// and in windows of their own that a form owns (dialogs, popups).
Form *formOf(const QWidget *widget);

} // namespace wd::forms
