/*
 * Builds a window of on-screen keys, runs it modally and hands back the text entered. Teclado()
 * drives each use: it rebuilds the keys for the layout asked, fills the result box, blocks in the
 * modal show, then reads the box and unloads. Clicks on the keys go through press(), which edits
 * the box directly, so the text has no second copy. The buttons and the close box end the modal
 * show by hiding the form, and m_accepted tells afterwards whether OK was the way out.
 */
#include "ui/windows/frm_teclado.h"

#include "platform/forms/control_events.h"
#include "platform/forms/units.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wd::ui {

namespace frm_teclado {
namespace {

// The captions of the special keys double as their commands: buildKeys() and press() compare
// against these same strings, so a caption changed here changes both sides together.
const QString &spaceKey()
{
    static const QString text = QStringLiteral("Espaço");
    return text;
}
const QString &backKey()
{
    static const QString text = QStringLiteral("<-");
    return text;
}
const QString &shiftKey()
{
    static const QString text = QStringLiteral("Maiúsc.");
    return text;
}

} // namespace
} // namespace frm_teclado

frmTeclado::frmTeclado() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Teclado"));
    auto *layout = new QVBoxLayout(this);
    m_resultado = new QLineEdit(this);
    m_resultado->setObjectName(QStringLiteral("txtResultado"));
    layout->addWidget(m_resultado);
    m_keys = new QWidget(this);
    layout->addWidget(m_keys);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("O&K"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cmdCancelar"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setDefaultButton(ok);
    setCancelButton(cancel);
    // The flag is set before hiding, because Teclado() reads it once the modal show is over.
    wd::forms::onClick(ok, [this] {
        m_accepted = true;
        hide();
    });
    wd::forms::onClick(cancel, [this] { hide(); });
}

// Replaces the keys and their layout. Pointers got earlier from key() dangle after this call.
void frmTeclado::buildKeys(bool numeric)
{
    // A widget holds one layout, so the old one must go before the new grid can be installed.
    delete m_keys->layout();
    for (QWidget *old : m_keys->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    // The old shift key was just deleted; the numeric pad makes none, and press() relies on null
    // there.
    m_shift = nullptr;
    auto *grid = new QGridLayout(m_keys);
    const QStringList rows = numeric
        ? QStringList{QStringLiteral("789"), QStringLiteral("456"), QStringLiteral("123"), QStringLiteral("0,")}
        : QStringList{QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKLÇ"),
                      QStringLiteral("ZXCVBNM,.-")};
    int keyNumber = 0;
    // Names run on in order of creation: cmdTecla_0 to cmdTecla_11 on the numeric pad, to
    // cmdTecla_42 on the full keyboard.
    auto add = [&](const QString &text, int row, int column, int span = 1) {
        auto *b = new QPushButton(text, m_keys);
        b->setObjectName(QStringLiteral("cmdTecla_%1").arg(keyNumber++));
        // A click leaves the focus where it was, normally in the result box.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(wd::forms::twipsToPixels(600), wd::forms::twipsToPixels(500));
        grid->addWidget(b, row, column, 1, span);
        if (text == frm_teclado::shiftKey()) {
            b->setCheckable(true);
            m_shift = b;
        } else {
            connect(b, &QPushButton::clicked, this, [this, text] { press(text); });
        }
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            add(rows[r].mid(c, 1), r, c);
    // The numeric pad's fourth row has two keys, so "<-" fits in its column 2. The full keyboard
    // gets a fifth row with spans 2 + 6 + 2 over the ten columns.
    const int last = int(rows.size());
    if (numeric) {
        add(frm_teclado::backKey(), last - 1, 2);
    } else {
        add(frm_teclado::shiftKey(), last, 0, 2);
        add(frm_teclado::spaceKey(), last, 2, 6);
        add(frm_teclado::backKey(), last, 8, 2);
    }
}

void frmTeclado::press(const QString &text)
{
    if (text == frm_teclado::backKey()) {
        m_resultado->backspace();
    } else if (text == frm_teclado::spaceKey()) {
        m_resultado->insert(QStringLiteral(" "));
    } else {
        // Captions are capitals, so "Ç" writes "ç" unless shift is down; shift stays down until
        // clicked again.
        const bool upper = m_shift && m_shift->isChecked();
        m_resultado->insert(upper ? text : text.toLower());
    }
}

QPushButton *frmTeclado::key(const QString &text) const
{
    for (QPushButton *b : m_keys->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QString frmTeclado::Teclado(bool blnPassword, const QString &strDefault, bool blnApenasTecladoNumerico)
{
    load();
    m_accepted = false;
    buildKeys(blnApenasTecladoNumerico);
    m_resultado->setEchoMode(blnPassword ? QLineEdit::Password : QLineEdit::Normal);
    m_resultado->setStyleSheet(blnPassword ? QStringLiteral("lineedit-password-character: 42") : QString()); // "*"
    m_resultado->setText(strDefault);
    // Sized after the keys are rebuilt and before centring, which uses the form's own rectangle.
    adjustSize();
    if (blnApenasTecladoNumerico) {
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    showForm(wd::forms::ShowMode::Modal);
    const QString typed = m_accepted ? m_resultado->text() : strDefault;
    unload();
    return typed;
}

void frmTeclado::onQueryUnload(bool &cancel, wd::forms::UnloadMode mode)
{
    // The close box cancels: the caller gets its default back.
    if (mode == wd::forms::UnloadMode::FormControlMenu && isShownModal()) {
        // Refusing the unload leaves it to Teclado(), which goes on once the form is hidden, with
        // m_accepted still false.
        cancel = true;
        hide();
    }
}

} // namespace wd::ui
