#include "startup/main/program_services.h"

#include "accounting/journal/integracao_na_contabilidade.h"
#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "exchange/ftp/ftp_client_curl.h"
#include "lookups/janelas_registos.h"
#include "loyalty/pos/frm_fundo_maneio_ins.h"
#include "fiscal/signing/controlo_documento.h"
#include "fiscal/signing/pode_imprimir_documento.h"
#include "fiscal/signing/assinatura_fecho_servicos.h"
#include "fiscal/communication/verifica_certificados_at.h"
#include "fiscal/webservice/cliente_web_service_at.h"
#include "posting/closing/versao_app.h"
#include "posting/mete_no_mov_pro.h"
#include "posting/saldo_produto.h"
#include "printing/jobs/receipt_lock.h"
#include "printing/mail/pdf_mail.h"
#include "printing/layouts/print_doc_2004.h"
#include "pricing/ultimo_preco_armazem.h"
#include "platform/forms/form_registry.h"
#include "pricing/calculos.h"
#include "pricing/impostos.h"
#include "pricing/tabela_descontos.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "service/rental/direccoes_web.h"
#include "service/service_forms.h"
#include "startup/access/acessos_formularios_internos.h"
#include "startup/access/records_menu_forms.h"
#include "startup/access/service_menu_forms.h"
#include "startup/main/session_context.h"
#include "startup/menu/aaa_frm_suport.h"
#include "startup/menu/frm_imagem_nova.h"
#include "startup/menu/wmenu.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/search/search_grid_services.h"
#include "ui/windows/w_alert1.h"

#include <QCursor>
#include <QMap>

namespace wd::startup {

void instalaServicosPrograma()
{
    wd::installInformationBox();
    wd::ui::installAlertWindow();
    wd::posting::instalaSaldoProduto();
    wd::pricing::instalaUltimoPrecoArmazem();
    wd::gRavo().setTerminaPrograma([] { terminaPrograma(); });
    wd::records::instalaJanelasRegistos();
    // The cash-float check's first entries of the tills without a float.
    wd::loyalty::instalaJanelaFundoManeio();
    wd::service::instalaFormulariosServico();
    // Distances and coordinates of poles from the configured web directions service.
    wd::service::Aluguer::instalaDireccoesWeb();
    // Documents by mail as PDF files, and the address picker.
    wd::printing::instalaCorreio();
    // The FTP client of the exchange's transfer window.
    wd::exchange::registerFtpClient();
    registaFormulariosMenuServico();
    registaFormulariosMenuRegistos();
    instalaAcessosFormulariosInternos();
    wd::pricing::instalaCalculos();
    wd::pricing::instalaTabelaDescontos();
    wd::pricing::instalaImpostos();
    // The journal lines of the accounting reflection, on the embedded server.
    acrescentaProcedimentos(QStringLiteral("InsertMovDiario"), &wd::accounting::registerInsertMovDiario);
    // The tax authority's web-service client, and its certificate check at
    // the load of the main window's background.
    wd::fiscal::garanteClienteWebServiceAT();
    frmImagemNova::defineVerificacaoCertificados([] { wd::fiscal::VerificaCertificadosAT(); });
    // Documents print through their layouts, past the print gate, with the
    // support form's stamp, pictures and barcodes.
    wd::printing::layouts::instalaPrintDoc2004();
    wd::fiscal::instalaPortaImpressao();
    // A closed document is signed, and gets its control value and
    // registration signature, by the fiscal library.
    wd::fiscal::instalaAssinaturaFecho();
    instalaRecursosLayouts();
    // prgMenu of the main window, when it is loaded.
    wd::gRavo().setMenuProgressBar([]() -> wd::forms::ProgressBar * {
        auto *menu = dynamic_cast<WMenu *>(wd::forms::FormRegistry::instance().find(QString::fromLatin1(WMenu::FormName)));
        return menu ? menu->prgMenu() : nullptr;
    });
    // The buttons' pictures come from the support form, unloaded after use.
    wd::gRavo().setFigurasBotoes(
        {[](const QString &nome) { return wd::forms::global<AAA_frm_Suport>().picture(nome); },
         [] {
             if (auto *suport = wd::forms::FormRegistry::instance().find(QString::fromLatin1(AAA_frm_Suport::FormName)))
                 suport->unload();
         }});
    auto &grid = wd::ui::searchGridServices();
    grid.buildColumns = [](wd::forms::ListView &list, const QString &spec) {
        wd::gRavo().Cria_lvwLISTA(list, spec);
    };
    grid.sortOnHeader = [](wd::forms::ListView &list, int column) {
        wd::gRavo().OrdenaLista(list, column, false);
    };
    instalaServicosGerais();
}

// The general rules' hooks: the search grid's saved setting and check menu,
// the main window's popup and the address pickers of the records.
void instalaServicosGerais()
{
    auto &grid = wd::ui::searchGridServices();
    grid.loadIgnoreAccents = [] {
        try {
            return wd::gRavo()
                .UtilConfig_Div_Retorna_var(wd::gUtilizador(), QStringLiteral("WPesquisaNOVA"),
                                            QStringLiteral("chkTiraAcentos"), wd::Variant::fromInteger(0))
                .toBool();
        } catch (const std::exception &) {
            return false;
        }
    };
    grid.saveIgnoreAccents = [](bool on) {
        wd::gRavo().UtilConfig_Div_Guarda_bln(wd::gUtilizador(), QStringLiteral("WPesquisaNOVA"),
                                              QStringLiteral("chkTiraAcentos"), wd::Variant::fromInteger(on ? 1 : 0));
    };
    grid.invertChecks = [](wd::forms::ListView &list, bool withMouse) {
        wd::gRavo().lvw_LISTA_Inverte_Check(list, withMouse);
    };
    wd::gRavo().setMenuInverte([](const QPoint *onde) {
        auto *menu = dynamic_cast<WMenu *>(wd::forms::FormRegistry::instance().find(QString::fromLatin1(WMenu::FormName)));
        if (menu)
            menu->mostraMenuInverte(onde ? menu->mapFromGlobal(*onde) : menu->mapFromGlobal(QCursor::pos()));
    });
    wd::gRavo().setMoradasTerceiro([](const QString &cliFor, const QString &terceiro, const QString &tipoMorada) {
        return cliFor == QLatin1String("C") ? wd::lookups::ClientesMoradas_Carregar(terceiro, tipoMorada, false)
                                            : wd::lookups::ForneceMoradas_Carregar(terceiro, tipoMorada, false);
    });
}

namespace program_services {
namespace {
QMap<QString, std::function<void(wd::db::EmbeddedEngine &)>> &procedimentosAcrescentados()
{
    static QMap<QString, std::function<void(wd::db::EmbeddedEngine &)>> registos;
    return registos;
}
} // namespace
} // namespace program_services

void instalaProcedimentos(wd::db::EmbeddedEngine &engine)
{
    wd::registerMeteNoLogGeral(engine);
    wd::registerSaldoProduto(engine);
    wd::posting::registerMeteNoMovPro(engine);
    wd::posting::fecho::registerVersaoApp(engine);
    wd::pricing::registerConverteCodigoProduto(engine);
    wd::pricing::registerGetOutrosImpostosMovProGrelha(engine);
    wd::printing::registerAppLock(engine);
    for (const auto &registo : std::as_const(program_services::procedimentosAcrescentados()))
        registo(engine);
}

void acrescentaProcedimentos(const QString &nome, std::function<void(wd::db::EmbeddedEngine &)> registo)
{
    program_services::procedimentosAcrescentados().insert(nome, std::move(registo));
}

} // namespace wd::startup
