/*
 * Lays out text labels as numbered panels on a status bar. Callers count panels from 1, while
 * m_panels and m_widths run in parallel from 0, so each panel needs an entry in both. Adding a
 * panel and changing its text both end in fitPanel, which settles the width.
 */
#include "platform/forms/status_bar.h"

#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"

#include <QLabel>

namespace wd::forms {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

int StatusBar::addPanel(const QString &text, int widthTwips)
{
    auto *label = new QLabel(text, this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setObjectName(QStringLiteral("panel%1").arg(m_panels.size() + 1));
    // Only panels without a width of their own get a stretch factor and share the spare room.
    addPermanentWidget(label, widthTwips > 0 ? 0 : 1);
    m_panels.append(label);
    m_widths.append(widthTwips > 0 ? twipsToPixels(widthTwips) : 0);
    fitPanel(static_cast<int>(m_panels.size()) - 1);
    return static_cast<int>(m_panels.size());
}

void StatusBar::fitPanel(int index)
{
    if (m_widths.at(index) == 0)
        return;
    QLabel *panel = m_panels.at(index);
    // A label's size hint is never below its minimum: freed first, it is the text's own.
    panel->setMinimumWidth(0);
    // With 100 pixels asked for, a text needing 130 gives 130, and a later one needing 60 goes
    // back to 100.
    panel->setFixedWidth(qMax(m_widths.at(index), panel->sizeHint().width()));
}

QLabel *StatusBar::panelLabel(int panel) const
{
    if (panel < 1 || panel > m_panels.size())
        throw RtError(35600, QStringLiteral("Index out of bounds"));
    return m_panels.at(panel - 1);
}

QString StatusBar::panelText(int panel) const { return panelLabel(panel)->text(); }

void StatusBar::setPanelText(int panel, const QString &text)
{
    // A bad number throws here, before fitPanel uses it as an index.
    panelLabel(panel)->setText(text);
    fitPanel(panel - 1);
}

} // namespace wd::forms
