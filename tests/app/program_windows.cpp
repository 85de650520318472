// The windows the program can open today, each reached as a person reaches it.

#include "window_catalogue.h"
#include "window_tour.h"

#include "backup/window/frm_segurancas.h"
#include "core/errors/error_reporter.h"
#include "core/errors/information_box.h"
#include "core/ediv/ediv.h"
#include "records/customers/frm_cliente_bloqueio_documentos_alert.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "session/import/caminho_importacao.h"
#include "session/import/seleccao_manual.h"
#include "session/picker/frm_sel_empresa_pesquisar.h"
#include "startup/access/frm_acessos.h"
#include "startup/menu/frm_relatorios.h"
#include "ui/dialogs/msg_box.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/windows/frm_aguardar.h"
#include "ui/windows/frm_processando.h"
#include "ui/windows/frm_teclado.h"
#include "ui/windows/w_alert1.h"

#include <QLabel>

namespace {

using namespace wd;
using test::WindowTour;

QPushButton *button(QWidget &w, const char *name) { return w.findChild<QPushButton *>(QString::fromLatin1(name)); }

void click(QWidget &w, const char *name)
{
    QPushButton *b = button(w, name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    WindowTour::settle();
}

// A modal window: looked at when it is shown, then closed by its button.
void lookAtModal(WindowTour &tour, const test::LookAtWindow &look, const char *formName, const char *closer)
{
    tour.prompts().expectWindow(QString::fromLatin1(formName), [&look, closer](QWidget &w) {
        look(w);
        if (closer)
            click(w, closer);
        if (w.isVisible())
            w.hide();
    });
}

} // namespace

WD_WINDOW_CASE(frmSelEmpresa, {"lblVersao", "imgActualizacoes"})
{
    look(tour.chooser());
}

WD_WINDOW_CASE(frmSelEmpresas_Validacao, {})
{
    session::FrmSelEmpresa &chooser = tour.chooser();
    lookAtModal(tour, look, "frmSelEmpresas_Validacao", "cmdFechar");
    chooser.mnuConfigServer_Click();
}

WD_WINDOW_CASE(frmSelEmpresas_Validacao_Adicionar, {})
{
    session::FrmSelEmpresa &chooser = tour.chooser();
    tour.prompts().expectWindow(QStringLiteral("frmSelEmpresas_Validacao"), [&look](QWidget &w) {
        click(w, "cmdAdicionar");
        look(w);
        click(w, "cmdCancelar");
        click(w, "cmdFechar");
    });
    chooser.mnuConfigServer_Click();
}

WD_WINDOW_CASE(frmLogin, {"Testes"})
{
    look(tour.loginWindow());
}

WD_WINDOW_CASE(frmLogin_MudaPassword, {"Testes"})
{
    tour.logIn(WindowTour::Maria);
    look(*tour.form(QStringLiteral("frmLogin")));
}

WD_WINDOW_CASE(WMenu, {})
{
    tour.logIn(WindowTour::Ana);
    look(*tour.form(QStringLiteral("WMenu")));
}

WD_WINDOW_CASE(frmImagemNova, {})
{
    tour.logIn(WindowTour::Ana);
    look(*tour.form(QStringLiteral("frmImagemNova")));
}

WD_WINDOW_CASE(frmRelatorios, {})
{
    tour.logIn(WindowTour::Ana);
    startup::frmRelatorios::Relatorio(QStringLiteral("Cópia de segurança efectuada com sucesso."));
    WindowTour::settle();
    look(*tour.form(QStringLiteral("frmRelatorios")));
}

WD_WINDOW_CASE(frmAcercaDe, {})
{
    tour.logIn(WindowTour::Ana);
    auto &menu = *dynamic_cast<startup::WMenu *>(tour.form(QStringLiteral("WMenu")));
    lookAtModal(tour, look, "frmAcercaDe", "cmdOK");
    WindowTour::clickMenu(menu, QStringLiteral("mnuAjuda"), menu.accaoAcercaDe());
}

WD_WINDOW_CASE(frmAcessos, {})
{
    startup::WMenu &menu = tour.mainWindowOfTheAdministrator();
    WindowTour::clickMenu(menu, QStringLiteral("mnuUtilitarios"), menu.accaoForm(QStringLiteral("frmAcessos")));
    look(*tour.form(QStringLiteral("frmAcessos")));
}

WD_WINDOW_CASE(frmProcurar, {})
{
    startup::WMenu &menu = tour.mainWindowOfTheAdministrator();
    WindowTour::clickMenu(menu, QStringLiteral("mnuUtilitarios"), menu.accaoForm(QStringLiteral("frmAcessos")));
    lookAtModal(tour, look, "frmProcurar", "cmdCancelar");
    click(*tour.form(QStringLiteral("frmAcessos")), "cmdProcurar");
}

WD_WINDOW_CASE(WPesquisaNOVA, {})
{
    // The login window's user search, after a login and a log-off.
    tour.logIn(WindowTour::Ana);
    tour.form(QStringLiteral("WMenu"))->close();
    WindowTour::settle();
    lookAtModal(tour, look, "WPesquisaNOVA", "cmdFechar");
    click(*tour.form(QStringLiteral("frmLogin")), "cmdLogin");
}

WD_WINDOW_CASE(frmSegurancas, {})
{
    tour.logIn(WindowTour::Ana);
    lookAtModal(tour, look, "frmSegurancas", "cmdFechar");
    backup::frmSegurancas_Abrir(QStringLiteral("MANUAL"), QString());
}

WD_WINDOW_CASE(frmSelEmpresaPesquisar, {})
{
    lookAtModal(tour, look, "frmSelEmpresaPesquisar", "cmdCancelar");
    QString servidor, codigo, login, password, ano, tipo, nome;
    session::FrmSelEmpresaPesquisar::CarregarDados(servidor, codigo, login, password, ano, tipo, nome);
}

WD_WINDOW_CASE(frmCaminhoImportacao, {})
{
    lookAtModal(tour, look, "frmCaminhoImportacao", "cmdCancelar");
    forms::global<session::frmCaminhoImportacao>().showForm(forms::ShowMode::Modal);
}

WD_WINDOW_CASE(frmSeleccaoManualEmpresa, {})
{
    lookAtModal(tour, look, "frmSeleccaoManualEmpresa", "cmdCancelar");
    QString base, tipo, servidor, login, password;
    session::SeleccaoManualEmpresa().SeleccionarEmpresa_MANUAL(base, tipo, servidor, login, password);
}

WD_WINDOW_CASE(frmMsgBox, {"cmdCancelar"})
{
    lookAtModal(tour, look, "frmMsgBox", "cmdBotao1");
    frmMsgBox::Mensagem_int(QStringLiteral("Confirma a Eliminação do Servidor Seleccionado?"), 2, QStringLiteral("&Sim"),
                            QStringLiteral("&Não"), false, QStringLiteral("Eliminar Servidor"));
}

WD_WINDOW_CASE(frmMsgINFORMA, {"cmdFocus"})
{
    lookAtModal(tour, look, "frmMsgINFORMA", "cmdOK");
    frmMsgINFORMA::Informacao(QStringLiteral("Recomendamos que Actualize Todas as Bases de Dados:\rNa Selecção de Empresas"),
                              QStringLiteral("C"), QStringLiteral("Informação:"), QStringLiteral("MS Sans Serif"), false,
                              10, false);
}

// The error reporter's box: a message of a few lines.
WD_WINDOW_CASE(frmMsgINFORMA_Erros, {"cmdFocus"})
{
    installInformationBox();
    lookAtModal(tour, look, "frmMsgINFORMA", "cmdOK");
    Erros(-2147217865, QStringLiteral("Invalid object name 'ParamGeral'."), QStringLiteral("Selecção de Empresas"),
          QStringLiteral("Seleccionar a Empresa"));
    setInformationBox({});
}

WD_WINDOW_CASE(frmAguardar, {})
{
    auto &w = forms::global<ui::frmAguardar>();
    w.lblMensagem()->setText(QStringLiteral("Aguarde..."));
    w.showForm();
    look(w);
}

WD_WINDOW_CASE(frmProcessando, {})
{
    auto &w = forms::global<ui::frmProcessando>();
    w.pgMax(10);
    w.ShowForm();
    w.SetValor(4);
    look(w);
    w.UnloadForm();
}

WD_WINDOW_CASE(WAlert1, {})
{
    ui::installAlertWindow();
    lookAtModal(tour, look, "WAlert1", "CancelarG");
    gEDiv().Alert(QStringLiteral("Confirma a Eliminação da Morada?"), {Variant(QStringLiteral("Não")), Variant(QStringLiteral("Sim"))});
    gEDiv().setAlertWindow({});
}

WD_WINDOW_CASE(frmTeclado, {})
{
    tour.prompts().expectWindow(QStringLiteral("frmTeclado"), [&look](QWidget &w) {
        look(w);
        w.close();
    });
    forms::global<ui::frmTeclado>().Teclado(false, QStringLiteral("ab"), false);
}

// The street list of a postal code with several streets, from a session.
WD_WINDOW_CASE(frmTabPostalRuas, {})
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua) values "
                                         "('1000-001','Lisboa','Rua do Ouro'),('1000-001','Lisboa','Avenida da Liberdade')"));
    records::instalaJanelasRegistos();
    lookAtModal(tour, look, "frmTabPostalRuas", "cmdCancelar");
    gRavo().CodigoPostalRuas_lng(QStringLiteral("1000-001"));
    gRavo().setListaRuas({});
    gRavo().setAlertaDocumentosVencidos({});
}

