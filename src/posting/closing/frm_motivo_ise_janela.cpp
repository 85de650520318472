#include "posting/closing/frm_motivo_ise_janela.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "core/text/vb_text.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"
#include "posting/closing/assinatura_fecho.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"
#include "ui/controls/sel_opta.h"
#include "ui/dialogs/msg_box.h"
#include "ui/dialogs/msg_informa.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

namespace wd::posting::fecho {

namespace frm_motivo_ise_janela_cpp {

// What the desktop adds to the client area: caption and borders.
constexpr int kMotivosMolduraAltura = 405;
constexpr int kMotivosMolduraLargura = 60;
constexpr int kMotivosTopoLinha1 = 1680;
constexpr int kMotivosAlturaLinha = 400;
constexpr int kMotivosAlturaBotoes = 495;

const QString kMotivosObrigatorio = QStringLiteral(":Campo de Preenchimento Obrigatório;");
const QString kMotivosSegundaFrase =
    QStringLiteral("O preencimento do motivo de isenção do IVA é obrigatório para efeitos de SAF-T PT!");

// Runs one step of a handler whose failures only skip that step.
template <class F> void passoJanelaMotivos(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
        // skipped: the next step runs
    }
}

QFrame *molduraMotivos(QWidget *pai, const QString &nome)
{
    auto *f = new QFrame(pai);
    f->setObjectName(nome);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

QLabel *tituloMotivos(QWidget *pai, const QString &nome, const QString &texto, int esquerda, int largura,
                      Qt::Alignment alinhamento)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setAlignment(alinhamento | Qt::AlignVCenter);
    forms::setGeometryTwips(*l, esquerda, 0, largura, 255);
    return l;
}

ui::SelOpta *escolhaMotivos(QWidget *pai, const QString &nome)
{
    auto *e = new ui::SelOpta(pai);
    e->setObjectName(nome);
    // The window's own font (set before its controls), inherited: set again on
    // each list it would only build the list's popup before anyone opens it.
    forms::setTag(e, QStringLiteral("1"));
    forms::setGeometryTwips(*e, 4320, 0, 5175, 315);
    return e;
}

QPushButton *pesquisaMotivos(QWidget *pai, const QString &nome)
{
    auto *b = new QPushButton(QStringLiteral("..."), pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    // Not a tab stop: Enter goes from chooser to chooser, then to the buttons.
    b->setFocusPolicy(Qt::ClickFocus);
    forms::setGeometryTwips(*b, 9480, 0, 255, 285);
    return b;
}

// As many dashes as the label holds: the arrow reaches the chooser. Worked
// out once per font and width.
QString setaMotivos(const QLabel &l)
{
    static QHash<QPair<QString, int>, QString> feitas;
    const QPair<QString, int> chave(l.font().key(), l.width());
    if (const auto feita = feitas.constFind(chave); feita != feitas.cend())
        return *feita;
    const QString inicio = QStringLiteral("Motivo de Isenção ");
    QString seta = inicio + QString(61, u'-') + u'>';
    const QFontMetrics medida = l.fontMetrics();
    while (seta.size() > inicio.size() + 2 && medida.horizontalAdvance(seta) > l.width())
        seta.remove(inicio.size(), 1);
    feitas.insert(chave, seta);
    return seta;
}

void informaMotivos(const QString &texto, const QString &caption)
{
    frmMsgINFORMA::Informacao(texto, QStringLiteral("E"), caption, QStringLiteral("MS Sans Serif"), false, 10, false);
}

} // namespace frm_motivo_ise_janela_cpp

using namespace frm_motivo_ise_janela_cpp;

frmMotivoIseJanela::frmMotivoIseJanela(const QString &formName) : Form(formName)
{
    setCaption(QString::fromUtf16(Caption));
    setFixedDialogStyle();
    // No control box: the window is left through its buttons only.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowSystemMenuHint & ~Qt::WindowMinMaxButtonsHint);
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    constroi();
}

void frmMotivoIseJanela::constroi()
{
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QFont negrito = font();
        negrito.setBold(true);
        lblMsg->setFont(negrito);
        QPalette p = lblMsg->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
        lblMsg->setPalette(p);
    }
    forms::setGeometryTwips(*lblMsg, 120, 120, 9735, 975);

