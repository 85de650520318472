#include "support/layout_check.h"

#include "platform/forms/caption_room.h"
#include "platform/forms/form.h"
#include "platform/forms/list_view.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace wd::test {

namespace {

QString nameOf(const QWidget *w)
{
    const QString name = w->objectName().isEmpty() ? QStringLiteral("(sem nome)") : w->objectName();
    return name + QStringLiteral(" [") + QString::fromLatin1(w->metaObject()->className()) + u']';
}

QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// A text's width as the style lays it out: fractional, so a rounded advance
// can pass a cell whose text the view elides.
int laidOutWidth(const QFont &font, const QString &text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

bool keptOutOfView(const QWidget *w, const QWidget *window, const QStringList &names)
{
    for (; w && w != window; w = w->parentWidget())
        if (names.contains(w->objectName()))
            return true;
    return false;
}

// Content that scrolls (an MDI area's windows, a view's editors) is not the window's layout.
bool insideScrolledContent(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

class Looker {
public:
    Looker(QWidget &window, const LayoutLook &look) : m_window(window), m_look(look) {}

    QStringList problems()
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_window.parentWidget()))
            lookAtMdiChild(*sub);
        if (!m_look.inUse)
            lookAtSize();
        for (QWidget *w : m_window.findChildren<QWidget *>()) {
            if (w->isWindow() || !w->isVisibleTo(&m_window) || w->width() == 0 || w->height() == 0
                || keptOutOfView(w, &m_window, m_look.outOfViewOnPurpose) || insideScrolledContent(w, &m_window)
                || (m_look.inUse && whollyPastTheEdge(*w)))
                continue;
            lookAtPlace(*w);
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                lookAtButton(*b);
            else if (auto *l = qobject_cast<QLabel *>(w))
                lookAtLabel(*l);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                fits(*g, g->title(), g->fontMetrics().horizontalAdvance(withoutMnemonic(g->title())) + 16, g->width());
            if (auto *list = qobject_cast<forms::ListView *>(w); list && !m_look.inUse)
                lookAtList(*list);
        }
        return m_problems;
    }

private:
    void lookAtMdiChild(QMdiSubWindow &sub)
    {
        QWidget *area = sub.parentWidget();
        if (area && !QRect(QPoint(), area->size()).contains(sub.geometry()))
            m_problems << QStringLiteral("the window lies outside the main window's area: %1,%2 %3x%4 in %5x%6")
                              .arg(sub.x())
                              .arg(sub.y())
                              .arg(sub.width())
                              .arg(sub.height())
                              .arg(area->width())
                              .arg(area->height());
    }

    // A window of fixed size laid out by its layout is about as tall as the
    // layout asks: not more than two empty lines taller.
    void lookAtSize()
    {
        const QLayout *layout = m_window.layout();
        if (!layout || m_window.minimumSize() != m_window.maximumSize())
            return;
        const int asked = layout->totalSizeHint().height();
        if (m_window.height() > asked + 2 * m_window.fontMetrics().lineSpacing())
            m_problems << QStringLiteral("the window is %1 px tall for a layout of %2").arg(m_window.height()).arg(asked);
    }

    // Wholly past the window's edge, itself or a container of it: how a form hides a control of its own.
    bool whollyPastTheEdge(const QWidget &w) const
    {
        for (const QWidget *p = &w; p && p != &m_window; p = p->parentWidget())
            if (!m_window.rect().intersects(QRect(p->mapTo(&m_window, QPoint()), p->size())))
                return true;
        return false;
    }

    void lookAtPlace(QWidget &w)
    {
        const QRect inWindow(w.mapTo(&m_window, QPoint()), w.size());
        if (!m_window.rect().contains(inWindow)) {
            m_problems << nameOf(&w) + QStringLiteral(" lies outside the window");
            return;
        }
        QWidget *parent = w.parentWidget();
        if (parent != &m_window && !QRect(QPoint(), parent->size()).contains(w.geometry()))
            m_problems << nameOf(&w) + QStringLiteral(" lies outside ") + nameOf(parent);
    }

    void fits(const QWidget &w, const QString &text, int needed, int available)
    {
        if (needed > available)
            m_problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(nameOf(&w), text).arg(needed).arg(available);
    }

    void lookAtButton(QAbstractButton &b)
    {
        const QString text = withoutMnemonic(b.text());
        if (text.isEmpty())
            return;
        // The style's room for the caption, as the forms layer measures it.
        const int lack = forms::captionShortfall(b);
        if (lack > 0)
            m_problems << QStringLiteral("%1: \"%2\" lacks %3 px").arg(nameOf(&b), text).arg(lack);
        fits(b, text, b.fontMetrics().height(), b.height());
    }

    void lookAtLabel(QLabel &l)
    {
        if (l.text().isEmpty() || (!l.pixmap().isNull()))
            return;
        QRect room = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
        const int flags = int(l.alignment()) | (l.wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextExpandTabs);
        const QString text = l.textFormat() == Qt::PlainText || !Qt::mightBeRichText(l.text()) ? l.text() : QString();
        if (text.isEmpty())
            return;
        const QString shown = l.buddy() ? withoutMnemonic(text) : text;
        const QRect needed = l.fontMetrics().boundingRect(room, flags, shown);
        fits(l, shown, needed.width(), room.width());
        fits(l, shown, needed.height(), room.height());
    }

    void lookAtList(forms::ListView &list)
    {
        const QHeaderView *header = list.horizontalHeader();
        const QAbstractItemModel *model = list.model();
        const int headerMargin = list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int cellMargin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        for (int c = 0; c < model->columnCount(); ++c) {
            const int width = header->sectionSize(c);
            if (header->isSectionHidden(c) || width == 0)
                continue;
            if (header->isVisible()) {
                const QString caption = model->headerData(c, Qt::Horizontal).toString();
                int room = width - 2 * headerMargin;
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == c)
                    room -= list.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + headerMargin;
                fits(list, QStringLiteral("header ") + caption, laidOutWidth(header->font(), caption), room);
            }
            for (int r = 0; r < std::min(model->rowCount(), 200); ++r) {
                const QModelIndex cell = model->index(r, c);
                const QString text = cell.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QFont font = list.font();
                if (const QVariant f = cell.data(Qt::FontRole); f.isValid())
                    font = f.value<QFont>();
                // Grid lines take a pixel of each column.
                int room = width - 2 * cellMargin - (list.showGrid() ? 1 : 0);
                if (cell.data(Qt::CheckStateRole).isValid())
                    room -= list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list) + 2 * cellMargin;
                fits(list, QStringLiteral("cell ") + text, laidOutWidth(font, text), room);
            }
        }
    }

    QWidget &m_window;
    const LayoutLook &m_look;
    QStringList m_problems;
};

bool isWatched(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->isWindow() || qobject_cast<const forms::Form *>(widget);
}

const void *currentTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

} // namespace

QStringList layoutProblems(QWidget &window, const LayoutLook &look) { return Looker(window, look).problems(); }

void tellLayoutProblems(QWidget &window)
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
    LayoutLook look;
    look.inUse = true;
    QStringList novos;
    for (const QString &problem : layoutProblems(window, look)) {
        if (!told.contains(problem)) {
            told.insert(problem);
            novos << problem;
        }
    }
    if (!novos.isEmpty())
        ADD_FAILURE() << "the window " << window.objectName().toStdString() << " \"" << window.windowTitle().toStdString()
                      << "\" shows badly:\n  " << novos.join(QStringLiteral("\n  ")).toStdString();
}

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

} // namespace wd::test
