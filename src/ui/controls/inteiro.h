#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

namespace wd::forms { class UpDown; }

namespace wd::ui {

class PropertyBag;
class Valor;

// The whole-number entry control: an amount control with no decimals and no
// decimal mark, and a spinner that steps the value by one within Minimo and
// Maximo. Leaving the box brings a typed value back within the bounds.
class Inteiro : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant Valor READ valorProperty WRITE setValorProperty)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(qint32 Backcor READ Backcor WRITE setBackcor)
    Q_PROPERTY(qint32 Forecor READ Forecor WRITE setForecor)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(int Maximo READ Maximo WRITE setMaximo)
    Q_PROPERTY(int Minimo READ Minimo WRITE setMinimo)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledState)
public:
    explicit Inteiro(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    Currency valor() const;
    void setValor(Currency value);       // the bounds are not applied
    void setValor(const Variant &value); // a non-number is stored as 0
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool on) { setEnabled(on); }
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on) { setEnabled(on); }
    qint32 Backcor() const;
    void setBackcor(qint32 bgr);
    qint32 Forecor() const;
    void setForecor(qint32 bgr);
    QFont Fonte() const;
    void setFonte(const QFont &font);
    qint16 Maximo() const;
    void setMaximo(int maximum);
    qint16 Minimo() const;
    void setMinimo(int minimum);
    void Refresh() { update(); }
    void SetFocus();

    void stepUp();
    void stepDown();

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

    ui::Valor *valorBox() const { return m_valor; }
    forms::UpDown *spinner() const { return m_upDown; }

    QVariant valorProperty() const;
    void setValorProperty(const QVariant &v);

Q_SIGNALS:
    void Change();
    void KeyPress(int &keyAscii);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clampToBounds();
    ui::Valor *m_valor;
    forms::UpDown *m_upDown;
};

} // namespace wd::ui
