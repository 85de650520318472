/*
 * Keeps two forms of one date in step: m_value, which code reads and which is saved, and the text
 * in the box, which the user sees and edits. Typed text is not interpreted key by key; complete()
 * reads it on Enter, Escape or loss of focus, and text set by code takes the same route after a
 * date check. The arrows, on the spinner or the keyboard, work on m_value instead, so they start
 * from the last completed date. A refused text empties both forms and brings the focus back to the
 * box.
 */
#include "ui/controls/edatas.h"

#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/units.h"
#include "platform/forms/up_down.h"
#include "platform/runtime/format.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/date_completion.h"
#include "ui/controls/property_bag.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace wd::ui {

namespace edatas {
const QString kInvalid = QStringLiteral("Data Inválida !");
constexpr int kMinHeightTwips = 315;
constexpr int kSpinnerTwips = 240;

// The list is built on the first call and then shared. Month n stands at index n - 1, which
// LongData() relies on.
const QStringList &monthNames()
{
    static const QStringList names{
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return names;
}
} // namespace edatas

EDatas::EDatas(QWidget *parent) : QWidget(parent), m_text(new QLineEdit(this)), m_upDown(new forms::UpDown(this))
{
    m_text->setObjectName(QStringLiteral("Text1"));
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    // Keeps the arrows from taking the focus, which would send the box a FocusOut and run
    // lostFocus().
    m_upDown->upButton()->setFocusPolicy(Qt::NoFocus);
    m_upDown->downButton()->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_text);
    setFocusPolicy(Qt::StrongFocus);
    // The key rules, the completion and the switch to the editing form all hang on this filter,
    // which sees the box's events before the box does.
    m_text->installEventFilter(this);
    connect(m_upDown, &forms::UpDown::upClick, this, [this] { step(1); });
    connect(m_upDown, &forms::UpDown::downClick, this, [this] { step(-1); });
    setMinimumHeight(forms::twipsToPixels(edatas::kMinHeightTwips));
    forms::resizeTwips(*this, 1320, edatas::kMinHeightTwips);
}

// Turning it on writes today's date into both forms at once; turning it off changes the flag alone
// and leaves the date as it is.
void EDatas::setDataSys(bool on)
{
    m_dataSys = on;
    if (on) {
        const QDate today = controlsToday();
        m_text->setText(dateDisplayText(today));
        m_value = dateValueText(today); // the regional short date is "dd-mm-yyyy"
    }
}

QFont EDatas::Fonte() const
{
    return m_text->font();
}

void EDatas::setFonte(const QFont &font)
{
    m_text->setFont(font);
}

qint32 EDatas::BackColor() const
{
    return static_cast<qint32>(forms::colorToLong(m_text->palette().color(QPalette::Base)));
}

void EDatas::setBackColor(qint32 bgr)
{
    // Starts from the current palette so that the background role is the one thing that changes.
    QPalette p = m_text->palette();
    p.setColor(QPalette::Base, forms::colorFromLong(static_cast<quint32>(bgr)));
    m_text->setPalette(p);
}

void EDatas::SetFocus()
{
    m_text->setFocus(Qt::OtherFocusReason);
}

// Text from code must already read as a date, whereas typed text goes to complete() unchecked. A
// blank text skips the message; a refused one is reported and complete() then works on an empty
// box.
void EDatas::setConteudo(const QString &text)
{
    QString newText = text;
    if (!newText.trimmed().isEmpty() && !rt::isDate(newText)) {
        forms::msgBox(edatas::kInvalid, forms::vbOKOnly);
        newText.clear();
    }
    m_text->setText(newText);
    complete();
}

// With m_value "05-03-2024" the month index is 3 - 1 = 2, giving "05 de Março de 2024". The day is
// copied from the text, so its leading zero stays.
QString EDatas::LongData() const
{
    // The value is "dd-mm-yyyy"; anything else gives no long date.
    const auto date = rt::parseRegionalDate(m_value);
    if (!date)
        return {};
    return m_value.trimmed().left(2) + QStringLiteral(" de ") + edatas::monthNames().at(date->date().month() - 1) +
           QStringLiteral(" de ") + QString::number(date->date().year());
}

// Works from the box, not from m_value, and leaves the two in agreement on each outcome. The two
// refusals differ only in the style of the message.
void EDatas::complete()
{
    const DateCompletion done = completaData(m_text->text(), controlsToday());
    switch (done.outcome) {
    case DateCompletion::Outcome::Empty:
        m_value.clear();
        m_text->clear();
        break;
    case DateCompletion::Outcome::Completed:
        m_value = done.value;
        m_text->setText(done.display);
        break;
    case DateCompletion::Outcome::Refused:
        refuse(forms::vbOKOnly);
        break;
    case DateCompletion::Outcome::RefusedWarning:
        refuse(forms::vbOKOnly + forms::vbExclamation);
        break;
    }
}