    fraCAB = molduraMotivos(this, QStringLiteral("fraCAB"));
    forms::setGeometryTwips(*fraCAB, 120, 1320, 9495, 285);
    fraCAB->setProperty("topoTwips", 1320);
    // The code's heading takes the gap to the next: the code box is narrower than the word.
    tituloMotivos(fraCAB, QStringLiteral("lblCabCodigo"), QStringLiteral("Código"), 0, 600, Qt::AlignHCenter);
    tituloMotivos(fraCAB, QStringLiteral("lblCabDescricao"), QStringLiteral("Descrição da Tabela de IVA"), 600, 3615,
                  Qt::AlignLeft);
    tituloMotivos(fraCAB, QStringLiteral("lblCabMotivo"), QStringLiteral("Motivo de Isenção"), 4320, 4815,
                  Qt::AlignHCenter);

    for (int n = 1; n <= 4; ++n) {
        const QString i = QString::number(n);
        QFrame *linha = molduraMotivos(this, QStringLiteral("fraTabIva_") + i);
        forms::setGeometryTwips(*linha, 120, 0, 9735, kMotivosAlturaLinha);
        moveTwips(linha, kMotivosTopoLinha1 + (n - 1) * 480);
        auto *codigo = new QLineEdit(linha);
        codigo->setObjectName(QStringLiteral("txtTabIva_") + i);
        codigo->setAlignment(Qt::AlignCenter);
        codigo->setEnabled(false);
        forms::setTag(codigo, QStringLiteral("1"));
        forms::setGeometryTwips(*codigo, 0, 0, 495, 315);
        auto *descricao = new QLabel(linha);
        descricao->setObjectName(QStringLiteral("lblDescTabIva_") + i);
        descricao->setTextFormat(Qt::PlainText);
        descricao->setFrameShape(QFrame::Panel);
        descricao->setFrameShadow(QFrame::Sunken);
        forms::setGeometryTwips(*descricao, 600, 0, 3615, 315);
        ui::SelOpta *motivo = escolhaMotivos(linha, QStringLiteral("eselMotivoIse_") + i);
        QPushButton *pesquisa = pesquisaMotivos(linha, QStringLiteral("cmdPesqMotivosIse_") + i);
        linha->setVisible(false);
        fraTabIva[n] = linha;
        txtTabIva[n] = codigo;
        lblDescTabIva[n] = descricao;
        eselMotivoIse[n] = motivo;
        cmdPesqMotivosIse[n] = pesquisa;
        forms::onClick(pesquisa, [this, motivo] { pesquisaMotivo(motivo); });
    }

    fraDocSemIVA = molduraMotivos(this, QStringLiteral("fraDocSemIVA"));
    forms::setGeometryTwips(*fraDocSemIVA, 120, 4560, 9855, kMotivosAlturaLinha);
    fraDocSemIVA->setProperty("topoTwips", 4560);
    {
        auto *l = new QLabel(fraDocSemIVA);
        l->setObjectName(QStringLiteral("lblDocSemIVA"));
        l->setTextFormat(Qt::PlainText);
        forms::setGeometryTwips(*l, 0, 0, 4335, 255);
        l->setText(setaMotivos(*l));
    }
    eselDocSemIVA_MotivoIse = escolhaMotivos(fraDocSemIVA, QStringLiteral("eselDocSemIVA_MotivoIse"));
    cmdPesqMotivosIse_DocSemIVA = pesquisaMotivos(fraDocSemIVA, QStringLiteral("cmdPesqMotivosIse_DocSemIVA"));
    forms::onClick(cmdPesqMotivosIse_DocSemIVA, [this] { pesquisaMotivo(eselDocSemIVA_MotivoIse); });
    fraDocSemIVA->setVisible(false);

