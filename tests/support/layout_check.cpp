#include "support/layout_check.h"

#include "platform/forms/caption_room.h"
#include "platform/forms/form.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace wd::test {

namespace {

QString nameOf(const QWidget &w)
{
    const QString name = w.objectName().isEmpty() ? QStringLiteral("(sem nome)") : w.objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w.metaObject()->className()), name);
}

// Controls whose children are the control's own (a spin box's editor, a list's
// viewport) or are placed by scrolling, not by the form.
bool placesItsOwnChildren(const QWidget &w)
{
    return qobject_cast<const QAbstractScrollArea *>(&w) || qobject_cast<const QAbstractSpinBox *>(&w)
           || qobject_cast<const QComboBox *>(&w) || qobject_cast<const QTabBar *>(&w)
           || qobject_cast<const QMdiSubWindow *>(&w);
}

QString plainCaption(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

void checkLabel(const QLabel &label, QStringList &problems)
{
    if (label.text().isEmpty() || label.wordWrap() || !label.pixmap().isNull())
        return;
    const QSize needed = label.sizeHint();
    if (needed.width() > label.width())
        problems << QStringLiteral("%1: \"%2\" precisa de %3 px de largura e tem %4")
                        .arg(nameOf(label), label.text())
                        .arg(needed.width())
                        .arg(label.width());
    const int lines = int(label.text().count(u'\n')) + 1;
    const int textHeight = label.fontMetrics().height() * lines;
    if (textHeight > label.contentsRect().height() + 2)
        problems << QStringLiteral("%1: \"%2\" precisa de %3 px de altura e tem %4")
                        .arg(nameOf(label), label.text())
                        .arg(textHeight)
                        .arg(label.contentsRect().height());
}

void checkButton(const QAbstractButton &button, QStringList &problems)
{
    if (qobject_cast<const QTabBar *>(button.parentWidget()))
        return;
    const int lack = forms::captionShortfall(button);
    if (lack > 0)
        problems << QStringLiteral("%1: \"%2\" falta %3 px de largura")
                        .arg(nameOf(button), plainCaption(button.text()))
                        .arg(lack);
    if (!button.text().isEmpty() && button.fontMetrics().height() > button.height())
        problems << QStringLiteral("%1: \"%2\" precisa de %3 px de altura e tem %4")
                        .arg(nameOf(button), plainCaption(button.text()))
                        .arg(button.fontMetrics().height())
                        .arg(button.height());
}

void checkGroupBox(const QGroupBox &box, QStringList &problems)
{
    if (box.title().isEmpty())
        return;
    const int needed = box.fontMetrics().horizontalAdvance(plainCaption(box.title())) + 8;
    if (needed > box.width())
        problems << QStringLiteral("%1: \"%2\" precisa de %3 px de largura e tem %4")
                        .arg(nameOf(box), plainCaption(box.title()))
                        .arg(needed)
                        .arg(box.width());
}

void checkChildren(const QWidget &parent, QStringList &problems)
{
    const QRect room = parent.rect();
    for (QObject *object : parent.children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        // Wholly past the edge is how a form hides a control of its own.
        if (!room.intersects(child->geometry()))
            continue;
        if (!room.contains(child->geometry()))
            problems << QStringLiteral("%1 fora de %2: (%3,%4 %5x%6) em %7x%8")
                            .arg(nameOf(*child), nameOf(parent))
                            .arg(child->x())
                            .arg(child->y())
                            .arg(child->width())
                            .arg(child->height())
                            .arg(room.width())
                            .arg(room.height());
        if (auto *label = qobject_cast<QLabel *>(child))
            checkLabel(*label, problems);
        else if (auto *button = qobject_cast<QAbstractButton *>(child))
            checkButton(*button, problems);
        else if (auto *box = qobject_cast<QGroupBox *>(child))
            checkGroupBox(*box, problems);
        if (!placesItsOwnChildren(*child))
            checkChildren(*child, problems);
    }
}

} // namespace

QStringList layoutProblems(const QWidget &window)
{
    QStringList problems;
    checkChildren(window, problems);
    return problems;
}

namespace {

bool isWatched(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->isWindow() || qobject_cast<const forms::Form *>(widget);
}

const void *currentTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

} // namespace

bool LayoutWatch::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !isWatched(watched))
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Hide) {
        tellLayoutProblems(*window);
        return false;
    }
    // Shown: the texts a form sets on showing are in place once its first events have run.
    QPointer<QWidget> shown(window);
    const void *test = currentTest();
    QTimer::singleShot(0, window, [shown, test] {
        if (shown && test == currentTest())
            tellLayoutProblems(*shown);
    });
    return false;
}

void tellLayoutProblems(const QWidget &window)
{
    static const void *toldIn = nullptr;
    static QSet<QString> told;
    const void *test = currentTest();
    if (!test)
        return;
    if (test != toldIn) {
        toldIn = test;
        told.clear();
    }
    QStringList novos;
    for (const QString &problem : layoutProblems(window)) {
        if (!told.contains(problem)) {
            told.insert(problem);
            novos << problem;
        }
    }
    if (!novos.isEmpty())
        ADD_FAILURE() << "A janela " << window.objectName().toStdString() << " \"" << window.windowTitle().toStdString()
                      << "\" mostra-se mal:\n  " << novos.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace wd::test
