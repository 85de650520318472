/*
 * Lets the user pick a company from the databases of the configured servers and enters it. Loading
 * restores the last sort order and filters and fills the list through cmdFiltrar_Click, which runs
 * again after the server settings change. OK copies the chosen row into the session globals, runs
 * the updates, opens the company connection, and checks conversion and version before it closes
 * the window and opens the login. A refusal closes that connection and gives the window back to
 * the user. The flow to and from other screens goes through the functions held in fluxoSessao().
 */
#include "session/chooser/frm_sel_empresa.h"

#include "core/ciphers/cipher_keys.h"
#include "core/ciphers/encripta.h"
#include "core/connections/connection_texts.h"
#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/progress_bar.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/config_file.h"
#include "platform/settings/settings_store.h"
#include "rules/ravo/ravo.h"
#include "session/companies/empresa_validacoes.h"
#include "session/servers/frm_sel_empresas_validacao.h"
#include "session/servers/lista_servidores.h"
#include "startup/main/session_context.h"
#include "startup/version/verifica_versao.h"
#include "ui/controls/control_clock.h"
#include "ui/controls/form_font.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace wd::session {

namespace frm_sel_empresa {
namespace {

// onUnload writes these keys and onLoad reads them back, so a renamed key loses the user's stored
// choice and falls back to the default.
const QString kSeccao = QStringLiteral("Config");
const QString kSortKey = QStringLiteral("ME_Empresas_SortKey");
const QString kSortOrder = QStringLiteral("ME_Empresas_SortOrder");
const QString kAno = QStringLiteral("ME_Ano");
const QString kEmpresa = QStringLiteral("ME_Empresa");
const QString kAccao = QStringLiteral("Seleccionar a Empresa");

// What the desktop adds to the client area (caption and borders), so that
// the window's heights read as the window's and the update picture below
// the buttons stays out of view until the window grows.
constexpr int kMolduraTwips = 435;
// A window height, frame included: it leaves 4995 - 435 = 4560 twips for the client area.
constexpr int kAlturaMinimaTwips = 4995;

QString definicao(const QString &chave, const QString &omissao)
{
    return settings::getSetting(appName(), kSeccao, chave, omissao);
}

// The company commands belong to the suite's back-office program; under this
// program's name only the configuration file shows them (tests, administrators).
bool mostraComandosEmpresas()
{
    // Only the program name is turned to upper case, so the constant it is compared with must be
    // in upper case already.
    if (appName().toUpper() == QLatin1String(ProgramaComandosEmpresas))
        return true;
    // A missing entry counts as an empty text and leaves the commands hidden; only "1", with or
    // without blanks around it, shows them.
    return settings::configValue(cipherkeys::configFilePath(), QLatin1String(SeccaoComandosEmpresas),
                                 QLatin1String(ChaveComandosEmpresas))
               .value_or(QString())
               .trimmed()
           == QLatin1String("1");
}

} // namespace
} // namespace frm_sel_empresa

