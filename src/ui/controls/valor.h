#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;

namespace wd::ui {

class PropertyBag;

// The amount entry control: a right-aligned box for an amount kept as
// Currency. With the focus it shows plain digits and "." (1234.5); otherwise
// the amount grouped by threes with Decimais decimals (1,234.50).
class Valor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Comprimento READ Comprimento WRITE setComprimento)
    Q_PROPERTY(QVariant Decimais READ decimaisProperty WRITE setDecimaisProperty)
    Q_PROPERTY(QVariant Valor READ valorProperty WRITE setValorProperty)
    Q_PROPERTY(QString Texto READ Texto WRITE setTexto)
    Q_PROPERTY(QString Separador READ Separador WRITE setSeparador)
    Q_PROPERTY(qint32 Forecor READ Forecor WRITE setForecor)
    Q_PROPERTY(qint32 Backcor READ Backcor WRITE setBackcor)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(QString SepMilhares READ SepMilhares WRITE setSepMilhares)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
public:
    explicit Valor(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    int Comprimento() const { return m_comprimento; }
    void setComprimento(int length) { m_comprimento = length < 0 ? 0 : length; }
    int Decimais() const { return m_decimais; }
    void setDecimais(int decimals);
    void setDecimais(const Variant &decimals); // a non-number counts as 0
    // The stored amount rounded to Decimais places, halves away from zero.
    Currency valor() const;
    void setValor(Currency amount);
    void setValor(const Variant &amount); // a non-number is stored as 0
    Currency storedAmount() const { return m_amount; }
    QString Texto() const { return m_texto; }
    void setTexto(const QString &) {} // accepted, no effect
    QString Separador() const { return m_separador; }
    void setSeparador(const QString &mark);
    qint32 Forecor() const { return m_forecor; }
    void setForecor(qint32 bgr);
    qint32 Backcor() const { return m_backcor; }
    void setBackcor(qint32 bgr);
    QFont Fonte() const;
    void setFonte(const QFont &font);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool on) { setEnabled(on); }
    bool Locked() const;
    void setLocked(bool on);
    QString SepMilhares() const { return m_sepMilhares; }
    void setSepMilhares(const QString &mark) { m_sepMilhares = mark; } // shown from the next formatting
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    void Refresh() { update(); }
    void SelCtrl();
    void SetFocus();

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    QLineEdit *textBox() const { return m_text; }

    // Property forms for setting by name.
    QVariant decimaisProperty() const { return m_decimais; }
    void setDecimaisProperty(const QVariant &v);
    QVariant valorProperty() const { return valor().toDouble(); }
    void setValorProperty(const QVariant &v);

Q_SIGNALS:
    void Enter();
    void KeyUp(int &keyCode, int &shift);
    void KeyDown(int &keyCode, int &shift);
    void KeyPress(int &keyAscii);
    void lostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void formatBox();
    void toEditingForm();
    bool keyTyped(QKeyEvent *key); // true: swallowed
    void refuseKey();
    void keyReleased(QKeyEvent *key);
    void applyColours();

    QLineEdit *m_text;
    Currency m_amount;
    int m_comprimento = 10;
    int m_decimais = 2;
    QString m_separador = QStringLiteral(".");
    QString m_sepMilhares = QStringLiteral(",");
    QString m_texto = QStringLiteral("0");
    qint32 m_backcor = qint32(0x80000005);
    qint32 m_forecor = qint32(0x80000008);
};

} // namespace wd::ui
