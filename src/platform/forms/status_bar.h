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
    int addPanel(const QString &text = {}, int widthTwips = 0);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panelLabel(int panel) const;

private:
    QList<QLabel *> m_panels;
};

} // namespace wd::forms
