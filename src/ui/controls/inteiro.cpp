/*
 * Lets the user type a whole number or step it by one, leaving storage, formatting and key
 * filtering to an inner Valor set to no decimals. The number lives in m_valor; the spinner
 * supplies the clicks and holds the two bounds. Spinner clicks and the Up and Down keys end in the
 * same stepUp() and stepDown(), which test a bound before moving. Typed values may leave the range
 * while the box has the focus and are brought back by clampToBounds() when it is lost.
 */
#include "ui/controls/inteiro.h"

#include "platform/forms/constants.h"
#include "platform/forms/units.h"
#include "platform/forms/up_down.h"
#include "ui/controls/form_font.h"
#include "ui/controls/property_bag.h"
#include "ui/controls/valor.h"

#include <QLineEdit>
#include <QToolButton>

namespace wd::ui {

namespace inteiro_control {
constexpr int kMinHeightTwips = 315;
constexpr int kSpinnerTwips = 240;
} // namespace inteiro_control

Inteiro::Inteiro(QWidget *parent) : QWidget(parent), m_valor(new ui::Valor(this)), m_upDown(new forms::UpDown(this))
{
    m_valor->setObjectName(QStringLiteral("Valor1"));
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    m_upDown->upButton()->setFocusPolicy(Qt::NoFocus);
    m_upDown->downButton()->setFocusPolicy(Qt::NoFocus);
    m_valor->setDecimais(0);
    m_valor->setSeparador(QString());
    m_valor->setFonte(letraMsSansSerif(8));
    // The same bounds, 0 and 10, that readProperties() falls back on.
    m_upDown->setMin(0);
    m_upDown->setMax(10);
    setFocusProxy(m_valor);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_upDown, &forms::UpDown::upClick, this, &Inteiro::stepUp);
    connect(m_upDown, &forms::UpDown::downClick, this, &Inteiro::stepDown);
    connect(m_upDown, &forms::UpDown::change, this, &Inteiro::Change);
    // Valor sends KeyDown for the Up and Down keys and selects the text after the slots have run,
    // so the stepped number ends up selected.
    connect(m_valor, &Valor::KeyDown, this, [this](int &keyCode, int &) {
        if (keyCode == forms::vbKeyDown)
            stepDown();
        else if (keyCode == forms::vbKeyUp)
            stepUp();
    });
    // Valor has read the amount back from the box by the time KeyUp arrives; selecting again lets
    // the next digit replace the number.
    connect(m_valor, &Valor::KeyUp, this, [this](int &keyCode, int &) {
        if (keyCode == forms::vbKeyDown || keyCode == forms::vbKeyUp)
            m_valor->SelCtrl();
    });
    // Enter in the inner box is passed on as this control's own KeyPress, with the Return code.
    connect(m_valor, &Valor::Enter, this, [this] {
        int keyAscii = forms::vbKeyReturn;
        Q_EMIT KeyPress(keyAscii);
    });
    // Valor formats its box before it emits lostFocus, so a clamped number is the last thing
    // written there.
    connect(m_valor, &Valor::lostFocus, this, &Inteiro::clampToBounds);
    setMinimumHeight(forms::twipsToPixels(inteiro_control::kMinHeightTwips));
    forms::resizeTwips(*this, 1080, inteiro_control::kMinHeightTwips);
}

Currency Inteiro::valor() const
{
    return m_valor->valor();
}

void Inteiro::setValor(Currency value)
{
    m_valor->setValor(value);
}

void Inteiro::setValor(const Variant &value)
{
    m_valor->setValor(value);
}

QVariant Inteiro::valorProperty() const
{
    return m_valor->valorProperty();
}

void Inteiro::setValorProperty(const QVariant &v)
{
    m_valor->setValorProperty(v);
}

qint32 Inteiro::Backcor() const { return m_valor->Backcor(); }
void Inteiro::setBackcor(qint32 bgr) { m_valor->setBackcor(bgr); }
qint32 Inteiro::Forecor() const { return m_valor->Forecor(); }
void Inteiro::setForecor(qint32 bgr) { m_valor->setForecor(bgr); }
QFont Inteiro::Fonte() const { return m_valor->Fonte(); }
void Inteiro::setFonte(const QFont &font) { m_valor->setFonte(font); }
qint16 Inteiro::Maximo() const { return static_cast<qint16>(m_upDown->max()); }
// Bounds are kept as 16-bit integers, so callers should stay within -32768 to 32767.
void Inteiro::setMaximo(int maximum) { m_upDown->setMax(static_cast<qint16>(maximum)); }
qint16 Inteiro::Minimo() const { return static_cast<qint16>(m_upDown->min()); }
void Inteiro::setMinimo(int minimum) { m_upDown->setMin(static_cast<qint16>(minimum)); }

