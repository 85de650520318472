#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;

namespace wd::ui {

class PropertyBag;

// The option-list control: a drop-down list loaded from an option list
// ("key:description;" entries); the user chooses descriptions, code reads and
// sets the chosen entry by its key.
class SelOpta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Lista READ Lista WRITE setLista)
    Q_PROPERTY(QString Chave READ Chave WRITE setChave)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(bool Found READ Found)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
public:
    explicit SelOpta(QWidget *parent = nullptr);

    QString Lista() const { return m_lista; }
    // Loads the list and chooses its first entry. An empty text keeps the
    // entries. RtError 5 at an entry without ":" (the entries before it stay),
    // 380 when the text gives no entry.
    void setLista(const QString &list);
    // The key of the chosen entry; empty when none.
    QString Chave() const;
    // Chooses the first entry whose key equals the text without regard to case,
    // or the first entry (Found false). RtError 9 before any list, 380 on an
    // empty one.
    void setChave(const QString &key);
    bool Found() const { return m_found; }
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    QFont Fonte() const;
    void setFonte(const QFont &font);
    qint32 BackColor() const;
    void setBackColor(qint32 bgr);
    void Refresh() { update(); }
    void SetFocus();

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QComboBox *list() const { return m_combo; }
    QStringList keys() const { return m_keys; }
    QStringList descriptions() const { return m_descriptions; }

Q_SIGNALS:
    void KeyPress(int &keyAscii);
    void Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(int index);
    QComboBox *m_combo;
    QString m_lista;
    QStringList m_keys;         // entry n at n - 1
    QStringList m_descriptions;
    bool m_loaded = false;      // a key table exists
    bool m_found = false;
};

} // namespace wd::ui