// Builds the menu, the controls and their connections without reading any settings or servers; the
// contents arrive in onLoad.
FrmSelEmpresa::FrmSelEmpresa() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_sel_empresa;
    using wd::forms::setGeometryTwips;
    setCaption(QStringLiteral("Selecção de Empresas"));
    setFixedDialogStyle();
    // No control box: the window closes through "&Fechar" only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mnuMenu"));
    // The bar has to stay inside the window even on a desktop with a global menu, because
    // resizeEvent places the controls below it by its height.
    m_menu->setNativeMenuBar(false);
    QMenu *utilitarios = m_menu->addMenu(QStringLiteral("Utilitários"));
    utilitarios->setObjectName(QStringLiteral("mnuUtilitarios"));
    auto accao = [&](const char *nome, const QString &texto) {
        QAction *a = utilitarios->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    m_mnuConfigServer = accao("mnuConfigServer", QStringLiteral("Configurações de Acessos SQL"));
    m_mnuREABRIR = accao("mnuREABRIR", QStringLiteral("REABRIR a Empresa Seleccionada"));
    m_mnuIMPORTAR = accao("mnuIMPORTAR", QStringLiteral("IMPORTAR Dados do Servidor"));
    m_mnuDESACTIVAR = accao("mnuDESACTIVAR", QStringLiteral("DESACTIVAR a Empresa Seleccionada"));

    // The controls stand below the menu bar, in twips from its bottom.
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("areaJanela"));
    m_lvwEmpresas = new forms::ListView(m_area);
    m_lvwEmpresas->setObjectName(QStringLiteral("lvwEmpresas"));
    m_txtPescaNomeEmpresa = new QLineEdit(m_area);
    m_txtPescaNomeEmpresa->setObjectName(QStringLiteral("txtPescaNomeEmpresa"));
    m_txtPescaNomeEmpresa->setFont(ui::letraMsSansSerif(8.25, true));
    m_txtPescaNomeEmpresa->setToolTip(QStringLiteral("Pesquisar por nome das Empresas"));
    m_txtAno = new QLineEdit(m_area);
    m_txtAno->setObjectName(QStringLiteral("txtAno"));
    m_txtAno->setFont(ui::letraMsSansSerif(8.25, true));
    m_txtAno->setAlignment(Qt::AlignCenter);
    m_txtAno->setMaxLength(4);
    m_txtAno->setToolTip(QStringLiteral("Pesquisar por Ano das Empresas"));
    m_cmdFiltrar = new QPushButton(QStringLiteral("&P"), m_area);
    m_cmdFiltrar->setObjectName(QStringLiteral("cmdFiltrar"));
    m_cmdOK = new QPushButton(QStringLiteral("O&K"), m_area);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setFont(ui::letraMsSansSerif(9.75, true));
    m_cmdCancel = new QPushButton(QStringLiteral("&Fechar"), m_area);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFont(ui::letraMsSansSerif(9.75, true));
    m_pgBar = new forms::ProgressBar(m_area);
    m_pgBar->setObjectName(QStringLiteral("pgBar"));
    m_pgBar->hide();
    m_lblStatuss = new QLabel(m_area);
    m_lblStatuss->setObjectName(QStringLiteral("lblStatuss"));
    m_lblStatuss->setAttribute(Qt::WA_TranslucentBackground);
    m_imgActualizacoes = new QLabel(m_area);
    m_imgActualizacoes->setObjectName(QStringLiteral("imgActualizacoes"));
    m_imgActualizacoes->setFrameShape(QFrame::Box);
    m_imgActualizacoes->hide();
    m_lblVersao = new QLabel(m_area);
    m_lblVersao->setObjectName(QStringLiteral("lblVersao"));
    m_lblVersao->setAlignment(Qt::AlignCenter);
    m_lblVersao->setAttribute(Qt::WA_TranslucentBackground);
    m_lblVersao->setStyleSheet(QStringLiteral("color: #E0E0E0;"));

    setGeometryTwips(*m_lvwEmpresas, 120, 0, 6855, 3255);
    setGeometryTwips(*m_txtPescaNomeEmpresa, 120, 3360, 5655, 285);
    setGeometryTwips(*m_txtAno, 5880, 3360, 735, 285);
    setGeometryTwips(*m_cmdFiltrar, 6600, 3360, 375, 285);
    setGeometryTwips(*m_cmdOK, 120, 3840, 1380, 390);
    setGeometryTwips(*m_cmdCancel, 5520, 3840, 1450, 390);
    setGeometryTwips(*m_pgBar, 1560, 3840, 3855, 345);
    // The status text has the same left, top and width as the progress bar. It is created later
    // and so lies above it, and its translucent background lets the bar show through.
    setGeometryTwips(*m_lblStatuss, 1560, 3840, 3855, 375);
    setGeometryTwips(*m_imgActualizacoes, 120, 4320, 6870, 1335);
    // The version text lies on the lower part of the update picture, which runs from 4320 to 5655
    // twips, so it has to be above the picture in the stacking order.
    setGeometryTwips(*m_lblVersao, 1800, 5280, 4815, 255);
    m_lblVersao->raise();
    setCancelButton(m_cmdCancel);
    // Of the window height of 4380 twips, 435 are the frame, which leaves a client area of 3945.
    setSizeTwips(7110, 4380 - kMolduraTwips);

    forms::onClick(m_cmdFiltrar, [this] { cmdFiltrar_Click(); });
    forms::onClick(m_cmdOK, [this] { cmdOK_Click(); });
    forms::onClick(m_cmdCancel, [this] { cmdCancel_Click(); });
    forms::onGotFocus(m_txtAno, [this] { gEDiv().Sel(m_txtAno); });
    forms::onKeyPress(m_lvwEmpresas, [this](int &key) { teclaNaLista(key); });
    connect(m_lvwEmpresas, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*m_lvwEmpresas, coluna, false); });
    connect(m_lvwEmpresas, &forms::ListView::dblClick, this, [this] { cmdOK_Click(); });
    connect(m_mnuConfigServer, &QAction::triggered, this, [this] { mnuConfigServer_Click(); });
    // The command is looked up through the member pointer at each click and not when connecting,
    // so a function installed in fluxoSessao() after this window was built still takes effect. An
    // empty one makes the click do nothing.
    auto comando = [this](QAction *a, std::function<void(JanelaEmpresas &)> FluxoSessao::*membro) {
        connect(a, &QAction::triggered, this, [this, membro] {
            if (const auto &f = fluxoSessao().*membro)
                f(*this);
        });
    };
    comando(m_mnuREABRIR, &FluxoSessao::mnuREABRIR);
    comando(m_mnuIMPORTAR, &FluxoSessao::mnuIMPORTAR);
    comando(m_mnuDESACTIVAR, &FluxoSessao::mnuDESACTIVAR);
}