    fraBotoes = molduraMotivos(this, QStringLiteral("fraBotoes"));
    forms::setGeometryTwips(*fraBotoes, 120, 3720, 4215, kMotivosAlturaBotoes);
    fraBotoes->setProperty("topoTwips", 3720);
    cmdGravar = new QPushButton(QStringLiteral("&Gravar"), fraBotoes);
    cmdGravar->setObjectName(QStringLiteral("cmdGravar"));
    forms::setGeometryTwips(*cmdGravar, 0, 0, 2055, kMotivosAlturaBotoes);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), fraBotoes);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    forms::setGeometryTwips(*cmdCancelar, 2160, 0, 2055, kMotivosAlturaBotoes);
    for (QPushButton *b : {cmdGravar, cmdCancelar}) {
        b->setAutoDefault(false);
        forms::setTag(b, QStringLiteral("1"));
    }
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdCancelar, [this] {
        blnCancelou = true;
        hide();
    });

    // The scratch box of the lookups, beyond the window's right edge.
    txtTempMotivoIse = new QLineEdit(this);
    txtTempMotivoIse->setObjectName(QStringLiteral("txtTempMotivoIse"));
    txtTempMotivoIse->setEnabled(false);
    forms::setGeometryTwips(*txtTempMotivoIse, LarguraTwips + 600, 0, 615, 315);

    setFixedSize(forms::twipsToPixels(LarguraTwips - kMotivosMolduraLargura),
                 forms::twipsToPixels(AlturaTwips - kMotivosMolduraAltura));
}

int frmMotivoIseJanela::alturaJanelaTwips() const { return m_alturaTwips; }

void frmMotivoIseJanela::onLoad()
{
    passoJanelaMotivos([&] { setIcon(QGuiApplication::windowIcon()); });
    passoJanelaMotivos([&] {
        // Centred at the designed size; the stacking later changes only the height.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + qMax(0, (area.width() - width()) / 2),
                 area.y() + qMax(0, (area.height() - forms::twipsToPixels(AlturaTwips - kMotivosMolduraAltura)) / 2));
        }
    });
}

void frmMotivoIseJanela::onKeyPress(int &keyAscii)
{
    passoJanelaMotivos([&] {
        QWidget *activo = activeControl();
        gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
    });
}

QString frmMotivoIseJanela::listaDosMotivos()
{
    // A closed connection, a failed read or a table without rows leave only
    // the mandatory entry.
    const ado::Connection empresa = gConnEmpresa();
    const QString lidos = empresa.State() == ado::adStateOpen
                              ? gRavo()
                                    .Lista_ESEL(QStringLiteral("Codigo"), QStringLiteral("Mencao"),
                                                QStringLiteral("TabMotivosIseIva"), empresa)
                                    .value_or(QString())
                              : QString();
    return lidos == kMotivosObrigatorio ? lidos : kMotivosObrigatorio + lidos;
}

void frmMotivoIseJanela::CarregaCombos()
{
    const QString lista = listaDosMotivos();
    for (int n = 1; n <= 4; ++n)
        eselMotivoIse[n]->setLista(lista);
    eselDocSemIVA_MotivoIse->setLista(lista);
}

void frmMotivoIseJanela::OrganizaLinhas()
{
    // Twips as designed, kept beside the pixels the screen rounds them to.
    qint16 topo = static_cast<qint16>(topoTwips(fraTabIva[1]));
    for (int n = 1; n <= 4; ++n) {
        if (!blnMostraLinha[n])
            continue;
        moveTwips(fraTabIva[n], topo);
        topo = static_cast<qint16>(topo + kMotivosAlturaLinha);
    }
    const int topoBotoes = topo + 200;
    moveTwips(fraBotoes, topoBotoes);
    m_alturaTwips = topoBotoes + kMotivosAlturaBotoes + 600;
    setFixedSize(width(), forms::twipsToPixels(m_alturaTwips - kMotivosMolduraAltura));
}

