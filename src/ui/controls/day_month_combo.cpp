/*
 * Wraps a drop-down list of fixed names in a widget whose value is the entry's position counted
 * from 1, and builds the month and week-day combos on it. The base class holds the behaviour:
 * value, colours, font, key event, size and saved properties. The derived classes supply the
 * names, the property name of the value, the width and the default taken from the controls' clock.
 * Because the position is the value, the order of the names must not change.
 */
#include "ui/controls/day_month_combo.h"

#include "platform/forms/units.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/form_font.h"
#include "ui/controls/property_bag.h"

#include <QComboBox>
#include <QKeyEvent>

namespace wd::ui {

namespace day_month_combo {
// Text stays text, so that setNumber decides whether it is numeric; other values become a double
// where they convert. An invalid value becomes Empty.
Variant variantOf(const QVariant &v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString)
        return Variant(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Variant(d) : Variant(v.toString());
}

// Empty becomes an invalid QVariant, so a reader of the property can tell "none chosen" from a
// number.
QVariant qvariantOf(const Variant &v)
{
    return v.isEmpty() ? QVariant() : QVariant(v.toLong());
}
} // namespace day_month_combo

NumberedNameCombo::NumberedNameCombo(const QStringList &names, const QString &valueName, int widthTwips,
                                     QWidget *parent)
    : QWidget(parent), m_combo(new QComboBox(this)), m_valueName(valueName)
{
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(false);
    m_combo->addItems(names);
    // Qt selects the first entry when names are added to an empty list; this undoes it, so
    // number() is Empty until a value is set. The default cannot be set here, since currentDefault
    // is pure virtual during this constructor.
    m_combo->setCurrentIndex(-1);
    // Focus given to this widget goes on to the inner list, which therefore receives the keys; the
    // event filter below is what lets KeyPress see them.
    setFocusProxy(m_combo);
    setFocusPolicy(Qt::StrongFocus);
    m_combo->installEventFilter(this);
    forms::resizeTwips(*this, widthTwips, 315);
}

Variant NumberedNameCombo::number() const
{
    const int i = m_combo->currentIndex();
    return i < 0 ? Variant() : Variant(i + 1);
}

// Cannot clear the choice: Empty, text that is not numeric, 0, or 13 in the month combo all select
// the first entry.
void NumberedNameCombo::setNumber(const Variant &value)
{
    int n = 0;
    if (value.isNumeric())
        n = static_cast<int>(value.toLong());
    if (n < 1 || n > m_combo->count())
        n = 1;
    m_combo->setCurrentIndex(n - 1);
}

Variant NumberedNameCombo::name() const
{
    const int i = m_combo->currentIndex();
    return i < 0 ? Variant() : Variant(m_combo->itemText(i));
}

void NumberedNameCombo::setForecor(qint32 bgr)
{
    m_forecor = bgr;
    applyColours();
}

void NumberedNameCombo::setBackcor(qint32 bgr)
{
    m_backcor = bgr;
    applyColours();
}

// Sets both the text and button roles, because a closed list that is not editable may be drawn as
// a button while its entries use the text and base colours. Starting from the current palette
// keeps the other roles.
void NumberedNameCombo::applyColours()
{
    QPalette p = m_combo->palette();
    p.setColor(QPalette::Text, forms::colorFromLong(quint32(m_forecor)));
    p.setColor(QPalette::ButtonText, forms::colorFromLong(quint32(m_forecor)));
    p.setColor(QPalette::Base, forms::colorFromLong(quint32(m_backcor)));
    p.setColor(QPalette::Button, forms::colorFromLong(quint32(m_backcor)));
    m_combo->setPalette(p);
}

QFont NumberedNameCombo::Fonte() const
{
    return m_combo->font();
}

void NumberedNameCombo::setFonte(const QFont &font)
{
    m_combo->setFont(font);
    // The list's preferred height follows the font, so the widget must be resized with it.
    resize(width(), m_combo->sizeHint().height());
}

void NumberedNameCombo::SetFocus()
{
    m_combo->setFocus(Qt::OtherFocusReason);
}

bool NumberedNameCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as the arrows, go straight to the list and raise no KeyPress.
        if (!typed.isEmpty()) {
            int keyAscii = typed.at(0).unicode();
            Q_EMIT KeyPress(keyAscii);
            // The handler gets the code by reference and may set it to 0 to swallow the key. Any
            // other change has no effect, as the original event goes on. The connection must be
            // direct for the change to be seen here.
            if (keyAscii == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NumberedNameCombo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_combo->setGeometry(0, 0, width(), m_combo->sizeHint().height());
    // Keeps the height equal to the list's whatever height was asked for. The resize brings
    // another resize event, and the test ends the chain once the heights agree.
    if (height() != m_combo->height())
        resize(width(), m_combo->height());
}

void NumberedNameCombo::readProperties(const PropertyBag &bag)
{
    setNumber(day_month_combo::variantOf(bag.readProperty(m_valueName, currentDefault())));
    setForecor(bag.readProperty(QStringLiteral("ForeCor"), qint32(0)).toInt());
    setBackcor(bag.readProperty(QStringLiteral("BackCor"), qint32(0xFFFFFF)).toInt());
    setAcesso(bag.readProperty(QStringLiteral("Acesso"), true).toBool());
    // Acesso and Enabled set the same widget state, so Enabled, read last, decides when the two
    // differ.
    setEnabledState(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    setFonte(bag.readProperty(QStringLiteral("Fonte"), Fonte()).value<QFont>());
}

void NumberedNameCombo::writeProperties(PropertyBag &bag) const
{
    const Variant n = number();
    bag.writeProperty(m_valueName, n.isEmpty() ? QVariant() : QVariant(int(n.toLong())), currentDefault());
    bag.writeProperty(QStringLiteral("ForeCor"), m_forecor, qint32(0));
    bag.writeProperty(QStringLiteral("BackCor"), m_backcor, qint32(0xFFFFFF));
    bag.writeProperty(QStringLiteral("Acesso"), Acesso(), true);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("fonte"), Fonte());
}

ComboMes::ComboMes(QWidget *parent)
    : NumberedNameCombo({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                         QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                         QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                         QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")},
                        QStringLiteral("Mes"), 1935, parent)
{
    // Done after the base constructor because it needs the inner list; it also adapts the height
    // to the bold font.
    setFonte(letraMsSansSerif(8, true));
}

QVariant ComboMes::mesProperty() const { return day_month_combo::qvariantOf(Mes()); }
void ComboMes::setMesProperty(const QVariant &v) { setMes(day_month_combo::variantOf(v)); }
int ComboMes::currentDefault() const { return controlsToday().month(); }

ComboSem::ComboSem(QWidget *parent)
    : NumberedNameCombo({QStringLiteral("Domingo"), QStringLiteral("Segunda-Feira"), QStringLiteral("Terça-Feira"),
                         QStringLiteral("Quarta-Feira"), QStringLiteral("Quinta-Feira"),
                         QStringLiteral("Sexta-Feira"), QStringLiteral("Sábado")},
                        QStringLiteral("Dia"), 1695, parent)
{
}

QVariant ComboSem::diaProperty() const { return day_month_combo::qvariantOf(Dia()); }
void ComboSem::setDiaProperty(const QVariant &v) { setDia(day_month_combo::variantOf(v)); }
// Qt counts Monday as 1 to Sunday as 7, while the list starts on Sunday: 7 % 7 + 1 is 1 for
// Sunday, Monday gives 2 and Saturday 7.
int ComboSem::currentDefault() const { return controlsToday().dayOfWeek() % 7 + 1; }

} // namespace wd::ui
