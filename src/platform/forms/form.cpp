#include "platform/forms/form.h"

#include "platform/forms/event_hub.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/mdi_form.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace wd::forms {

Form::Form(const QString &formName, QWidget *parent) : QWidget(parent)
{
    setObjectName(formName);
    EventHub::ensureInstalled();
}

Form::~Form()
{
    // An MDI child leaves no empty frame window behind.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->deleteLater();
}

Form *formOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<const Form *>(w))
            return const_cast<Form *>(form);
        // A dialog, message box or popup owned by a form is not part of it.
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_unloading = false;
    onLoad();
}

void Form::setIcon(const QIcon &icon) { setWindowIcon(icon); }

void Form::setFixedDialogStyle()
{
    m_fixedDialog = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void Form::setZOrder(int position)
{
    QWidget *window = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    if (position == 0)
        window->raise();
    else
        window->lower();
}

void Form::setSizeTwips(int width, int height) { resizeTwips(*this, width, height); }

int Form::widthTwips() const { return pixelsToTwips(width()); }

int Form::heightTwips() const { return pixelsToTwips(height()); }

void Form::setDefaultButton(QAbstractButton *button)
{
    if (auto *old = qobject_cast<QPushButton *>(m_defaultButton.data()))
        old->setDefault(false);
    m_defaultButton = button;
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setDefault(true);
}

void Form::setCancelButton(QAbstractButton *button) { m_cancelButton = button; }

QWidget *Form::control(const QString &name) const { return findChild<QWidget *>(name); }

QList<QWidget *> Form::controls() const
{
    QList<QWidget *> list;
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && formOf(w) == this)
            list.append(w);
    }
    return list;
}

QMap<int, QWidget *> Form::controlArray(const QString &name) const
{
    QMap<int, QWidget *> members;
    const QString prefix = name + QLatin1Char('_');
    for (QWidget *w : controls()) {
        const QString objectName = w->objectName();
        if (!objectName.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int index = objectName.mid(prefix.size()).toInt(&ok);
        if (ok && index >= 0)
            members.insert(index, w);
    }
    return members;
}

void Form::moveFocus(bool forward) { focusNextPrevChild(forward); }

void Form::placeInMdiFrame()
{
    MdiForm *frame = MdiForm::main();
    if (!frame || qobject_cast<QMdiSubWindow *>(parentWidget()))
        return;
    // A fixed border keeps its meaning inside the frame: close box only.
    const Qt::WindowFlags borda = m_fixedDialog ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                      | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                                : Qt::WindowFlags();
    // Where its code placed it before it was shown (Left and Top at Load) is
    // where its window goes in the frame; else the frame's own placement.
    const bool colocada = testAttribute(Qt::WA_Moved);
    const QPoint posicao = pos();
    QMdiSubWindow *sub = frame->mdiArea()->addSubWindow(this, borda);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    if (colocada)
        sub->move(posicao);
    sub->setWindowIcon(windowIcon());
}

void Form::showForm(ShowMode mode)
{
    load();
    if (!m_loaded)
        return;
    if (m_fixedDialog && minimumSize() != maximumSize()) {
        // Never sized by its code: as big as its layout asks, not the toolkit's default size.
        const QSize asked = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
        setFixedSize(asked.expandedTo(minimumSizeHint()).expandedTo(minimumSize()));
    }
    if (mode == ShowMode::Modal) {
        m_modal = true;
        PromptService::instance().showModal(*this, promptText());
        m_modal = false;
        return;
    }
    if (m_mdiChild) {
        placeInMdiFrame();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->show();
            show();
            // A fixed-size form's window is its size and frame, whatever its
            // layout would like (the frame sizes new windows by their hint).
            if (minimumSize() == maximumSize()) {
                const QMargins borda = sub->contentsMargins();
                sub->resize(width() + borda.left() + borda.right(), height() + borda.top() + borda.bottom());
            }
            sub->mdiArea()->setActiveSubWindow(sub);
            return;
        }
    }
    show();
    raise();
    activateWindow();
}

bool Form::unload(UnloadMode mode)
{
    if (m_unloading)
        return true;
    bool cancel = false;
    onQueryUnload(cancel, mode);
    if (cancel)
        return false;
    onUnload(cancel);
    if (cancel)
        return false;
    finishUnload();
    return true;
}

namespace {
void activaAnterior(QMdiArea &area, const QMdiSubWindow *fechada)
{
    const QList<QMdiSubWindow *> historia = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = historia.crbegin(); it != historia.crend(); ++it) {
        if (*it != fechada && (*it)->isVisible()) {
            area.setActiveSubWindow(*it);
            return;
        }
    }
}
} // namespace

void Form::finishUnload()
{
    m_unloading = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        QMdiArea *area = sub->mdiArea();
        const bool eraActiva = area && area->activeSubWindow() == sub;
        sub->hide();
        // The frame would otherwise keep the hidden window active, or activate
        // whichever comes next in its own list: the window used before goes on.
        if (eraActiva)
            activaAnterior(*area, sub);
    }
    hide(); // ends a modal show
    m_loaded = false;
    Q_EMIT unloaded();
    FormRegistry::instance().release(this);
}

void Form::closeEvent(QCloseEvent *event)
{
    // The close box: QueryUnload with the control-menu mode, which may keep the form.
    if (m_unloading || unload(UnloadMode::FormControlMenu))
        event->accept();
    else
        event->ignore();
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded)
        load();
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        raiseActivate(isActiveWindow());
}

void Form::raiseActivate(bool active)
{
    // An unloaded form is gone for its code, whatever the platform still says of its window.
    if (active == m_active || (active && !m_loaded))
        return;
    m_active = active;
    if (active)
        onActivate();
    else
        onDeactivate();
}

} // namespace wd::forms
