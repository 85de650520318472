/*
 * Builds the sending window and drives one document through it, from filled labels to a result
 * code. MandaDoc stores its arguments in members, fills and fits the texts, arms a one-shot start
 * and, unless the document is annulled, shows the window modally. The timer's first tick enters
 * comunica, which picks the transport or the invoice routine; terminaEnvio then turns the outcome
 * into a hidden window or a row of buttons. Hiding hands control back to MandaDoc, which reads
 * m_resultado and the two hidden reply labels before unloading, so these must be set before
 * hide().
 */
#include "fiscal/sending/frm_enviar_doc_saft.h"

#include "fiscal/sending/comandos_envio.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/forms/timer.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace wd::fiscal {

namespace frm_enviar_doc_saft_cpp {

// Works on a copy of the form's font, so family and other traits carry over; the size is set as a
// floating-point value because 9.75 points would not survive an integer one.
QFont fonte(const QFont &base, double pontos, bool negrito)
{
    QFont f = base;
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

} // namespace frm_enviar_doc_saft_cpp

frmEnviarDocSaft_WebService::frmEnviarDocSaft_WebService() : Form(QString::fromLatin1(FormName))
{
    using frm_enviar_doc_saft_cpp::fonte;
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    // A tool window without control box: it closes itself or through its buttons.
    setWindowFlags((windowFlags() | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint & ~Qt::WindowMinMaxButtonsHint);
    setKeyPreview(true);
    setAutoFillBackground(true);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, forms::colorFromLong(0x00BDB013));
    setPalette(fundo);

    // A label as designed, never shorter than its font's line.
    auto etiqueta = [this](const char *nome, const QString &texto, const QFont &f, int x, int y, int l, int a) {
        auto *e = new QLabel(texto, this);
        e->setObjectName(QString::fromLatin1(nome));
        // Names come from database tables, so a text that looks like markup must be shown
        // literally.
        e->setTextFormat(Qt::PlainText);
        e->setFont(f);
        // The font's height is in pixels and is turned into twips before the comparison, because a
        // is in twips as well.
        forms::setGeometryTwips(*e, x, y, l, qMax(a, forms::pixelsToTwips(QFontMetrics(f).height())));
        return e;
    };
    // Buttons start hidden at 2400 twips, exactly the height of AlturaEnvio, so that window height
    // ends where the row begins. AlturaFalha, 3700, leaves room for it, as the row ends at 2400 +
    // 855 = 3255.
    auto botao = [this](const char *nome, const QString &texto, int x) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        forms::setTag(b, QStringLiteral("1"));
        forms::setGeometryTwips(*b, x, 2400, 1935, 855);
        b->setVisible(false);
        return b;
    };
    // Set before the buttons are laid out and the height is defined, since both dispoeBotoes and
    // defineAltura read it.
    m_largura = forms::twipsToPixels(Largura);
    const QFont base = font();
    Label1 = etiqueta("Label1", QStringLiteral("Documento:"), fonte(base, 12, true), 240, 200, 1575, 255);
    lblDocumento = etiqueta("lblDocumento", QStringLiteral("Tipo + Nº + Data"), fonte(base, 9.75, true), 1800, 240, 6495, 255);
    Label3 = etiqueta("Label3", QStringLiteral("Entidade:"), fonte(base, 12, true), 240, 560, 1575, 255);
    lblNomeEntidade =
        etiqueta("lblNomeEntidade", QStringLiteral("Nome da Entidade"), fonte(base, 9.75, true), 1800, 600, 6495, 255);
    // The captions as wide as their text: the values move right when this font needs it.
    const int legendas = qMax(Label1->sizeHint().width(), Label3->sizeHint().width());
    // The right edge of the values stays put and they give up width on the left. With Label1 at
    // pixel 16, a caption 110 wide and the values at 120, 16 + 110 + 4 = 130 is past 120, so the
    // values start at 130 and lose 10 pixels.
    if (Label1->x() + legendas + 4 > lblDocumento->x()) {
        const int x = Label1->x() + legendas + 4;
        const int direita = lblDocumento->x() + lblDocumento->width();
        for (QLabel *l : {Label1, Label3})
            l->resize(legendas, l->height());
        for (QLabel *l : {lblDocumento, lblNomeEntidade})
            l->setGeometry(x, l->y(), direita - x, l->height());
    }
    lblRelatorio = etiqueta("lblRelatorio", QStringLiteral("A Enviar o documento para o servidor da AT..."),
                            fonte(base, 9.75, true), 120, 1080, 8175, 1215);
    lblRelatorio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblRelatorio->setWordWrap(true);
    QPalette vermelho = lblRelatorio->palette();
    vermelho.setColor(QPalette::WindowText, forms::colorFromLong(0x000000C0));
    lblRelatorio->setPalette(vermelho);
    cmdEnviar = botao("cmdEnviar", QStringLiteral("Tentar &Novamente"), 2160);
    cmdCancelar = botao("cmdCancelar", QStringLiteral("&Cancelar o Envio"), 4200);
    cmdCancelarTodos = botao("cmdCancelarTodos", QStringLiteral("Cancelar o Envio (&Todos)"), 6240);
    // The buttons' pictures, as designed.
    gRavo().FigurasDesenhadas({{cmdEnviar, QStringLiteral("picRefresh")},
                               {cmdCancelar, QStringLiteral("picCancelar")},
                               {cmdCancelarTodos, QStringLiteral("picFechar")}});
    // Never narrower than caption and picture in this font.
    for (QPushButton *b : {cmdEnviar, cmdCancelar, cmdCancelarTodos})
        b->resize(qMax(b->width(), b->sizeHint().width()), b->height());
    // At the designed widths this reproduces the designed places: 2160, then 2160 + 1935 + 105 =
    // 4200, then 6240. Only buttons widened above shift the ones after them.
    dispoeBotoes({cmdEnviar, cmdCancelar, cmdCancelarTodos}, 2160, 105);
    // The reply's only channel to MandaDoc: hidden, below the window's edge.
    lblResposta_Cod = etiqueta("lblResposta_Cod", QString(), base, 120, 3720, 2775, 255);
    lblResposta_Cod->setAlignment(Qt::AlignCenter);
    lblResposta_Desc = etiqueta("lblResposta_Desc", QString(), base, 120, 4080, 2775, 255);
    for (QLabel *l : {lblResposta_Cod, lblResposta_Desc}) {
        l->setFrameShape(QFrame::Box);
        l->setVisible(false);
    }
    tmrEnviar = new forms::Timer(this);
    tmrEnviar->setObjectName(QStringLiteral("tmrEnviar"));
    // Ticks only once MandaDoc has filled the form.
    tmrEnviar->setEnabled(false);
    tmrEnviar->setInterval(1000);
    setTabOrder(cmdEnviar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdCancelarTodos);

