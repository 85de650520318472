/*
 * Warns that a customer has overdue documents and lets one named user release the movement with a
 * password. Mensagem_Vencimentos_int() is the way in: it resets the shared window, fills in the
 * texts, shows it modally and returns the decision, 1 for released and 0 otherwise. The window
 * opens at a short height with the release frame cut off below. If the customer's row names a
 * user, a button grows the window and enables the frame, where the password is checked. The
 * handlers answer by setting m_decisao and hiding the form, and the caller's side unloads it
 * afterwards.
 */
#include "records/customers/frm_cliente_bloqueio_documentos_alert.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "records/records_forms.h"
#include "ui/controls/form_font.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace wd::records {

namespace frm_cliente_bloqueio {

// The window's 2,100 and 3,540 twips hold its title bar and borders: the
// client area below them is 420 twips shorter, so that informing hides the
// release frame (at 1,680) whole.
constexpr int Largura = 7695;
// Gives 1680, exactly the top of the release frame. Moving the frame means changing this height
// too.
constexpr int AlturaInforma = 2100 - 420;
// Gives 3120. The frame ends at 1680 + 1335 = 3015, which leaves 105 twips below it.
constexpr int AlturaDesbloqueia = 3540 - 420;

// A customer's column; nothing when there is no row or the read fails.
std::optional<Variant> colunaCliente(const QString &cliente, const QString &coluna)
{
    // The customer's code is quoted, but coluna goes into the statement as it is, so pass a fixed
    // column name. A row whose column is Null still returns a value, one holding Null, which
    // differs from the empty result.
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select ") + coluna + QStringLiteral(" from Clientes With (NoLock) Where Codigo=")
                    + db::sqlQuote(cliente),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof())
            return std::nullopt;
        return rs(0).Value();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The user who may release the customer's movements, or "" for nobody.
QString utilizadorDesbloqueio(const QString &cliente)
{
    // A missing row or a failed read gives the same answer as a blank column: no user, and so no
    // release is offered.
    const std::optional<Variant> v = colunaCliente(cliente, QStringLiteral("DocVencUtilizador"));
    return v ? v->toStringOrEmpty() : QString();
}

} // namespace frm_cliente_bloqueio