// Counterpart of setAlturaJanelaTwips: both count the frame allowance, so heights read here can be
// compared with and added to window heights. The conversion to whole pixels can shift a value
// slightly.
int FrmSelEmpresa::alturaJanelaTwips() const
{
    return heightTwips() + frm_sel_empresa::kMolduraTwips;
}

void FrmSelEmpresa::setAlturaJanelaTwips(int twips)
{
    // setFixedSize sets the minimum and maximum together, so the user cannot drag the window to
    // another height; the current width is kept.
    setFixedSize(width(), forms::twipsToPixels(twips - frm_sel_empresa::kMolduraTwips));
}

void FrmSelEmpresa::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    // The menu bar is placed by hand and its preferred height decides where the control area
    // starts, so the positions set in the constructor hold for any menu font. The lower bound of 0
    // covers a window shorter than the bar.
    const int barra = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, width(), barra);
    m_area->setGeometry(0, barra, width(), std::max(0, height() - barra));
}

// The order matters: the columns must exist before a sort column is set, and both filter boxes
// must hold their stored texts before cmdFiltrar_Click reads them.
void FrmSelEmpresa::onLoad()
{
    using namespace frm_sel_empresa;
    forms::centreOnScreen(*this);
    gRavo().Cria_lvwLISTA(*m_lvwEmpresas, QString::fromUtf8(ColunasListaEmpresas));
    m_lvwEmpresas->setSorted(true);
    m_lvwEmpresas->setGridLines(false);
    // A stored column the list does not have sorts by name, as a first start does.
    int coluna = static_cast<int>(rt::val(definicao(kSortKey, QStringLiteral("1"))));
    if (coluna < ColunaEmpresaCodigo || coluna > ColunaEmpresaTamanho)
        coluna = ColunaEmpresaNome;
    m_lvwEmpresas->setSortKey(coluna);
    // Only a stored 1 sorts downwards; any other value sorts upwards.
    m_lvwEmpresas->setSortOrder(rt::val(definicao(kSortOrder, QStringLiteral("0"))) == 1 ? Qt::DescendingOrder
                                                                                           : Qt::AscendingOrder);
    // Without a stored year the list starts on the current one, while the name filter starts
    // empty.
    m_txtAno->setText(definicao(kAno, QString::number(ui::controlsToday().year())));
    m_txtPescaNomeEmpresa->setText(definicao(kEmpresa, QString()));
    forms::doEvents();
    cmdFiltrar_Click();

    // The company commands show where they belong, and when they are part of the program.
    const bool comandos = mostraComandosEmpresas();
    // A command needs both conditions: the program or configuration must allow it, and its
    // function must be installed. Otherwise the entry would be visible and do nothing.
    m_mnuREABRIR->setVisible(comandos && bool(fluxoSessao().mnuREABRIR));
    m_mnuIMPORTAR->setVisible(comandos && bool(fluxoSessao().mnuIMPORTAR));
    m_mnuDESACTIVAR->setVisible(comandos && bool(fluxoSessao().mnuDESACTIVAR));

    bool existe = false, obrigatoria = false, descarregada = false;
    QString versao;
    startup::VerificaNovaVersao(existe, obrigatoria, descarregada, versao);
    // The available version is shown as its first character, a dot and its last three: "5012" and
    // "5.012" both appear as 5.012. An empty version leaves just the dot between the brackets.
    m_lblVersao->setText(QStringLiteral("Versão Actual [") + QString::number(appVersionMajor()) + QLatin1Char('.')
                         + QString::number(appVersionRevision()) + QStringLiteral("]    Versão já disponível na Internet [")
                         + versao.left(1) + QLatin1Char('.') + versao.right(3) + QLatin1Char(']'));
    // The window grows by the picture's 1335 twips and a margin of 30, from 4380 to about 5745.
    // That is above the minimum in onActivate, which then leaves the height alone.
    if (existe) {
        m_imgActualizacoes->show();
        setAlturaJanelaTwips(alturaJanelaTwips() + 1335 + 30);
    }
}

