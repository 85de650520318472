/*
 * Lets the user pick one line of a list and returns its number. choose() fills and resizes the one
 * global window, shows it modally and reads m_retorno when it is hidden. Selecting, by button,
 * double click or Enter, and cancelling all end in answer(), which stores the result before
 * hiding. installAlertWindow() hands choose() to EDiv as its alert window.
 */
#include "ui/windows/w_alert1.h"

#include "core/ediv/ediv.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "ui/controls/form_font.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace wd::ui {

WAlert1::WAlert1() : Form(QString::fromLatin1(FormName))
{
    // CustomizeWindowHint drops the default title bar buttons, so no close box is asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedDialogStyle();
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(letraMsSansSerif(8.25, true));
    m_list->installEventFilter(this);
    m_gravar = new QPushButton(QStringLiteral("&Selecionar"), this);
    m_gravar->setObjectName(QStringLiteral("GravarG"));
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("CancelarG"));
    m_gravar->setFont(letraMsSansSerif(9.75, true));
    m_cancelar->setFont(letraMsSansSerif(9.75, true));
    setCancelButton(m_cancelar);
    // The zero height is provisional: choose() places the list and buttons again for each set of
    // lines.
    wd::forms::setGeometryTwips(*m_list, 120, 120, 3735, 0);
    wd::forms::setGeometryTwips(*m_gravar, 120, 220, 1815, 375);
    wd::forms::setGeometryTwips(*m_cancelar, 2040, 220, 1815, 375);
    setSizeTwips(4005, 1675);
    connect(m_gravar, &QPushButton::clicked, this, &WAlert1::select);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { answer(0); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &WAlert1::select);
}

bool WAlert1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            select(); // the key goes no further
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void WAlert1::select()
{
    // The current row can outlive its selection, so both are checked. Nothing selected gives -1,
    // hence 0, the same answer as cancelling; the first line gives 1.
    const int row = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
    answer(static_cast<qint16>(row + 1));
}

void WAlert1::answer(qint16 retorno)
{
    m_retorno = retorno;
    hide();
}

qint16 WAlert1::choose(const QString &titulo, const QStringList &linhas)
{
    WAlert1 &w = wd::forms::global<WAlert1>();
    w.setCaption(titulo);
    w.m_list->clear();
    w.m_list->addItems(linhas);
    // Three lines give a list of 900 twips, buttons at 120 + 900 + 100 = 1120 and a form height of
    // 1975.
    constexpr int lineTwips = 300;
    const int listHeight = lineTwips * static_cast<int>(linhas.size());
    wd::forms::setGeometryTwips(*w.m_list, 120, 120, 3735, listHeight);
    const int buttonsTop = 120 + listHeight + 100;
    wd::forms::setGeometryTwips(*w.m_gravar, 120, buttonsTop, 1815, 375);
    wd::forms::setGeometryTwips(*w.m_cancelar, 2040, buttonsTop, 1815, 375);
    w.setSizeTwips(4005, listHeight + 375 + 700);
    forms::centreOnScreen(w);
    // Opens on the first line, the list at its top.
    if (w.m_list->count() > 0) {
        w.m_list->setCurrentRow(0);
        w.m_list->scrollToTop();
    }
    // The window is shared between calls, so the previous answer is cleared; hiding it without an
    // answer then counts as cancelled.
    w.m_retorno = 0;
    w.m_list->setFocus();
    w.showForm(wd::forms::ShowMode::Modal);
    const qint16 retorno = w.m_retorno;
    w.unload();
    // Pending events, such as repaints of what the window covered, are handled before the caller
    // goes on.
    QCoreApplication::processEvents();
    return retorno;
}

void installAlertWindow()
{
    gEDiv().setAlertWindow(&WAlert1::choose);
}

} // namespace wd::ui