// Builds the controls once at fixed positions and at the full height; onLoad() cuts the window
// down afterwards. The release button starts hidden and the frame disabled, and each is opened up
// later by the method that finds a user for it.
frmClienteBloqueioDocumentos_ALERT::frmClienteBloqueioDocumentos_ALERT() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_cliente_bloqueio;
    setCaption(QStringLiteral("Controlo de Documentos Vencidos"));
    // A fixed dialog with no control box.
    setFixedDialogStyle();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setKeyPreview(true);

    m_lblMensagem1 = new QLabel(this);
    m_lblMensagem1->setObjectName(QStringLiteral("lblMensagem1"));
    m_lblMensagem1->setFont(ui::letraMsSansSerif(9.75, true));
    m_lblMensagem1->setStyleSheet(QStringLiteral("color: #FF0000; background: transparent;"));
    m_lblMensagem2 = new QLabel(this);
    m_lblMensagem2->setObjectName(QStringLiteral("lblMensagem2"));
    m_lblMensagem2->setFont(ui::letraMsSansSerif(9.75));
    m_lblMensagem2->setWordWrap(true);
    m_lblMensagem2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setFont(ui::letraMsSansSerif(8.25, true));
    m_cmdDesbloquear = new QPushButton(QString::fromUtf8("&Desbloquear Lançamento"), this);
    m_cmdDesbloquear->setObjectName(QStringLiteral("cmdDesbloquear"));
    m_cmdDesbloquear->setFont(ui::letraMsSansSerif(8.25));
    m_cmdDesbloquear->hide();

    m_fraControlo = new QGroupBox(this);
    m_fraControlo->setObjectName(QStringLiteral("fraControlo"));
    // Disabling the frame disables its children too, so Tab cannot reach the password box while it
    // lies outside the visible part. cmdDesbloquear_Click() enables it.
    m_fraControlo->setEnabled(false);
    auto *utilizador = new QLabel(QStringLiteral("Utilizador"), m_fraControlo);
    utilizador->setObjectName(QStringLiteral("Label1_0"));
    m_lblUtilizadorCodigo = new QLabel(m_fraControlo);
    m_lblUtilizadorCodigo->setObjectName(QStringLiteral("lblUtilizadorCodigo"));
    m_lblUtilizadorCodigo->setFrameShape(QFrame::Box);
    m_lblUtilizadorLogin = new QLabel(m_fraControlo);
    m_lblUtilizadorLogin->setObjectName(QStringLiteral("lblUtilizadorLogin"));
    m_lblUtilizadorLogin->setFrameShape(QFrame::Box);
    auto *password = new QLabel(QStringLiteral("Password"), m_fraControlo);
    password->setObjectName(QStringLiteral("Label1_1"));
    m_txtPassword = new QLineEdit(m_fraControlo);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_cmdConfirma = new QPushButton(QString::fromUtf8("&Confirmação"), m_fraControlo);
    m_cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    // The casts give the list a single element type; the compiler cannot deduce one from a mix of
    // label, edit and button pointers.
    for (QWidget *w : {static_cast<QWidget *>(utilizador), static_cast<QWidget *>(m_lblUtilizadorCodigo),
                       static_cast<QWidget *>(m_lblUtilizadorLogin), static_cast<QWidget *>(password),
                       static_cast<QWidget *>(m_txtPassword), static_cast<QWidget *>(m_cmdConfirma)})
        w->setFont(ui::letraMsSansSerif(8.25));
    // These are the controls that take the keyboard. onKeyPress() passes the tag of the active one
    // to ControlEnter().
    for (QWidget *w : {static_cast<QWidget *>(m_cmdOk), static_cast<QWidget *>(m_cmdDesbloquear),
                       static_cast<QWidget *>(m_txtPassword), static_cast<QWidget *>(m_cmdConfirma)})
        forms::setTag(w, QStringLiteral("1"));

    // Positions are in twips and relative to the parent, so the controls of the frame count from
    // its own corner. The button row ends at 1280 + 300 = 1580, above the cut at 1680.
    forms::setGeometryTwips(*m_lblMensagem1, 120, 120, 7455, 375);
    forms::setGeometryTwips(*m_lblMensagem2, 120, 480, 7455, 735);
    forms::setGeometryTwips(*m_cmdOk, 120, 1280, 1335, 300);
    forms::setGeometryTwips(*m_cmdDesbloquear, 1560, 1280, 6015, 300);
    forms::setGeometryTwips(*m_fraControlo, 120, 1680, 7455, 1335);
    forms::setGeometryTwips(*utilizador, 120, 240, 1335, 255);
    forms::setGeometryTwips(*m_lblUtilizadorCodigo, 1560, 240, 855, 255);
    forms::setGeometryTwips(*m_lblUtilizadorLogin, 2520, 240, 4815, 285);
    forms::setGeometryTwips(*password, 120, 600, 1335, 255);
    forms::setGeometryTwips(*m_txtPassword, 1560, 600, 5775, 285);
    forms::setGeometryTwips(*m_cmdConfirma, 1560, 960, 1335, 255);
    // The full height is needed here because onLoad() centres the window by it before shortening
    // it.
    setSizeTwips(Largura, AlturaDesbloqueia);

    m_tmrMensagem = new forms::Timer(this);
    m_tmrMensagem->setInterval(500);
    // Flips the red line every 500 ms, so a whole blink takes one second. The label keeps its
    // place when hidden, as no layout is involved.
    connect(m_tmrMensagem, &forms::Timer::timer, this,
            [this] { m_lblMensagem1->setVisible(!m_lblMensagem1->isVisible()); });
    // Ok closes without releasing. The form is hidden and not unloaded, because
    // Mensagem_Vencimentos_int() still has to read m_decisao.
    forms::onClick(m_cmdOk, [this] {
        m_decisao = 0;
        hide();
    });
    forms::onClick(m_cmdDesbloquear, [this] { cmdDesbloquear_Click(); });
    forms::onClick(m_cmdConfirma, [this] { cmdConfirma_Click(); });
}

void frmClienteBloqueioDocumentos_ALERT::onLoad()
{
    using namespace frm_cliente_bloqueio;
    setIcon(QGuiApplication::windowIcon());
    // Centred by its design size; then the release part is out of sight.
    forms::centreOnScreen(*this);
    // The top edge stays where centring put it, so the window first stands a little high, and
    // unlocking makes it grow downwards into the centred place.
    setAltura(AlturaInforma);
}

// Takes the height of the client area, without title bar and borders, and leaves the width alone.
// At 96 dpi, 1680 twips give 112 pixels and 3120 give 208.
void frmClienteBloqueioDocumentos_ALERT::setAltura(int twips)
{
    // A fixed dialog keeps its size once shown: the size is changed as a whole.
    setFixedSize(forms::twipsToPixels(frm_cliente_bloqueio::Largura), forms::twipsToPixels(twips));
}

void frmClienteBloqueioDocumentos_ALERT::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmClienteBloqueioDocumentos_ALERT::onDeactivate() { mandaImagemParaTras(); }

