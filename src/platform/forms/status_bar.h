#pragma once

#include <QStatusBar>

class QLabel;

namespace wd::forms {

// A status bar of panels counted from 1, each a text.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    // Adds a panel (a width of 0 lets it take the room left) and returns its index.
    // A panel of a width of its own widens while its text needs more room.
    int addPanel(const QString &text = {}, int widthTwips = 0);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panelLabel(int panel) const;

private:
    void fitPanel(int index);

    QList<QLabel *> m_panels;
    QList<int> m_widths; // as added, in pixels; 0 for the panel that takes the room left
};

} // namespace wd::forms