int frmMotivoIseJanela::topoTwips(const QWidget *w)
{
    const QVariant v = w->property("topoTwips");
    return v.isValid() ? v.toInt() : forms::pixelsToTwips(w->y());
}

void frmMotivoIseJanela::moveTwips(QWidget *w, int topo)
{
    w->setProperty("topoTwips", topo);
    w->move(w->x(), forms::twipsToPixels(topo));
}

void frmMotivoIseJanela::preencheLinha(int n, const QString &codigo, ado::Connection &conn)
{
    txtTabIva[n]->setText(codigo);
    lblDescTabIva[n]->setText(LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Descricao"),
                                            QStringLiteral("Codigo"), codigo, QString(), conn));
}

void frmMotivoIseJanela::mostraLinha(int n)
{
    fraTabIva[n]->setVisible(true);
    blnMostraLinha[n] = true;
}

void frmMotivoIseJanela::limpaLinhas()
{
    for (int n = 1; n <= 4; ++n) {
        fraTabIva[n]->setVisible(false);
        blnMostraLinha[n] = false;
        txtTabIva[n]->clear();
        lblDescTabIva[n]->clear();
        eselMotivoIse[n]->setChave(QString());
    }
}

void frmMotivoIseJanela::poeLinhaDocSemIva()
{
    fraCAB->setVisible(false);
    moveTwips(fraDocSemIVA, topoTwips(fraCAB));
    fraDocSemIVA->setVisible(true);
    blnDocSemIVA = true;
}

void frmMotivoIseJanela::mostraLinhasSemMotivoValido()
{
    for (int n = 1; n <= 4; ++n)
        if (!blnMostraLinha[n] && !text::isBlank(txtTabIva[n]->text())
            && text::isBlank(eselMotivoIse[n]->Chave()))
            mostraLinha(n);
}

void frmMotivoIseJanela::mostraModal()
{
    mostraLinhasSemMotivoValido();
    OrganizaLinhas();
    showForm(forms::ShowMode::Modal);
}

void frmMotivoIseJanela::informaMotivosAplicados(ado::Connection &conn)
{
    QString linhas;
    {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TabIva1MotivoIse,TabIva2MotivoIse,"
                               "TabIva3MotivoIse,TabIva4MotivoIse from ")
                    + tabelaCabecalho() + QStringLiteral(" With (NoLock)") + condicaoChave(),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            ado::Connection semLigacao;
            for (int n = 1; n <= 4; ++n) {
                const QString motivo = rs(QStringLiteral("TabIva%1MotivoIse").arg(n)).Value().toStringOrEmpty();
                if (text::isBlank(motivo))
                    continue;
                linhas += QStringLiteral("    -> ") + motivo + QStringLiteral(" - ")
                          + LeCampoTabela(QStringLiteral("TabMotivosIseIva"), QStringLiteral("Mencao"),
                                          QStringLiteral("Codigo"), motivo, QString(), semLigacao)
                          + QStringLiteral("\r\n");
            }
        }
        rs.Close();
    }
    if (!linhas.isEmpty())
        linhas = QStringLiteral("\r\nMotivos Aplicados:\r\n") + linhas;
    informaMotivos(QStringLiteral("A alteração dos motivos de isenção não é possível porque os mesmos\r\n"
                           "já foram indicados ou não existe registo de IVA ISENTO neste documento!\r\n")
                + linhas,
            QStringLiteral("Motivos de Isenção do IVA"));
}

bool frmMotivoIseJanela::taxaZero(const Variant &taxIva)
{
    return !taxIva.isNull() && taxIva.toCurrency().scaled() == 0;
}