// The timer is tied to the box as its context object, so a box destroyed before the timer fires
// gets no call.
void EDatas::refuse(int style)
{
    forms::msgBox(edatas::kInvalid, style);
    m_text->clear();
    m_value.clear();
    // Back into the box once the focus change under way has finished.
    QTimer::singleShot(0, m_text, [box = m_text] { box->setFocus(Qt::OtherFocusReason); });
}

// Taking the focus comes first because FocusIn rewrites the box from m_value; done later, it would
// replace the display text set below. With no readable date nothing moves and neither signal is
// emitted.
void EDatas::step(int days)
{
    m_text->setFocus(Qt::OtherFocusReason);
    const auto date = rt::parseRegionalDate(m_value);
    if (m_value.trimmed().isEmpty() || !date)
        return;
    // Calendar arithmetic carries over months and years: "31-12-2023" with days = 1 becomes
    // "01-01-2024".
    const QDate moved = date->date().addDays(days);
    m_text->setText(dateDisplayText(moved));
    m_value = dateValueText(moved);
    m_text->selectAll();
    if (days > 0)
        Q_EMIT UpClick();
    else
        Q_EMIT DownClick();
}

void EDatas::lostFocus()
{
    complete();
    // A refusal inside complete() has already emptied the box, so this check does not report the
    // same text twice.
    const QString shown = m_text->text().trimmed();
    if (!shown.isEmpty() && !rt::isDate(shown)) {
        m_value.clear();
        m_text->clear();
        refuse(forms::vbOKOnly);
    }
}

// For the box's events, true swallows the event and false lets the box handle it as well.
bool EDatas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down) {
            step(-1);
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            step(1);
            return true;
        }
        const QString typed = key->text();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            // The date is completed before the signal, so a slot that reads Conteudo gets the
            // finished value. The key is swallowed whatever the slot writes into keyAscii.
            complete();
            int keyAscii = key->key() == Qt::Key_Escape ? forms::vbKeyEscape : forms::vbKeyReturn;
            Q_EMIT KeyPress(keyAscii);
            return true; // the key never reaches the box
        }
        if (typed.isEmpty() || typed.at(0).unicode() < 32 || typed.at(0).unicode() == 127)
            return false; // Backspace, editing and movement keys pass
        // Lets through ASCII digits and "-" and drops the rest. isDigit() also accepts digits of
        // other scripts, hence the test against 128.
        const QChar c = typed.at(0);
        return !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-');
    }
    case QEvent::KeyRelease: {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Completing or stepping rewrites the text; with all of it selected, the next digit typed
        // replaces the date.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Up || k == Qt::Key_Down)
            m_text->selectAll();
        return false;
    }
    case QEvent::FocusIn:
        // Editing starts from the numeric form, because the key filter would not let the user
        // retype the letters of a month.
        m_text->setText(m_value);
        m_text->selectAll();
        return false;
    case QEvent::FocusOut:
        lostFocus();
        return false;
    default:
        return false;
    }
}

QSize EDatas::sizeHint() const
{
    return {forms::twipsToPixels(1320), forms::twipsToPixels(edatas::kMinHeightTwips)};
}

void EDatas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int minHeight = forms::twipsToPixels(edatas::kMinHeightTwips);
    if (height() < minHeight)
        resize(width(), minHeight); // comes back here with the new height
    // The spinner keeps its fixed width and the box takes what is left; qMax stops that from going
    // negative when the control is narrower than the spinner.
    const int spin = forms::twipsToPixels(edatas::kSpinnerTwips);
    m_text->setGeometry(0, 0, qMax(0, width() - spin), height());
    m_upDown->setGeometry(m_text->width(), 0, spin, height());
}

// With DataSys on, each show event sets the current day again, so a date entered earlier does not
// outlast hiding and showing the control.
void EDatas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_dataSys)
        setConteudo(dateValueText(controlsToday()));
}

// DataSys has to come first: it writes today's date, which the saved Conteudo then replaces. The
// spelling "enabled" finds the saved "Enabled" because the bag ignores case.
void EDatas::readProperties(const PropertyBag &bag)
{
    setDataSys(bag.readProperty(QStringLiteral("DataSys"), false).toBool());
    setConteudo(bag.readProperty(QStringLiteral("Conteudo"), QString()).toString());
    setEnabledState(bag.readProperty(QStringLiteral("enabled"), true).toBool());
    setFonte(bag.readProperty(QStringLiteral("Fonte"), Fonte()).value<QFont>());
}

// Saves the numeric form, which setConteudo() takes back, not the text on display. Fonte has no
// default here and is therefore stored each time.
void EDatas::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("DataSys"), m_dataSys, false);
    bag.writeProperty(QStringLiteral("Conteudo"), m_value, QString());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeProperty(QStringLiteral("Fonte"), Fonte());
}

} // namespace wd::ui