// The overdue-documents block, its release part out of sight until asked for.
WD_WINDOW_CASE(frmClienteBloqueioDocumentos_ALERT, {"fraControlo"})
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QStringLiteral("insert into Clientes (Codigo,Descricao,DocVencUtilizador) values "
                                         "('C1','Ana Lda','02')"));
    lookAtModal(tour, look, "frmClienteBloqueioDocumentos_ALERT", "cmdOk");
    QString linha2 = QStringLiteral("Não pode efectuar movimentos a Débito para este Cliente");
    records::frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int(
        QStringLiteral("Cliente com DOCUMENTOS VENCIDOS"), linha2, QStringLiteral("C1"));
}

WD_WINDOW_CASE(frmClienteBloqueioDocumentos_ALERT_Desbloqueio, {})
{
    tour.logIn(WindowTour::Ana);
    tour.execInTheCompany(QStringLiteral("insert into Clientes (Codigo,Descricao,DocVencUtilizador) values "
                                         "('C1','Ana Lda','02')"));
    tour.prompts().expectWindow(QStringLiteral("frmClienteBloqueioDocumentos_ALERT"), [&look](QWidget &w) {
        click(w, "cmdDesbloquear");
        look(w);
        click(w, "cmdOk");
        if (w.isVisible())
            w.hide();
    });
    QString linha2 = QStringLiteral("Não pode efectuar movimentos a Débito para este Cliente");
    records::frmClienteBloqueioDocumentos_ALERT::Mensagem_Vencimentos_int(
        QStringLiteral("Cliente com DOCUMENTOS VENCIDOS"), linha2, QStringLiteral("C1"));
}