void FrmSelEmpresa::onActivate()
{
    // Only raises the height, so repeated activations do not shrink a window that was enlarged for
    // the update picture.
    if (alturaJanelaTwips() < frm_sel_empresa::kAlturaMinimaTwips)
        setAlturaJanelaTwips(frm_sel_empresa::kAlturaMinimaTwips);
}

void FrmSelEmpresa::onUnload(bool &cancel)
{
    using namespace frm_sel_empresa;
    Q_UNUSED(cancel)
    settings::saveSetting(appName(), kSeccao, kSortKey, QString::number(m_lvwEmpresas->sortKey()));
    // Stored as the "1" or "0" that onLoad tests for.
    settings::saveSetting(appName(), kSeccao, kSortOrder,
                          m_lvwEmpresas->sortOrder() == Qt::DescendingOrder ? QStringLiteral("1") : QStringLiteral("0"));
    // Both filter texts are saved as they stand in the boxes, even if the list was not filtered
    // again after the last change.
    settings::saveSetting(appName(), kSeccao, kAno, m_txtAno->text());
    settings::saveSetting(appName(), kSeccao, kEmpresa, m_txtPescaNomeEmpresa->text());
}

// Reads the server list and loads the companies of each server that match the year and name boxes.
// A second pass happens only when the first finds no servers and the import from the old company
// file brings some in: with three imported, the second pass reads those three and the loop ends.
void FrmSelEmpresa::cmdFiltrar_Click()
{
    for (int vez = 0; vez < 2; ++vez) {
        // Cleared once per pass, ahead of the loop over the servers, so that rows from an earlier
        // filter do not remain.
        m_lvwEmpresas->clearItems();
        forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        QList<EntradaServidor> entradas = leListaServidores(LimiteSelecaoEmpresas);
        for (EntradaServidor &e : entradas) {
            gEmpresa_Validacoes().Carregar_Empresas_LVW(*m_lvwEmpresas, e.servidor, e.login, e.password,
                                                        e.tipoAutenticacao, m_txtAno->text(),
                                                        m_txtPescaNomeEmpresa->text(),
                                                        QString::fromLatin1(PrefixoBasesDados));
        }
        // An empty list is filled once from the old company file.
        if (!entradas.isEmpty() || vez > 0
            || preencheListaServidoresDeEmpresasMdb(pastaEmpresasDaLinhaDeComandos(QCoreApplication::arguments().mid(1))) <= 0)
            break;
    }
    // The columns' widths are the least they get: a longer server name or header widens its column.
    m_lvwEmpresas->growColumnsToContents();
    forms::setMousePointer(forms::MousePointer::Default);
    forms::doEvents();
    // With the focus on the list, Enter opens the selected company and a typed character starts a
    // name search, both through teclaNaLista. An empty list does not take the focus.
    if (m_lvwEmpresas->itemCount() > 0)
        m_lvwEmpresas->setFocus(Qt::OtherFocusReason);
}