    connect(tmrEnviar, &forms::Timer::timer, this, [this] { tmrEnviar_Timer(); });
    connect(cmdEnviar, &QPushButton::clicked, this, [this] { cmdEnviar_Click(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    connect(cmdCancelarTodos, &QPushButton::clicked, this, [this] { cmdCancelarTodos_Click(); });
    defineAltura(AlturaDesenho);
}

// The row from the first button's place, each next one the gap after the
// one before; a row that would pass the window's right edge moves left.
void frmEnviarDocSaft_WebService::dispoeBotoes(std::initializer_list<QPushButton *> botoes, int primeiroTwips,
                                               int intervaloTwips)
{
    // A window widened for its texts keeps the row where it was, about its centre.
    int x = forms::twipsToPixels(primeiroTwips) + (m_largura - forms::twipsToPixels(Largura)) / 2;
    for (QPushButton *b : botoes) {
        b->move(x, b->y());
        x += b->width() + forms::twipsToPixels(intervaloTwips);
    }
    // The loop adds a gap after the last button too; it is taken off to get the row's real end.
    const int fim = x - forms::twipsToPixels(intervaloTwips);
    // In twips, three buttons widened to 2300 from 2160 with gaps of 105 end at 9270; the limit is
    // 8415 - 120 = 8295, so the row moves left by 975 and starts at 1185.
    const int excesso = fim - (m_largura - forms::twipsToPixels(120));
    if (excesso <= 0)
        return;
    for (QPushButton *b : botoes)
        b->move(qMax(forms::twipsToPixels(120), b->x() - excesso), b->y());
}

// The size is fixed, so the user cannot drag the window open; the width is whatever ajustaLargura
// last settled on.
void frmEnviarDocSaft_WebService::defineAltura(int twips)
{
    setFixedSize(m_largura, forms::twipsToPixels(twips));
}

// The document's and the entity's lines whole: a long type's or entity's name
// widens the window from its designed width, as far as the screen allows.
void frmEnviarDocSaft_WebService::ajustaLargura()
{
    const int margem = forms::twipsToPixels(120);
    // Starts from the designed width, not from m_largura, so a short name can bring a widened
    // window back.
    int largura = forms::twipsToPixels(Largura);
    for (const QLabel *l : {lblDocumento, lblNomeEntidade})
        largura = qMax(largura, l->x() + l->sizeHint().width() + margem);
    // Applied last, so the screen's limit wins over both the text and the designed width.
    if (const QScreen *ecra = screen() ? screen() : QGuiApplication::primaryScreen())
        largura = qMin(largura, ecra->availableGeometry().width());
    if (largura == m_largura)
        return;
    m_largura = largura;
    for (QLabel *l : {lblDocumento, lblNomeEntidade})
        l->resize(m_largura - margem - l->x(), l->height());
    // Taking its left offset off twice keeps equal margins, so the centred text stays in the
    // middle of the window.
    lblRelatorio->resize(m_largura - 2 * lblRelatorio->x(), lblRelatorio->height());
    setFixedSize(m_largura, height());
    forms::centreOnScreen(*this);
}

void frmEnviarDocSaft_WebService::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
}

void frmEnviarDocSaft_WebService::onActivate()
{
    if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
        imagem->setZOrder(1);
}

void frmEnviarDocSaft_WebService::onDeactivate() { onActivate(); }

// The key is passed on by reference, so ControlEnter can change it; with no active control it gets
// an empty tag.
void frmEnviarDocSaft_WebService::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmEnviarDocSaft_WebService::Relatorio(const QString &strTexto)
{
    // setText merely schedules a redraw, which would wait while a send occupies this thread;
    // repaint draws it now. The events run afterwards can include clicks and timer ticks, so
    // callers must tolerate re-entry here.
    lblRelatorio->setText(strTexto);
    lblRelatorio->repaint();
    forms::doEvents();
}

qint16 frmEnviarDocSaft_WebService::MandaDoc(ado::Connection &ConnEnvio_, const QString &strEntidade_,
                                             const QString &strTipo_, const QString &strNumero_,
                                             const QString &strPData_, qint16 &intRET_Envio_Retorno_Cod,
                                             QString &strRET_Envio_Retorno_Desc, bool blnMandaVariosDocs_,
                                             bool blnEnvioDiferido_, bool blnDocumentoTransporte_,
                                             const QString &strCliFor_, bool blnDocAnulado_)
{
    m_conn = ConnEnvio_;
    m_entidade = strEntidade_;
    m_tipo = strTipo_;
    m_numero = strNumero_;
    m_data = strPData_;
    // Relies on the date beginning with a four-digit year: 20240315 gives 2024.
    m_ano = strPData_.left(4);
    m_varios = blnMandaVariosDocs_;
    m_diferido = blnEnvioDiferido_;
    m_transporte = blnDocumentoTransporte_;
    m_cliFor = strCliFor_;
    m_anulado = blnDocAnulado_;
    load();

    lblDocumento->setText(LeCampoTabela(QStringLiteral("TabTipoMov"), QStringLiteral("Descricao"),
                                        QStringLiteral("Codigo"), m_tipo, QString(), m_conn)
                          + QStringLiteral("  Nº.") + m_numero + QStringLiteral("  de ") + gEDiv().GData(m_data));
    // A value other than C or F leaves the entity label's text as it is.
    if (m_cliFor == u"C")
        lblNomeEntidade->setText(LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Descricao"),
                                               QStringLiteral("Codigo"), m_entidade, QString(), m_conn));
    else if (m_cliFor == u"F")
        lblNomeEntidade->setText(LeCampoTabela(QStringLiteral("Fornece"), QStringLiteral("Descricao"),
                                               QStringLiteral("Codigo"), m_entidade, QString(), m_conn));
    // Needs both texts in place, and must come before dispoeBotoes, which centres the row on the
    // resulting width.
    ajustaLargura();
    if (m_varios)
        dispoeBotoes({cmdEnviar, cmdCancelar, cmdCancelarTodos}, 1150, 150);
    else
        dispoeBotoes({cmdEnviar, cmdCancelar}, 2160, 105);
    for (QPushButton *b : {cmdEnviar, cmdCancelar, cmdCancelarTodos})
        b->setVisible(false);
    lblRelatorio->clear();
    // Cleared before anything is sent, so the early return below leaves the caller a zero code and
    // an empty text.
    intRET_Envio_Retorno_Cod = 0;
    strRET_Envio_Retorno_Desc.clear();
    m_resultado = 0;
    m_inicioPendente = true;
    tmrEnviar->setInterval(500);
    tmrEnviar->setEnabled(true);

    // Events run during the send may destroy the form; the guarded pointer then turns null and no
    // member may be touched any more.
    QPointer<frmEnviarDocSaft_WebService> form = this;
    // The send runs directly in this call. The timer stays enabled, but the handler has already
    // cleared m_inicioPendente, so a later tick does nothing.
    if (m_anulado) {
        tmrEnviar_Timer();
    } else {
        defineAltura(AlturaEnvio);
        showForm(forms::ShowMode::Modal);
    }
    if (!form)
        return 0;
    // Result and reply are copied out before unload(), while the form's state is still intact.
    const qint16 resultado = m_resultado;
    // An empty or non-numeric code gives 0.
    const qint32 codigo = lblResposta_Cod->text().trimmed().isEmpty() ? 0 : lblResposta_Cod->text().trimmed().toInt();
    // The reply codes fit in 16 bits; a platform's error number that does not is kept at the nearest end.
    intRET_Envio_Retorno_Cod = static_cast<qint16>(qBound<qint32>(-32768, codigo, 32767));
    strRET_Envio_Retorno_Desc = lblResposta_Desc->text();
    forms::setMousePointer(forms::MousePointer::Default);
    unload();
    forms::doEvents();
    return resultado;
}

void frmEnviarDocSaft_WebService::tmrEnviar_Timer()
{
    if (!m_inicioPendente)
        return;
    // Cleared before comunica, not after: the send lets events run, and a further tick would
    // otherwise start a second send inside the first.
    m_inicioPendente = false;
    comunica();
}

void frmEnviarDocSaft_WebService::comunica()
{
    if (m_transporte)
        EnviarGuias();
    else
        EnviarFacturas();
}

void frmEnviarDocSaft_WebService::mostraBotoes()
{
    cmdEnviar->setVisible(true);
    cmdCancelar->setVisible(true);
    cmdCancelarTodos->setVisible(m_varios);
}

// A retry calls comunica directly, since the start flag is already spent. The buttons are hidden
// before events run, so a second click cannot start an overlapping send.
void frmEnviarDocSaft_WebService::cmdEnviar_Click()
{
    m_resultado = 0;
    for (QPushButton *b : {cmdEnviar, cmdCancelar, cmdCancelarTodos})
        b->setVisible(false);
    defineAltura(AlturaEnvio);
    forms::doEvents();
    comunica();
}

void frmEnviarDocSaft_WebService::cmdCancelar_Click()
{
    // The reply labels are left alone, so MandaDoc still returns the last refusal's code and text.
    m_resultado = 0;
    hide();
}

void frmEnviarDocSaft_WebService::cmdCancelarTodos_Click()
{
    m_resultado = -1;
    hide();
}

// An accepted or deferred document closes the window by itself; an immediate failure keeps it open
// until a button is chosen.
void frmEnviarDocSaft_WebService::terminaEnvio(bool aceite, const QString &strRecusa)
{
    const QString crlf = QStringLiteral("\r\n");
    if (aceite) {
        m_resultado = 1;
        Relatorio(lblResposta_Desc->text());
        forms::doEvents();
        // The window is hidden after this call, so the outcome is still on screen during it.
        esperaEnvio(1);
        hide();
        return;
    }
    // m_resultado is still the 0 set by MandaDoc or by the retry, so the caller sees the document
    // as not accepted.
    if (m_diferido) {
        Relatorio(strRecusa.isEmpty() ? lblResposta_Desc->text() + crlf
                                      : strRecusa + crlf + lblResposta_Desc->text() + crlf);
        forms::doEvents();
        esperaEnvio(1);
        hide();
        return;
    }
    defineAltura(AlturaFalha);
    // A reply with a code or a text takes precedence; strRecusa is shown just when both are blank.
    if (!lblResposta_Cod->text().trimmed().isEmpty() || !lblResposta_Desc->text().trimmed().isEmpty())
        Relatorio(QStringLiteral("Não foi possível efectuar o Envio!") + crlf + crlf
                  + QStringLiteral("Código da Mensagem: ") + lblResposta_Cod->text() + crlf + u'('
                  + lblResposta_Desc->text() + u')');
    else
        Relatorio(QStringLiteral("Não foi possível efectuar o Envio!") + crlf + crlf + strRecusa + crlf);
    // Returns without hiding, so the modal wait in MandaDoc goes on until a click.
    mostraBotoes();
    forms::setMousePointer(forms::MousePointer::Default);
}

} // namespace wd::fiscal