bool frmMotivoIseJanela::taxaZeroNaTabela(const QString &codigo, ado::Connection &conn)
{
    return TextoParaValor(LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("Taxa"), QStringLiteral("Codigo"),
                                        codigo, QString(), conn),
                          QStringLiteral(","), QStringLiteral("."))
               .scaled()
           == 0;
}

QString frmMotivoIseJanela::motivoDoCodigo(const QString &codigo, ado::Connection &conn)
{
    return LeCampoTabela(QStringLiteral("TabIva"), QStringLiteral("MotivoIseIva"), QStringLiteral("Codigo"), codigo,
                         QString(), conn);
}

void frmMotivoIseJanela::pedeSlotsGuardados(const ado::Recordset &rs, ado::Connection &conn)
{
    for (int n = 1; n <= 4; ++n) {
        const QString codigo = rs(QStringLiteral("TabIva%1").arg(n)).Value().toStringOrEmpty();
        if (text::isBlank(codigo) || !taxaZero(rs(QStringLiteral("TaxIva%1").arg(n)).Value()))
            continue;
        preencheLinha(n, codigo, conn);
        const QString guardado = rs(QStringLiteral("TabIva%1MotivoIse").arg(n)).Value().toStringOrEmpty();
        if (text::isBlank(guardado)) {
            eselMotivoIse[n]->setChave(motivoDoCodigo(codigo, conn));
            mostraLinha(n);
            blnMostraForm = true;
        } else {
            eselMotivoIse[n]->setChave(guardado);
        }
    }
}

std::optional<bool> frmMotivoIseJanela::pedeDocumentoSemIva(ado::Connection &conn,
                                                            const std::array<QString *, 4> &codigos,
                                                            const std::array<QString *, 4> &motivos,
                                                            bool blnForcaAberturaFORM)
{
    fraDocSemIVA->setVisible(false);
    if (!text::isBlank(*codigos[0] + *codigos[1] + *codigos[2] + *codigos[3]))
        return std::nullopt;
    ado::Recordset rs;
    rs.Open(sqlMotivoDoTipo(strTipo), conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    const auto fecha = qScopeGuard([&rs] { rs.Close(); });
    if (rs.Eof()) {
        eselDocSemIVA_MotivoIse->setChave(QString());
        for (int n = 1; n <= 4; ++n)
            eselMotivoIse[n]->setChave(QString());
        return false;
    }
    limpaLinhas();
    for (QString *m : motivos)
        m->clear();
    poeLinhaDocSemIva();
    *motivos[0] = rs(QStringLiteral("MotivoIseIVA")).Value().toStringOrEmpty();
    eselDocSemIVA_MotivoIse->setChave(*motivos[0]);
    return text::isBlank(*motivos[0]) || blnForcaAberturaFORM;
}

void frmMotivoIseJanela::pedeLinhasDosSlots(ado::Connection &conn, const std::array<QString *, 4> &codigos,
                                            const std::array<QString *, 4> &motivos)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4,TaxIva1,TaxIva2,TaxIva3,TaxIva4,TabIva1MotivoIse,"
                           "TabIva2MotivoIse,TabIva3MotivoIse,TabIva4MotivoIse from ")
                + tabelaCabecalho() + QStringLiteral(" With (NoLock)") + condicaoChave(),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (rs.Eof()) {
        // Being written: the caller's codes, the VAT table's rates and defaults.
        for (int n = 1; n <= 4; ++n) {
            const QString codigo = *codigos[n - 1];
            if (text::isBlank(codigo) || !taxaZeroNaTabela(codigo, conn))
                continue;
            preencheLinha(n, codigo, conn);
            *motivos[n - 1] = motivoDoCodigo(codigo, conn);
            if (text::isBlank(*motivos[n - 1]))
                mostraLinha(n);
            else
                eselMotivoIse[n]->setChave(*motivos[n - 1]);
        }
        if (blnMostraLinha[1] || blnMostraLinha[2] || blnMostraLinha[3] || blnMostraLinha[4]) {
            blnMostraForm = true;
            cmdGravar->setText(QStringLiteral("&Continuar"));
            cmdCancelar->setVisible(false);
        }
    } else {
        blnDocumentoGravado = true;
        pedeSlotsGuardados(rs, conn);
        for (int n = 1; n <= 4; ++n)
            *codigos[n - 1] = txtTabIva[n]->text();
    }
    rs.Close();
}

