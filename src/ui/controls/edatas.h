#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QLineEdit;

namespace wd::forms { class UpDown; }

namespace wd::ui {

class PropertyBag;

// The date entry control: a box for dates typed in short digit forms, which
// it completes from today's date, and a spinner that moves the date a day.
// Conteudo holds "dd-mm-yyyy" (or nothing); the box shows "dd-mmm-yyyy".
class EDatas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DataSys READ DataSys WRITE setDataSys)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(QString Conteudo READ Conteudo WRITE setConteudo)
    Q_PROPERTY(QString LongData READ LongData)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE setBackColor)
public:
    explicit EDatas(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    bool DataSys() const { return m_dataSys; }
    void setDataSys(bool on);
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    QFont Fonte() const;
    void setFonte(const QFont &font);
    QString Conteudo() const { return m_value; }
    void setConteudo(const QString &text);
    QString LongData() const;
    qint32 BackColor() const;
    void setBackColor(qint32 bgr);
    void Refresh() { update(); }
    void SetFocus();

    // The saved properties, read and written in their fixed order.
    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QLineEdit *textBox() const { return m_text; }
    forms::UpDown *spinner() const { return m_upDown; }

Q_SIGNALS:
    void UpClick();
    void DownClick();
    void KeyPress(int &keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void complete();
    void refuse(int style);
    void step(int days);
    void lostFocus();

    QLineEdit *m_text;
    forms::UpDown *m_upDown;
    QString m_value;
    bool m_dataSys = false;
};

} // namespace wd::ui
