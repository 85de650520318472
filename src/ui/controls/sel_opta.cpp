/*
 * Shows descriptions in a combo box while code works with the matching keys. setLista() fills
 * m_keys, m_descriptions and the combo's rows together, so one index serves all three. Choices
 * made by code go through choose(), and those made by the user arrive through the combo's index
 * signal; both end in Change. Typed characters are offered to KeyPress slots first, which may
 * replace or cancel them.
 */
#include "ui/controls/sel_opta.h"

#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "ui/controls/option_list.h"
#include "ui/controls/property_bag.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>

namespace wd::ui {

SelOpta::SelOpta(QWidget *parent) : QWidget(parent), m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("Combo1"));
    m_combo->setEditable(false);
    setFocusProxy(m_combo);
    setFocusPolicy(Qt::StrongFocus);
    m_combo->installEventFilter(this);
    // Index -1 means that nothing is chosen and is not reported as a change.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Q_EMIT Change();
    });
    forms::resizeTwips(*this, 2175, 315);
}

void SelOpta::setLista(const QString &list)
{
    m_lista = list;
    if (list.isEmpty())
        return;
    m_keys.clear();
    m_descriptions.clear();
    // Set before parsing, so a list that yields no entry still counts as loaded and setChave()
    // then raises 380 instead of 9.
    m_loaded = true;
    {
        const QSignalBlocker quiet(m_combo);
        m_combo->clear();
    }
    QList<OptionEntry> entries;
    // Whatever was read before a faulty entry stays loaded.
    auto load = [this, &entries] {
        // An empty combo makes its first added row current by itself. The blocker hides that and
        // the -1 below undoes it, so choose(0) is a real change and emits Change once.
        const QSignalBlocker quiet(m_combo);
        for (const OptionEntry &e : entries) {
            m_keys << e.key;
            m_descriptions << e.description;
            m_combo->addItem(e.description);
        }
        m_combo->setCurrentIndex(-1);
    };
    // "A:x;B;" fails at "B" with "A:x" already in entries: that row is loaded, none is chosen, and
    // the error goes on to the caller.
    try {
        parseOptionList(list, entries);
    } catch (const RtError &) {
        load();
        throw;
    }
    load();
    choose(0);
}

void SelOpta::choose(int index)
{
    if (index < 0 || index >= m_combo->count())
        throw RtError::standard(380, QStringLiteral("SelOpta"));
    // setCurrentIndex() is silent when the index stays the same, so Change is emitted by hand;
    // either way a valid call reports once.
    if (m_combo->currentIndex() == index)
        Q_EMIT Change();
    else
        m_combo->setCurrentIndex(index);
}

QString SelOpta::Chave() const
{
    const int i = m_combo->currentIndex();
    return i >= 0 && i < m_keys.size() ? m_keys.at(i) : QString();
}

// Found is cleared first, so it stays false after an error or the fall back to the first entry. On
// a match it is set before choose(), so a Change slot already sees it. With keys "A" and "b", the
// text "B" chooses index 1.
void SelOpta::setChave(const QString &key)
{
    m_found = false;
    if (!m_loaded)
        throw RtError::standard(9, QStringLiteral("SelOpta"));
    const QString wanted = key.toUpper();
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).toUpper() == wanted) {
            m_found = true;
            choose(i);
            return;
        }
    }
    choose(0);
}

QFont SelOpta::Fonte() const
{
    return m_combo->font();
}

void SelOpta::setFonte(const QFont &font)
{
    m_combo->setFont(font);
    // The combo's preferred height depends on its font, so the control's height has to follow.
    resize(width(), m_combo->sizeHint().height());
}

qint32 SelOpta::BackColor() const
{
    return static_cast<qint32>(forms::colorToLong(m_combo->palette().color(QPalette::Base)));
}

void SelOpta::setBackColor(qint32 bgr)
{
    QPalette p = m_combo->palette();
    p.setColor(QPalette::Base, forms::colorFromLong(static_cast<quint32>(bgr)));
    // Some styles paint a combo that is not editable with the button role, so both roles get the
    // colour; BackColor() reads Base.
    p.setColor(QPalette::Button, forms::colorFromLong(static_cast<quint32>(bgr)));
    m_combo->setPalette(p);
}

void SelOpta::SetFocus()
{
    m_combo->setFocus(Qt::OtherFocusReason);
}

bool SelOpta::eventFilter(QObject *watched, QEvent *event)
{
    // The replacement key sent below passes through this filter again; the flag lets it by without
    // a second KeyPress.
    static bool resending = false;
    if (watched == m_combo && event->type() == QEvent::KeyPress && !resending) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (!typed.isEmpty()) {
            int keyAscii = typed.at(0).unicode();
            const int before = keyAscii;
            Q_EMIT KeyPress(keyAscii);
            // A slot that sets the code to 0 cancels the key.
            if (keyAscii == 0)
                return true;
            if (keyAscii != before) {
                // If a slot turns "a" (97) into "A" (65), the combo receives a new event with the
                // text "A" and the original key code and modifiers, and the first event is
                // swallowed.
                QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), QString(QChar(keyAscii)));
                resending = true;
                QCoreApplication::sendEvent(m_combo, &changed);
                resending = false;
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SelOpta::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_combo->setGeometry(0, 0, width(), m_combo->sizeHint().height());
    // The combo dictates the height, so a different one is turned back; the nested resize ends
    // once the two agree.
    if (height() != m_combo->height())
        resize(width(), m_combo->height());
}

void SelOpta::readProperties(const PropertyBag &bag)
{
    setLista(bag.readProperty(QStringLiteral("Lista"), QString()).toString());
    setEnabledState(bag.readProperty(QStringLiteral("Enabled"), true).toBool());
    setFonte(bag.readProperty(QStringLiteral("Fonte"), Fonte()).value<QFont>());
}

// The chosen key is not saved; loading Lista chooses the first entry again.
void SelOpta::writeProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Lista"), m_lista, QString());
    bag.writeProperty(QStringLiteral("Fonte"), Fonte());
    bag.writeProperty(QStringLiteral("Enabled"), Enabled(), true);
}

} // namespace wd::ui
