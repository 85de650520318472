// Every window the program can open (window_catalogue.h), opened as a person
// reaches it and looked at as it is shown: each control meant to be seen lies
// inside its window and its container, and no button, label, header or cell
// text is wider (or taller) than its control, by the fonts' own metrics.
// A screenshot of each is left in the test output.

#include "window_catalogue.h"
#include "window_tour.h"

#include "platform/forms/caption_room.h"
#include "platform/forms/list_view.h"
#include "support/screenshot.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

#include <cmath>
#include <map>
#include <ostream>

namespace wd::test {

namespace {

std::map<std::string, WindowCase> &catalogue()
{
    static std::map<std::string, WindowCase> cases;
    return cases;
}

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
    Looker(QWidget &window, const QStringList &outOfView) : m_window(window), m_outOfView(outOfView) {}

    QStringList problems()
    {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_window.parentWidget()))
            lookAtMdiChild(*sub);
        lookAtSize();
        for (QWidget *w : m_window.findChildren<QWidget *>()) {
            if (w->isWindow() || !w->isVisibleTo(&m_window) || w->width() == 0 || w->height() == 0
                || keptOutOfView(w, &m_window, m_outOfView) || insideScrolledContent(w, &m_window))
                continue;
            lookAtPlace(*w);
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                lookAtButton(*b);
            else if (auto *l = qobject_cast<QLabel *>(w))
                lookAtLabel(*l);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                fits(*g, g->title(), g->fontMetrics().horizontalAdvance(withoutMnemonic(g->title())) + 16, g->width());
            if (auto *list = qobject_cast<forms::ListView *>(w))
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
    const QStringList &m_outOfView;
    QStringList m_problems;
};

} // namespace

void PrintTo(const WindowCase &windowCase, std::ostream *out)
{
    *out << windowCase.name;
}

bool registerWindowCase(WindowCase windowCase)
{
    const std::string name = windowCase.name;
    catalogue()[name] = std::move(windowCase);
    return true;
}

const std::vector<WindowCase> &windowCases()
{
    static const std::vector<WindowCase> all = [] {
        std::vector<WindowCase> v;
        for (const auto &[name, c] : catalogue())
            v.push_back(c);
        return v;
    }();
    return all;
}

namespace {

class EveryWindow : public WindowTour, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryWindow, ShowsWhatItHoldsWhole)
{
    const WindowCase &c = GetParam();
    int looked = 0;
    c.open(*this, [&](QWidget &window) {
        ++looked;
        settle();
        EXPECT_TRUE(window.isVisible()) << c.name;
        for (const QString &problem : Looker(window, c.outOfViewOnPurpose).problems())
            ADD_FAILURE() << c.name << ": " << problem.toStdString();
        EXPECT_FALSE(saveScreenshot(window, QStringLiteral("window_") + QString::fromStdString(c.name)).isEmpty());
    });
    EXPECT_EQ(looked, 1) << c.name << " was not looked at";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryWindow, ::testing::ValuesIn(windowCases()),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return info.param.name; });

} // namespace

} // namespace wd::test
