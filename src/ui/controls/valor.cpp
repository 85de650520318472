/*
 * Edits a currency amount in a box that switches between two texts: a formatted one with the
 * configured marks, and an editing one with "." for decimals and no thousands marks. formatBox()
 * writes the first from m_amount; toEditingForm() derives the second from what is shown, on focus
 * or a click. Each key release reads the box back into m_amount, so the amount follows the typing.
 * keyTyped() filters keys, and the textEdited handler filters pasted text. The decimals are
 * applied when valor() is read, while m_amount keeps what was entered.
 */
#include "ui/controls/valor.h"

#include "core/session/amounts.h"

#include <algorithm>

#include "platform/forms/constants.h"
#include "platform/forms/key_codes.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/amount_text.h"
#include "ui/controls/property_bag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace wd::ui {

namespace valor_control {
constexpr int kMinHeightTwips = 315;
// The same figure is quoted in the message below; change the two together.
constexpr double kLargest = 922337203685477.0;
const QString kTooLarge = QStringLiteral("Número demasiado Grande !\ro Máximo é 922,337,203,685,477.00");

// A set top bit marks a system colour: 0x80000005 is one, 0xFFFFFF is not. The cast is needed
// because such values are negative as qint32.
bool isSystemColour(qint32 c)
{
    return (quint32(c) & 0x80000000u) != 0;
}

// Strings stay text, so that Variant's own number rules judge them; other types go in as a number
// when they convert to one.
Variant variantOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString)
        return Variant(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Variant(d) : Variant(v.toString());
}
} // namespace valor_control

Valor::Valor(QWidget *parent) : QWidget(parent), m_text(new QLineEdit(this))
{
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusProxy(m_text);
    setFocusPolicy(Qt::StrongFocus);
    m_text->installEventFilter(this);
    // Pasted text passes no key filter: keep only what typing could give.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        QString kept;
        for (QChar c : text)
            if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('.'))
                kept += c;
        // "12a,5" becomes "125". setText() does not emit textEdited, so writing the text back
        // cannot call this handler again.
        if (kept != text)
            m_text->setText(kept);
    });
    setMinimumHeight(forms::twipsToPixels(valor_control::kMinHeightTwips));
    forms::resizeTwips(*this, 1215, valor_control::kMinHeightTwips);
    formatBox();
}

void Valor::setDecimais(int decimals)
{
    m_decimais = decimals;
    formatBox();
}

void Valor::setDecimais(const Variant &decimals)
{
    // Decimals that are not a number count as 0.
    setDecimais(decimals.isNumeric() ? int(decimals.toInteger()) : 0);
}

void Valor::setDecimaisProperty(const QVariant &v)
{
    setDecimais(valor_control::variantOf(v));
}

Currency Valor::valor() const
{
    // A negative number of decimals is treated as 0 here, though m_decimais keeps it.
    return wd::ArredondaValor(m_amount, std::max(0, m_decimais), 1);
}

void Valor::setValor(Currency amount)
{
    m_amount = amount;
    formatBox();
}

// A value that is not numeric, or whose conversion to currency raises an error, is stored as 0;
// the caller gets no error.
void Valor::setValor(const Variant &amount)
{
    Currency c;
    if (amount.isNumeric()) {
        try {
            c = amount.toCurrency();
        } catch (const RtError &) {
            c = Currency();
        }
    }
    setValor(c);
}

void Valor::setValorProperty(const QVariant &v)
{
    setValor(valor_control::variantOf(v));
}

void Valor::setSeparador(const QString &mark)
{
    m_separador = mark;
    formatBox();
}

void Valor::setForecor(qint32 bgr)
{
    m_forecor = bgr;
    applyColours();
}

void Valor::setBackcor(qint32 bgr)
{
    m_backcor = bgr;
    applyColours();
}

void Valor::applyColours()
{
    // Starts from the application's palette, not the box's own, so a colour set back to a system
    // value drops the explicit one painted before.
    QPalette p = QApplication::palette(m_text);
    if (!valor_control::isSystemColour(m_backcor))
        p.setColor(QPalette::Base, forms::colorFromLong(quint32(m_backcor)));
    if (!valor_control::isSystemColour(m_forecor))
        p.setColor(QPalette::Text, forms::colorFromLong(quint32(m_forecor)));
    m_text->setPalette(p);
}