// Opens the release part. The user's code is read again for m_cliente and not taken from the
// earlier check, so if it has been blanked since the window opened, nothing happens.
void frmClienteBloqueioDocumentos_ALERT::cmdDesbloquear_Click()
{
    using namespace frm_cliente_bloqueio;
    const QString codigo = utilizadorDesbloqueio(m_cliente);
    if (text::isBlank(codigo))
        return;
    // Has to come before setFocus() below, since a disabled control cannot take the focus.
    m_fraControlo->setEnabled(true);
    setAltura(AlturaDesbloqueia);
    // More than display: cmdConfirma_Click() reads the code back from this label to find whose
    // password to check.
    m_lblUtilizadorCodigo->setText(codigo);
    m_lblUtilizadorLogin->setText(LeCampoTabela(QStringLiteral("Utilizador"), QStringLiteral("Login"),
                                                QStringLiteral("Codigo"), codigo, QString(), gConnEmpresa()));
    // Lets the pending resize and repaint run, so the frame is in view before the password box
    // gets the focus.
    forms::doEvents();
    m_txtPassword->setFocus();
}

// Compares the typed password with that of the user shown in the frame. A match sets the decision
// to 1 and hides the form; a mismatch shows a message and leaves the window open for another try
// or for Ok.
void frmClienteBloqueioDocumentos_ALERT::cmdConfirma_Click()
{
    // The stored password is deciphered only for the comparison, never
    // kept, shown or logged. An empty or Null one releases nothing.
    std::optional<Variant> guardada;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select Password from Utilizador With (NoLock) Where Codigo=")
                    + db::sqlQuote(m_lblUtilizadorCodigo->text()),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        // An unknown user ends the check here without a message, and the decision stays 0.
        if (rs.Eof())
            return;
        guardada = rs(0).Value();
    } catch (const std::exception &) {
        // A failed read leaves no value, so the comparison below is skipped and the user gets the
        // same message as for a mismatch.
        guardada.reset();
    }
    bool igual = false;
    if (guardada && !guardada->isNull()) {
        // Both sides are put in upper case and trimmed, so case does not count: "abc" matches
        // "Abc". The test for empty text comes first, because an empty box would otherwise equal
        // an empty stored password.
        const QString clara = text::trimSpaces(gEDiv().Decrypt(guardada->toStringOrEmpty()).toUpper());
        igual = !clara.isEmpty() && clara == text::trimSpaces(m_txtPassword->text().toUpper());
    }
    if (igual) {
        // The one place where the decision becomes 1.
        m_decisao = 1;
        hide();
        return;
    }
    forms::msgBox(QString::fromUtf8("Password Inválida!"), forms::vbCritical, QString());
    m_txtPassword->setFocus();
    forms::doEvents();
}

// Blocks until the user answers. strMensagem2 is changed for the caller as well: with "Texto" and
// a customer described as "Loja" it comes back as "Texto", a line break and "( Loja )". If the
// customer cannot be read it stays as passed.
int frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int(const QString &strMensagem1, QString &strMensagem2,
                                                                 const QString &strCliente)
{
    using namespace frm_cliente_bloqueio;
    // The same global window serves each call, so the texts, the customer and above all the
    // decision of the previous call have to be reset before it is shown.
    frmClienteBloqueioDocumentos_ALERT &w = forms::global<frmClienteBloqueioDocumentos_ALERT>();
    w.m_lblMensagem1->clear();
    w.m_lblMensagem2->clear();
    w.m_cliente = strCliente;
    w.m_decisao = 0;
    if (const std::optional<Variant> nome = colunaCliente(strCliente, QStringLiteral("Descricao")))
        strMensagem2 += QStringLiteral("\r\n( ") + nome->toStringOrEmpty() + QStringLiteral(" )");
    w.m_lblMensagem1->setText(strMensagem1);
    // The line breaks are converted in a copy for the label; the caller's string keeps its "\r\n".
    w.m_lblMensagem2->setText(QString(strMensagem2).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Set on each call, since the window may last have served a customer with a different answer.
    w.m_cmdDesbloquear->setVisible(!text::isBlank(utilizadorDesbloqueio(strCliente)));
    // Must be started before showForm(), which does not return until the form is hidden.
    w.m_tmrMensagem->setEnabled(true);
    w.showForm(forms::ShowMode::Modal);
    // Copied before unload(), so that the result does not depend on what unloading does to the
    // form.
    const int decisao = w.m_decisao;
    w.m_tmrMensagem->setEnabled(false);
    w.unload();
    return decisao;
}

} // namespace wd::records