QString frmMotivoIseJanela::tabelaCabecalho(const QString &cliFor)
{
    return cliFor == QLatin1String("F") ? QStringLiteral("MovFornece") : QStringLiteral("MovCliente");
}

QString frmMotivoIseJanela::condicaoChave(const QString &tipo, const QString &numero, const QString &ano)
{
    return QStringLiteral(" where Tipo=") + db::sqlQuote(tipo) + QStringLiteral(" and Numero=")
           + db::sqlQuote(numero) + QStringLiteral(" and Ano=") + db::sqlQuote(ano);
}

QString frmMotivoIseJanela::sqlMotivoDoTipo(const QString &tipo)
{
    return QStringLiteral("Select MotivoIseIVA from TabTipoMov With (NoLock) where Codigo=") + db::sqlQuote(tipo)
           + QStringLiteral(" and TipoMovClassifica<>'@@@' and TipoMovClassifica<>''");
}

std::array<QString, 4> frmMotivoIseJanela::motivosEscolhidos() const
{
    std::array<QString, 4> out;
    if (blnDocSemIVA) {
        out[0] = eselDocSemIVA_MotivoIse->Chave();
        return out;
    }
    for (int n = 1; n <= 4; ++n)
        out[n - 1] = eselMotivoIse[n]->Chave();
    return out;
}

QString frmMotivoIseJanela::textoDocumentoGravado()
{
    return QStringLiteral("Aqui é possível alterar os motivos de isenção do IVA para documentos em que os mesmos "
                          "sejam inexistentes.\r\n\r\nPara que este processo seja evitado, deve preencher os motivos "
                          "de isenção na Tabela do IVA ou no Tipo de Movimento.");
}

QString frmMotivoIseJanela::textoDocumentoPorGravar()
{
    return QStringLiteral("Esta janela é apresentada por terem sido lançados IVAS com taxa a zero sem que tenha sido "
                          "indicado o motivo de isenção do IVA.\r\n\r\nPara evitar este diálogo, preencha os motivos "
                          "de isenção do IVA na respetiva Tabela de IVA ou no Tipo de Movimento.");
}

QString frmMotivoIseJanela::textoDepoisFecho()
{
    return QStringLiteral("Aqui é possível alterar os motivos de isenção do IVA para documentos em que os mesmos "
                          "sejam inexistentes.\r\n\r\nPara que este processo seja evitado, deve preencher os motivos "
                          "de isenção na Tabela do IVA.");
}

void frmMotivoIseJanela::pesquisaMotivo(ui::SelOpta *escolhaMotivo)
{
    passoJanelaMotivos([&] { txtTempMotivoIse->clear(); });
    passoJanelaMotivos([&] { lookups::gPesquisaTabelas().MotivosIseIva(txtTempMotivoIse, nullptr, true, QString(), QString()); });
    passoJanelaMotivos([&] {
        if (!text::isBlank(txtTempMotivoIse->text()))
            escolhaMotivo->setChave(txtTempMotivoIse->text());
    });
    passoJanelaMotivos([&] { escolhaMotivo->SetFocus(); });
}