QFont Valor::Fonte() const
{
    return m_text->font();
}

void Valor::setFonte(const QFont &font)
{
    m_text->setFont(font);
}

bool Valor::Locked() const
{
    return m_text->isReadOnly();
}

void Valor::setLocked(bool on)
{
    m_text->setReadOnly(on);
}

void Valor::SelCtrl()
{
    m_text->setSelection(0, static_cast<int>(m_text->text().size()));
}

void Valor::SetFocus()
{
    m_text->setFocus(Qt::OtherFocusReason);
}

// m_texto remembers exactly what was put in the box; keyReleased() compares against it to tell
// formatted text from typed text.
void Valor::formatBox()
{
    m_texto = FormataValorCampo(m_amount, 1, m_decimais, m_separador, m_sepMilhares).trimmed();
    m_text->setText(m_texto);
}

// With "." as decimal mark and "," for thousands, "1,234.50" becomes "1234.50". Only the first
// character of a mark counts, and an empty mark must be ruled out before at(0).
void Valor::toEditingForm()
{
    const QString shown = m_text->text();
    QString editing;
    for (QChar c : shown) {
        if (!m_separador.isEmpty() && c == m_separador.at(0))
            editing += QLatin1Char('.');
        else if (m_sepMilhares.isEmpty() || c != m_sepMilhares.at(0))
            editing += c;
    }
    m_text->setText(editing);
    SelCtrl();
}

void Valor::refuseKey()
{
    m_text->setFocus(Qt::OtherFocusReason);
    // Moves the caret to the end and drops the selection, so the next key adds to the text instead
    // of replacing it.
    m_text->end(false);
    QApplication::beep();
}

// Returns true to swallow the key. The length check at the end counts selected text as free room:
// with a limit of 10, a box of 10 characters with 3 selected gives 10 - 3 = 7, so a digit is let
// in to replace them.
bool Valor::keyTyped(QKeyEvent *key)
{
    const QString typed = key->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Backspace types "\b" and so goes on to the checks below, as does Enter.
    if (!enter && (typed.isEmpty() || (typed.at(0).unicode() < 32 && typed.at(0) != QLatin1Char('\b')) ||
                   typed.at(0).unicode() == 127))
        return false; // keys that type nothing (arrows, Tab, Delete) are not filtered
    const QChar c = enter ? QLatin1Char('\r') : typed.at(0);
    const QString text = m_text->text();
    if (m_comprimento > 0 && !text.contains(QLatin1Char('.')) && text.size() > m_comprimento &&
        c != QLatin1Char('.')) {
        refuseKey();
        return true;
    }
    if (enter) {
        // The box is formatted before the signals, so slots find the final text. Returning false
        // also hands the key to the line edit.
        formatBox();
        Q_EMIT Enter();
        int keyAscii = forms::vbKeyReturn;
        Q_EMIT KeyPress(keyAscii);
        return false;
    }
    const bool passes = (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('.') ||
                        c == QLatin1Char('\b');
    if (!passes) {
        refuseKey();
        return true;
    }
    // The box's maximum length: typing beyond it is dropped.
    if (c != QLatin1Char('\b') && m_comprimento > 0 && text.size() <= m_comprimento &&
        text.size() - m_text->selectedText().size() >= m_comprimento)
        return true;
    return false;
}

// The amount is read on release because at key press the box does not yet hold the new character.
void Valor::keyReleased(QKeyEvent *key)
{
    QString source = m_text->text();
    // A box just formatted by code (an arrow step of the integer control) is
    // read whole, thousands marks included.
    if (source == m_texto) {
        source.clear();
        for (QChar c : m_texto) {
            if (!m_separador.isEmpty() && c == m_separador.at(0))
                source += QLatin1Char('.');
            else if (m_sepMilhares.isEmpty() || c != m_sepMilhares.at(0))
                source += c;
        }
    }
    // A double can hold numbers past the limit, so text that is too large is caught here and set
    // to 0 before plainAmount() is asked.
    const double number = plainNumber(source);
    if (number > valor_control::kLargest) {
        forms::msgBox(valor_control::kTooLarge, forms::vbOKOnly);
        m_text->setText(QStringLiteral("0"));
        m_amount = Currency();
    } else {
        // Below the lowest amount the stored amount stays.
        if (const auto read = plainAmount(source))
            m_amount = *read;
    }
    // KeyUp goes out after m_amount is updated, so a slot that calls valor() gets the new number.
    // The codes are local copies, and changes a slot makes to them are dropped.
    int keyCode = forms::keyCodeOf(*key);
    int shift = forms::shiftStateOf(*key);
    Q_EMIT KeyUp(keyCode, shift);
}

bool Valor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            int keyCode = forms::keyCodeOf(*key);
            int shift = forms::shiftStateOf(*key);
            // A slot may set a new value here, as Inteiro does when stepping; selecting afterwards
            // covers the new text.
            Q_EMIT KeyDown(keyCode, shift);
            SelCtrl();
            return true;
        }
        return keyTyped(key);
    }
    case QEvent::KeyRelease:
        keyReleased(static_cast<QKeyEvent *>(event));
        return false;
    case QEvent::FocusIn:
        toEditingForm();
        return false;
    case QEvent::MouseButtonRelease:
        // Selects the whole text after a click, replacing a selection made by dragging, and keeps
        // the release from the box.
        toEditingForm();
        return true;
    case QEvent::FocusOut:
        // Formatting comes before the signal, so a slot that sets a corrected amount has the last
        // word on the text.
        formatBox();
        Q_EMIT lostFocus();
        return false;
    default:
        return false;
    }
}