void Inteiro::SetFocus()
{
    m_valor->SetFocus();
}

// With Maximo 10, 9 becomes 10 and 10 stays 10; Change is emitted in both cases. A value below
// Minimo still moves up by one, since only the upper bound is tested.
void Inteiro::stepUp()
{
    const Currency value = m_valor->valor();
    if (value < Currency::fromInt(Maximo()))
        m_valor->setValor(value + Currency::fromInt(1));
    Q_EMIT Change();
}

// The mirror of stepUp(): only Minimo is tested, so a value above Maximo can be stepped down
// towards the range.
void Inteiro::stepDown()
{
    const Currency value = m_valor->valor();
    if (value > Currency::fromInt(Minimo()))
        m_valor->setValor(value - Currency::fromInt(1));
    Q_EMIT Change();
}

// With bounds 0 and 10, a typed 25 becomes 10 and -3 becomes 0. The second test reads the value
// afresh after the first may have changed it. No Change is emitted from here.
void Inteiro::clampToBounds()
{
    if (m_valor->valor() < Currency::fromInt(Minimo()))
        m_valor->setValor(Currency::fromInt(Minimo()));
    if (m_valor->valor() > Currency::fromInt(Maximo()))
        m_valor->setValor(Currency::fromInt(Maximo()));
}

QSize Inteiro::sizeHint() const
{
    return {forms::twipsToPixels(1080), forms::twipsToPixels(inteiro_control::kMinHeightTwips)};
}

void Inteiro::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int minHeight = forms::twipsToPixels(inteiro_control::kMinHeightTwips);
    if (height() < minHeight)
        resize(width(), minHeight); // comes back here with the new height
    // With a spinner 16 pixels wide, a control of 100 gives the box 84 and places the spinner at x
    // = 84.
    const int spin = forms::twipsToPixels(inteiro_control::kSpinnerTwips);
    m_valor->setGeometry(0, 0, qMax(0, width() - spin), height());
    m_upDown->setGeometry(m_valor->width(), 0, spin, height());
}

// A saved value that does not parse becomes 0. The value can be read ahead of the bounds because
// setValor() does not apply them. Acesso and Enabled set the same state, so the one read last,
// Enabled, decides.
void Inteiro::readProperties(const PropertyBag &bag)
{
    const auto value = Currency::parse(bag.readProperty(QStringLiteral("valor"), QStringLiteral("0")).toString());
    setValor(value.value_or(Currency()));
    setAcesso(bag.readProperty(QStringLiteral("Acesso"), true).toBool());
    setEnabledState(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    // Neither default has the top bit set, so Valor treats them as explicit colours, white and
    // black, and not as system ones.
    setBackcor(bag.readProperty(QStringLiteral("backcor"), qint32(0xFFFFFF)).toInt());
    setForecor(bag.readProperty(QStringLiteral("forecor"), qint32(0)).toInt());
    setMaximo(bag.readProperty(QStringLiteral("Maximo"), 10).toInt());
    setMinimo(bag.readProperty(QStringLiteral("Minimo"), 0).toInt());
    setFonte(bag.readProperty(QStringLiteral("fonte"), Fonte()).value<QFont>());
}

// Maximo and Minimo are passed without a default and so are stored even at 10 and 0; a value equal
// to its given default is left out of the bag.
void Inteiro::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("valor"), m_valor->storedAmount().toString(), QStringLiteral("0"));
    bag.writeProperty(QStringLiteral("Acesso"), Acesso(), true);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("backcor"), Backcor(), qint32(0xFFFFFF));
    bag.writeProperty(QStringLiteral("forecor"), Forecor(), qint32(0));
    bag.writeProperty(QStringLiteral("fonte"), Fonte());
    bag.writeProperty(QStringLiteral("Maximo"), int(Maximo()));
    bag.writeProperty(QStringLiteral("Minimo"), int(Minimo()));
}

} // namespace wd::ui