void frmMotivoIseJanela::cmdGravar_Click()
{
    for (int n = 1; n <= 4; ++n) {
        if (text::isBlank(txtTabIva[n]->text()) || !text::isBlank(eselMotivoIse[n]->Chave()))
            continue;
        informaMotivos(QStringLiteral("Não preencheu pelo menos um dos motivos de isenção do documento.\r") + kMotivosSegundaFrase,
                QStringLiteral("Atenção:"));
        eselMotivoIse[n]->SetFocus();
        return;
    }
    if (blnDocSemIVA && text::isBlank(eselDocSemIVA_MotivoIse->Chave())) {
        informaMotivos(QStringLiteral("Não preencheu o motivo de isenção do documento.\r") + kMotivosSegundaFrase,
                QStringLiteral("Atenção:"));
        eselDocSemIVA_MotivoIse->SetFocus();
        return;
    }
    if (blnDocumentoGravado) {
        if (!blnDepoisFechoDoc
            && frmMsgBox::Mensagem_int(QStringLiteral("Alteração dos motivos de isenção do documento.\r\nNote que, "
                                                      "após a primeira alteração, não é possível voltar a alterar os "
                                                      "motivos de isenção do IVA no documento!"),
                                       1, QStringLiteral("Continuar"), QStringLiteral("Cancelar"), false, QString())
                   != 1)
            return;
        if (!gravaMotivos())
            return;
    }
    hide();
}

// One transaction: a failure between the reasons and a control value would
// leave a document that the print gate refuses.
bool frmMotivoIseJanela::gravaMotivos()
{
    try {
        ado::Connection conn = gConnEmpresa();
        TransaccaoEmpresa transaccao(conn);
        const QString tabela = tabelaCabecalho();
        const bool cabecalho = gravaLinha(tabela);
        const bool copia = gravaLinha(QStringLiteral("LOG_") + tabela);
        // A control value that cannot be made fails the save, which then
        // keeps neither row.
        if (cabecalho)
            GravaControloDocumentoFechoOuErro(conn, strTipo, strNumero, strAno, false);
        if (copia)
            GravaControloDocumentoFechoOuErro(conn, strTipo, strNumero, strAno, true);
        transaccao.commit();
        return true;
    } catch (const std::exception &e) {
        // The reporter rolls the transaction back; the choices stay on screen.
        Erros(e, windowTitle(), QStringLiteral("Gravar"));
        return false;
    }
}

bool frmMotivoIseJanela::gravaLinha(const QString &tabela)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select TabIva1, TabIva1MotivoIse, TabIva2, TabIva2MotivoIse, TabIva3, TabIva3MotivoIse, "
                           "TabIva4, TabIva4MotivoIse from ")
                + tabela + condicaoChave() + u' ',
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs.Eof()) {
        rs.Close();
        return false;
    }
    bool mudou = false;
    for (int n = 1; n <= 4; ++n) {
        const QString codigo = txtTabIva[n]->text();
        // A row not asked holds the stored reason of its slot: written, it
        // would replace the reason just chosen for another slot of its code.
        if (text::isBlank(codigo) || !blnMostraLinha[n])
            continue;
        for (int j = 1; j <= 4; ++j) {
            const Variant codigoColuna = rs(QStringLiteral("TabIva%1").arg(j)).Value();
            if (codigoColuna.isNull() || codigoColuna.toStringOrEmpty() != codigo)
                continue;
            rs(QStringLiteral("TabIva%1MotivoIse").arg(j)).setValue(eselMotivoIse[n]->Chave());
            mudou = true;
        }
    }
    for (int j = 1; j <= 4; ++j) {
        const QString coluna = QStringLiteral("TabIva%1MotivoIse").arg(j);
        if (rs(coluna).Value().isNull())
            rs(coluna).setValue(QString());
    }
    if (forms::visibleOf(fraDocSemIVA) && blnDocSemIVA) {
        rs(QStringLiteral("TabIva1MotivoIse")).setValue(eselDocSemIVA_MotivoIse->Chave());
        mudou = true;
    }
    rs.Update();
    rs.Close();
    return mudou;
}

} // namespace wd::posting::fecho