QSize Valor::sizeHint() const
{
    return {forms::twipsToPixels(1215), forms::twipsToPixels(valor_control::kMinHeightTwips)};
}

void Valor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int minHeight = forms::twipsToPixels(valor_control::kMinHeightTwips);
    if (height() < minHeight)
        resize(width(), minHeight); // comes back here with the new height
    m_text->setGeometry(0, 0, width(), height());
}

void Valor::readProperties(const PropertyBag &bag)
{
    setComprimento(bag.readProperty(QStringLiteral("comprimento"), 10).toInt());
    setDecimaisProperty(bag.readProperty(QStringLiteral("decimais"), 2));
    setAcesso(bag.readProperty(QStringLiteral("Acesso"), true).toBool());
    setEnabledState(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    const auto amount = Currency::parse(bag.readProperty(QStringLiteral("valor"), QStringLiteral("0")).toString());
    setValor(amount.value_or(Currency()));
    setSeparador(bag.readProperty(QStringLiteral("separador"), QStringLiteral(".")).toString());
    // Both defaults have the top bit set, so applyColours() leaves the application's own colours
    // in place.
    setBackcor(bag.readProperty(QStringLiteral("backcor"), qint32(0x80000005)).toInt());
    setForecor(bag.readProperty(QStringLiteral("forecor"), qint32(0x80000008)).toInt());
    setLocked(bag.readProperty(QStringLiteral("locked"), false).toBool());
    setFonte(bag.readProperty(QStringLiteral("Fontes"), Fonte()).value<QFont>());
    setSepMilhares(bag.readProperty(QStringLiteral("SepMilhares"), QStringLiteral(",")).toString());
    // Stores the amount as valor() returns it, at the configured decimals, so decimais and valor
    // must have been read by now.
    m_amount = valor();
}

// Saves m_amount itself, not the result of valor(). The saved texto is a copy of the formatted
// text; on loading, the box is built again from the amount and the marks. Names that differ from
// readProperties() only in case still match.
void Valor::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Comprimento"), m_comprimento, 10);
    bag.writeProperty(QStringLiteral("Decimais"), m_decimais, 2);
    bag.writeProperty(QStringLiteral("Acesso"), Acesso(), true);
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("valor"), m_amount.toString(), QStringLiteral("0"));
    bag.writeProperty(QStringLiteral("texto"), m_texto, QStringLiteral("0"));
    bag.writeProperty(QStringLiteral("separador"), m_separador, QStringLiteral("."));
    bag.writeProperty(QStringLiteral("backcor"), m_backcor, qint32(0x80000005));
    bag.writeProperty(QStringLiteral("forecor"), m_forecor, qint32(0x80000008));
    bag.writeProperty(QStringLiteral("Fontes"), Fonte());
    bag.writeProperty(QStringLiteral("Locked"), Locked(), false);
    bag.writeProperty(QStringLiteral("sepmilhares"), m_sepMilhares, QStringLiteral(","));
}

} // namespace wd::ui