void FrmSelEmpresa::mostraEstado(const QString &texto)
{
    m_lblStatuss->setText(texto);
    // repaint draws at once, whereas update would wait for the event loop, which a long operation
    // calling this keeps from running.
    m_lblStatuss->repaint();
}

bool FrmSelEmpresa::ExecutaSQL(ado::Connection &conn, const QString &sql)
{
    return ExecutaInstrucao(conn, sql);
}

// Enter acts as OK. Escape and the other control characters pass on unchanged. Any other character
// replaces the whole name filter and moves the focus there, so that the user can go on typing; the
// list itself is not filtered until cmdFiltrar_Click runs.
void FrmSelEmpresa::teclaNaLista(int &keyAscii)
{
    if (keyAscii == forms::vbKeyReturn) {
        keyAscii = 0;
        cmdOK_Click();
        return;
    }
    if (keyAscii == forms::vbKeyEscape || keyAscii < 32)
        return;
    m_txtPescaNomeEmpresa->setText(QString(QChar(keyAscii)));
    // The cursor goes after the typed character, so the next one follows it. For a blank the
    // trimmed length is 0 and the cursor stays in front of it.
    m_txtPescaNomeEmpresa->setCursorPosition(static_cast<int>(m_txtPescaNomeEmpresa->text().trimmed().size()));
    m_txtPescaNomeEmpresa->setFocus(Qt::OtherFocusReason);
    // A key set to 0 counts as handled, so the list does not act on it as well.
    keyAscii = 0;
}

// The session connection is not left on a company the user could not enter.
void FrmSelEmpresa::fechaEmpresaRecusada()
{
    gRavo().Fecha_Conneccao(gConnEmpresa());
}

// Undoes the three things cmdOK_Click sets on starting: the busy flag, the disabled window and the
// hourglass. Each refusal or error exit has to call it, or the window stays unusable.
void FrmSelEmpresa::terminaOK()
{
    m_ocupado = false;
    setEnabled(true);
    forms::setMousePointer(forms::MousePointer::Default);
}

void FrmSelEmpresa::cmdOK_Click()
{
    using namespace frm_sel_empresa;
    // m_ocupado stops a second entry while the first is running, since Enter, a double click and
    // the button all lead here and message boxes process events in between.
    if (m_lvwEmpresas->itemCount() == 0 || m_ocupado)
        return;
    m_ocupado = true;
    setEnabled(false);
    forms::setMousePointer(forms::MousePointer::Hourglass);
    try {
        forms::ListView &lista = *m_lvwEmpresas;
        const LinhaEmpresa linha = linhaSeleccionada(lista);
        // The updates and the connection below read these globals, so they are set first. They
        // keep the chosen company even if entry is refused later.
        gCodigoEmpresa() = linha.codigo;
        gNomeEmpresa() = linha.nome;
        gNomeEmpresa2() = gNomeEmpresa();
        gServidor() = linha.servidor;
        gLoginSQL() = linha.login;
        {
            // The row carries the password encrypted and it is decrypted only for the chosen
            // company; the cipher object lives no longer than this block.
            clsEncripta cipher;
            gPasswordSQL() = cipher.Desencripta(0, cipherkeys::connectionKey(), linha.passwordEncriptada);
        }
        gTipoAutenticacao() = linha.tipoAutenticacao;

        int estado = 0;
        // A failed first check adds the run with true; the run with false follows in either case.
        // Both come before the company connection is opened.
        if (!startup::Verifica_Versao(gCodigoEmpresa(), false, true, estado))
            startup::ExecutaActualizacoes(true);
        startup::ExecutaActualizacoes(false);

        if (!gRavo().Abre_Connexao(gConnEmpresa(), gServidor(), companyDatabaseName(gCodigoEmpresa()), gLoginSQL(),
                                   gPasswordSQL(), {}, gTipoAutenticacao(), 120, 60, false)) {
            fechaEmpresaRecusada();
            terminaOK();
            return;
        }
        ado::Connection conn = gConnEmpresa();
        // A value of 0 means the company's database has not been converted, and entry is refused
        // before the second version check.
        if (rt::val(LeCampoTabela(QStringLiteral("ParamGeral"), QStringLiteral("ConverteuNVARCHAR"), {}, {}, {}, conn))
            == 0) {
            fechaEmpresaRecusada();
            // The hourglass is removed before the message, so that it does not stay over the box
            // while the user reads it.
            forms::setMousePointer(forms::MousePointer::Default);
            forms::msgBox(QStringLiteral("Não pode entrar nesta Empresa porque ainda não foi convertida!"),
                          forms::vbCritical);
            terminaOK();
            return;
        }
        // The second check runs with the connection open and its two flags the other way round.
        // Its failure refuses the company, except in design mode, where a message is shown and
        // entry goes on.
        if (!startup::Verifica_Versao(gCodigoEmpresa(), true, false, estado)) {
            if (!gEDiv().ISDesign()) {
                fechaEmpresaRecusada();
                terminaOK();
                return;
            }
            forms::msgBox(QStringLiteral("Está em modo Interpretado - por isso entra"), forms::vbCritical);
        }
        // The window is enabled again and closed before the login opens. m_ocupado stays set until
        // abreLogin returns, which blocks another OK meanwhile, and it is written after unload(),
        // so this object must outlive its own unloading.
        setEnabled(true);
        unload();
        if (fluxoSessao().abreLogin)
            fluxoSessao().abreLogin(true);
        m_ocupado = false;
        forms::setMousePointer(forms::MousePointer::Default);
    } catch (const std::exception &e) {
        // An exception from the login lands here too, because abreLogin is called inside the same
        // try.
        forms::setMousePointer(forms::MousePointer::Default);
        Erros(e, caption(), kAccao);
        terminaOK();
    }
}

void FrmSelEmpresa::cmdCancel_Click()
{
    // The window is unloaded first so that onUnload can save the sort order and filters before the
    // program ends.
    unload();
    startup::terminaPrograma(0);
}

void FrmSelEmpresa::mnuConfigServer_Click()
{
    // Modal, so the next lines run only after the server settings are closed; the list is then
    // rebuilt because the servers or their logins may have changed.
    forms::global<frmSelEmpresas_Validacao>().showForm(forms::ShowMode::Modal);
    forms::doEvents();
    cmdFiltrar_Click();
}

void instalaSelecaoEmpresas()
{
    // Only the function is stored here. The form is fetched when the session flow calls it, so
    // this installation must come before the first request for the company selection.
    fluxoSessao().mostraSelecaoEmpresas = [] {
        FrmSelEmpresa &f = forms::global<FrmSelEmpresa>();
        f.showForm();
    };
}

} // namespace wd::session
