// The exemption-reason dialog of customer documents as a person meets it:
// which rows it asks and where, the reasons handed back, the save of a stored
// document's reasons, and the after-closing change.

#include "motivos_ise_fixture.h"

#include "platform/forms/list_view.h"
#include "platform/runtime/rt_error.h"
#include "posting/closing/frm_mov_cli_motivo_ise.h"
#include "ui/dialogs/msg_informa.h"
#include "ui/search/search_grid_services.h"
#include "ui/search/wpesquisa_nova.h"

namespace wd::test {
namespace {

using posting::fecho::frmMovCli_MotivoIse;

const char *const kJanelaCli = frmMovCli_MotivoIse::FormName;

class MovCliMotivoIse : public MotivosIseTest {
protected:
    struct Resultado {
        bool devolvido = false;
        QStringList codigos, motivos;
    };
    Resultado abre(const QString &tipo, const QString &numero, QStringList codigos, bool forca = false,
                   const QString &inicial = {})
    {
        QStringList motivos(4, inicial);
        Resultado r;
        r.devolvido = frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), tipo, numero, QStringLiteral("2024"),
                                                       codigos[0], codigos[1], codigos[2], codigos[3], motivos[0],
                                                       motivos[1], motivos[2], motivos[3], forca);
        r.codigos = codigos;
        r.motivos = motivos;
        return r;
    }
};

// One table: header stored or not, zero-rate slots with or without
// defaults, documents without VAT, types that take no reasons.
TEST_F(MovCliMotivoIse, AbreMotivosAsAPersonMeetsIt)
{
    struct Caso {
        const char *nome;
        QString tipo;
        QStringList codigos;
        bool forca = false;
        // the stored header: its codes, rates and reasons (no codes: not stored)
        QStringList guardados, taxas, motivosGuardados;
        // what the person does: empty, no window expected; "cancelar"; or the
        // keys chosen in rows 1 to 4 ("k1,k2,k3,k4"), then Gravar
        QString acao;
        QList<int> linhas, topos;
        QString gravar;
        bool cancelar = false;
        bool semIva = false;
        int altura = 0;
        bool devolvido = true;
        QStringList motivos, codigosDepois;
        QString informacao; // the list of the box, when a box is expected
    };
    const QString x = QStringLiteral("x");
    const QStringList vazios{"", "", "", ""};
    const Caso casos[] = {
        {"por gravar, defaults do IVA", "FTC", {"N", "I", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0,
         true, {"", "M07", "", ""}, {"N", "I", "", ""}, {}},
        {"por gravar, linhas 2 e 4 sem default", "FTC", {"I", "L", "N", "L"}, false, {}, {}, {}, ",M01,,M99", {2, 4},
         {1680, 2080}, "&Continuar", false, false, 3775, true, {"M07", "M01", "", "M99"}, {"I", "L", "N", "L"}, {}},
        {"por gravar, sem taxa zero", "FTC", {"N", "J", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0,
         true, vazios, {"N", "J", "", ""}, {}},
        {"por gravar, sem IVA, default do tipo", "FTC", vazios, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0, true,
         {"M01", "", "", ""}, vazios, {}},
        {"por gravar, sem IVA, forçado, cancelado", "FTC", vazios, true, {}, {}, {}, "cancelar", {}, {}, "&Gravar", true,
         true, 2975, false, vazios, vazios, {}},
        {"por gravar, sem IVA, tipo sem default", "FSD", vazios, false, {}, {}, {}, "M07", {}, {}, "&Gravar", true, true,
         2975, true, {"M07", "", "", ""}, vazios, {}},
        {"recibo: nada", "RCC", {"I", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0, true, vazios,
         {"I", "", "", ""}, {}},
        {"módulo sem lado: tudo como veio", "STK", {"L", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0,
         true, {x, x, x, x}, {"L", "", "", ""}, {}},
        {"tipo inexistente: tudo como veio", "QQQ", {"L", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false,
         0, true, {x, x, x, x}, {"L", "", "", ""}, {}},
        {"por gravar, default que não é motivo", "FTC", {"Z", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false,
         false, 0, true, vazios, {"Z", "", "", ""}, {}},
        {"por gravar, default em minúsculas: a chave da tabela", "FTC", {"K", "I", "", ""}, false, {}, {}, {}, {}, {},
         {}, {}, false, false, 0, true, {"M99", "M07", "", ""}, {"K", "I", "", ""}, {}},
        {"por gravar, sem IVA, classe nula: nenhum", "FNL", vazios, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0,
         true, vazios, vazios, {}},
        {"por gravar, default errado mostrado com outra linha", "FTC", {"L", "Z", "", ""}, false, {}, {}, {},
         "M01,M07,,", {1, 2}, {1680, 2080}, "&Continuar", false, false, 3775, true, {"M01", "M07", "", ""},
         {"L", "Z", "", ""}, {}},
        {"código que a tabela não tem: taxa zero", "FTC", {"Q", "", "", ""}, false, {}, {}, {}, "M01,,,", {1}, {1680},
         "&Continuar", false, false, 3375, true, {"M01", "", "", ""}, {"Q", "", "", ""}, {}},
        {"guardado, motivos dados", "FTC", vazios, false, {"I", "N", "", ""}, {"0", "23", "0", "0"},
         {"M07", "", "NULL", ""}, {}, {}, {}, {}, false, false, 0, true, {"M07", "", "", ""}, {"I", "", "", ""},
         "\r\nMotivos Aplicados:\r\n    -> M07 - Isento Artigo 9.º do CIVA\r\n"},
        {"guardado, sem taxa zero", "FTC", {"I", "", "", ""}, false, {"N", "", "", ""}, {"23", "0", "0", "0"}, vazios,
         {}, {}, {}, {}, false, false, 0, true, vazios, {"N", "", "", ""}, ""},
        {"guardado, sem IVA, com motivo", "FTC", vazios, false, vazios, {"0", "0", "0", "0"}, {"M01", "", "", ""}, {},
         {}, {}, {}, false, false, 0, true, vazios, vazios, "\r\nMotivos Aplicados:\r\n    -> M01 - Artigo 16.º n.º 6\r\n"},
        {"guardado, slot sem motivo: proposto e cancelado", "FTC", vazios, false, {"I", "N", "", ""},
         {"0", "23", "0", "0"}, {"NULL", "", "", ""}, "cancelar", {1}, {1680}, "&Gravar", true, false, 3375, false,
         vazios, {"I", "", "", ""}, {}},
    };
    exec(QStringLiteral("insert into TabIva (Codigo, Descricao, Taxa, MotivoIseIva) values "
                        "('K', 'Isento em minúsculas', 0, 'm99')"));
    exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, TipoMovClassifica, Modulo, MotivoIseIVA) values "
                        "('FNL', 'Factura de classe nula', NULL, 'FC', 'M01')"));
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("delete from MovCliente"));
        exec(QStringLiteral("delete from LOG_MovCliente"));
        const bool guardado = !k.guardados.isEmpty();
        if (guardado)
            documento(QStringLiteral("MovCliente"), k.tipo, k.guardados, k.taxas, k.motivosGuardados);
        Visto visto;
        if (!k.acao.isEmpty()) {
            janela(kJanelaCli, [&](QWidget &w) {
                visto = ve(w);
                if (k.acao == QLatin1String("cancelar")) {
                    clica(w, "cmdCancelar");
                    return;
                }
                const QStringList chaves = k.acao.split(u',');
                if (visto.semIva) {
                    escolhe(w, QStringLiteral("eselDocSemIVA_MotivoIse"), chaves[0]);
                } else {
                    for (int n = 1; n <= 4; ++n)
                        if (!chaves.value(n - 1).isEmpty())
                            escolhe(w, QStringLiteral("eselMotivoIse_%1").arg(n), chaves[n - 1]);
                }
                clica(w, "cmdGravar");
            });
        }
        QString caixa;
        const bool comCaixa = guardado && k.acao.isEmpty();
        if (comCaixa)
            informacao(&caixa);
        const Resultado r = abre(k.tipo, guardado ? QStringLiteral("00000005") : QString(), k.codigos, k.forca,
                                 QString(x));
        EXPECT_EQ(visto.mostrada, !k.acao.isEmpty());
        if (visto.mostrada) {
            EXPECT_EQ(visto.linhas, k.linhas);
            EXPECT_EQ(visto.topos, k.topos);
            EXPECT_EQ(visto.gravar, k.gravar);
            EXPECT_EQ(visto.cancelar, k.cancelar);
            EXPECT_EQ(visto.semIva, k.semIva);
            if (k.semIva) {
                EXPECT_EQ(visto.topoSemIva, 1320);
            }
            EXPECT_EQ(visto.altura, k.altura);
            EXPECT_EQ(visto.topoBotoes, k.altura - 495 - 600);
            EXPECT_TRUE(visto.mensagem.startsWith(guardado ? QStringLiteral("Aqui é possível")
                                                             : QStringLiteral("Esta janela é apresentada")));
        }
        if (comCaixa) {
            EXPECT_EQ(caixa, mostrado(kNaoPossivel + k.informacao));
        }
        EXPECT_EQ(r.devolvido, k.devolvido);
        EXPECT_EQ(r.motivos, k.motivos);
        EXPECT_EQ(r.codigos, k.codigosDepois);
        EXPECT_FALSE(forms::isLoaded(QString::fromLatin1(kJanelaCli)));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_TRUE(controlos.isEmpty());
    }
}

// The stored document's save: refusal, confirmation cancelled, then written
// with its log copy and both control values; a second opening only informs.
TEST_F(MovCliMotivoIse, TheSaveOfAStoredDocumentAsAPersonUsesIt)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"L", "I", "L", "N"}, {"0", "0", "0", "23"},
              {"NULL", "M07", "", "NULL"});
    QString recusa, recusaCaption;
    bool abertaDepoisDaRecusa = false, abertaDepoisDeCancelar = false;
    QWidget *focoRecusa = nullptr;
    janela(kJanelaCli, [&](QWidget &w) {
        const Visto v = ve(w);
        EXPECT_EQ(v.linhas, (QList<int>{1, 3}));
        EXPECT_EQ(v.escolhas, (QStringList{"", "M07", "", ""}));
        wd::test::saveScreenshot(w, QStringLiteral("frmMovCli_MotivoIse_gravado"));
        // The list: the mandatory entry, then the reasons by code, ";" made ",".
        EXPECT_EQ(c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_1"))->descriptions(),
                  (QStringList{"Campo de Preenchimento Obrigatório", "Artigo 16.º n.º 6", "Isento Artigo 9.º do CIVA",
                               "Não sujeito, não tributado"}));
        // Enter moves from row 1 to row 3, the next row shown, then to "&Gravar".
        QWidget *lista1 = c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_1"))->list();
        focusOn(lista1);
        QTest::keyClick(lista1, Qt::Key_Return);
        settle(3);
        EXPECT_EQ(QApplication::focusWidget(), c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_3"))->list());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle(3);
        EXPECT_EQ(QApplication::focusWidget(), c(w, QStringLiteral("cmdGravar")));
        escolhe(w, QStringLiteral("eselMotivoIse_3"), QStringLiteral("M01"));
        // Row 1 left on the mandatory entry: refused, the focus on its list.
        informacao(&recusa, &recusaCaption);
        clica(w, "cmdGravar");
        abertaDepoisDaRecusa = w.isVisible();
        focoRecusa = w.focusWidget();
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M99"));
        escolhe(w, QStringLiteral("eselMotivoIse_3"), QStringLiteral("M99"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao2"));
        clica(w, "cmdGravar");
        abertaDepoisDeCancelar = w.isVisible();
        EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("NULL|M07||NULL"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        clica(w, "cmdGravar");
    });
    QStringList codigos{"", "", "", ""};
    QStringList motivos(4);
    EXPECT_TRUE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QStringLiteral("00000005"),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_EQ(recusa, mostrado(kFaltaSlot));
    EXPECT_EQ(recusaCaption, QStringLiteral("Atenção:"));
    EXPECT_TRUE(abertaDepoisDaRecusa);
    ASSERT_NE(focoRecusa, nullptr);
    EXPECT_EQ(focoRecusa->parentWidget()->objectName(), QStringLiteral("eselMotivoIse_1"));
    EXPECT_TRUE(abertaDepoisDeCancelar);
    EXPECT_EQ(motivos, (QStringList{"M99", "M07", "M99", ""}));
    EXPECT_EQ(codigos, (QStringList{"L", "I", "L", ""}));
    // Every slot of a code takes its row's reason; Null reasons become empty.
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M99|M07|M99|"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("M99|M07|M99|"));
    EXPECT_EQ(controlos, (QStringList{"FTC/00000005/2024", "FTC/00000005/2024 LOG"}));
    int confirmacoes = 0;
    for (const auto &r : prompts().records())
        confirmacoes += r.text == mostrado(kConfirma) || r.text == kConfirma;
    EXPECT_EQ(confirmacoes, 2);

    // Asked again: nothing left to ask, the box lists what is applied.
    QString caixa;
    informacao(&caixa);
    codigos = QStringList{"", "", "", ""};
    EXPECT_TRUE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QStringLiteral("00000005"),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_EQ(caixa, mostrado(kNaoPossivel + QStringLiteral("\r\nMotivos Aplicados:\r\n    -> M99 - Não sujeito; não tributado\r\n"
                                                   "    -> M07 - Isento Artigo 9.º do CIVA\r\n"
                                                   "    -> M99 - Não sujeito; não tributado\r\n")));
    EXPECT_EQ(controlos.size(), 2);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A row kept hidden is refused too when its chooser holds no reason; a
// document without a log copy writes its header alone.
TEST_F(MovCliMotivoIse, AHiddenRowWithoutReasonIsRefusedAndNoLogCopyWritesTheHeaderOnly)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"L", "I", "", ""}, {"0", "0", "0", "0"},
              {"", "M07", "NULL", "NULL"}, false);
    QString recusa;
    janela(kJanelaCli, [&](QWidget &w) {
        EXPECT_EQ(ve(w).linhas, (QList<int>{1}));
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M01"));
        // What the hidden row holds, emptied behind the person's back.
        c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_2"))->setChave(QString());
        informacao(&recusa);
        clica(w, "cmdGravar");
        c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_2"))->setChave(QStringLiteral("M07"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        clica(w, "cmdGravar");
    });
    QStringList codigos(4), motivos(4);
    EXPECT_TRUE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QStringLiteral("00000005"),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_EQ(recusa, mostrado(kFaltaSlot));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M01|M07||"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("(sem linha)"));
    EXPECT_EQ(controlos, (QStringList{"FTC/00000005/2024"}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A log table that cannot be written: neither row changes, the reporter's
// box says why, and the dialog stays with the person's choice.
TEST_F(MovCliMotivoIse, AFailingLogTableChangesNeitherRowAndKeepsTheDialog)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"L", "", "", ""}, {"0", "0", "0", "0"},
              {"", "", "", ""}, false);
    exec(QStringLiteral("drop table LOG_MovCliente"));
    installInformationBox();
    QString erro;
    bool aberta = false;
    QString escolha;
    janela(kJanelaCli, [&](QWidget &w) {
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M07"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        informacao(&erro);
        clica(w, "cmdGravar");
        aberta = w.isVisible();
        escolha = c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_1"))->Chave();
        clica(w, "cmdCancelar");
    });
    QStringList codigos(4), motivos(4);
    EXPECT_FALSE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QStringLiteral("00000005"),
                                                  QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                  codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_TRUE(erro.contains(QStringLiteral("LOG_MovCliente"))) << erro.toStdString();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(escolha, QStringLiteral("M07"));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("|||"));
    EXPECT_TRUE(controlos.isEmpty());
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// "..." opens the reasons' search grid; the code picked lands in the row.
// A control value that cannot be made (here the log copy's) fails the save
// as a failing write does: neither row changes, the box gives the reason,
// and the dialog stays with the person's choice.
TEST_F(MovCliMotivoIse, AControlValueThatCannotBeMadeChangesNeitherRowAndKeepsTheDialog)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"L", "", "", ""}, {"0", "0", "0", "0"},
              {"", "", "", ""});
    controloQueFalha = QStringLiteral("FTC/00000005/2024 LOG");
    installInformationBox();
    QString erro;
    bool aberta = false;
    QString escolha;
    janela(kJanelaCli, [&](QWidget &w) {
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M07"));
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        informacao(&erro);
        clica(w, "cmdGravar");
        aberta = w.isVisible();
        escolha = c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_1"))->Chave();
        clica(w, "cmdCancelar");
    });
    QStringList codigos(4), motivos(4);
    EXPECT_FALSE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QStringLiteral("00000005"),
                                                  QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                  codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_TRUE(erro.contains(kMotivoControlo)) << erro.toStdString();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(escolha, QStringLiteral("M07"));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("|||"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("|||"));
    EXPECT_EQ(controlos, (QStringList{"FTC/00000005/2024", "FTC/00000005/2024 LOG"}));
    EXPECT_FALSE(gEmTransaccao());
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

TEST_F(MovCliMotivoIse, TheLookupButtonPicksAReasonFromTheSearchGrid)
{
    ui::searchGridServices() = {};
    ui::searchGridServices().loadIgnoreAccents = [] { return false; };
    ui::searchGridServices().saveIgnoreAccents = [](bool) {};
    QStringList escolhas;
    QString foco;
    janela(kJanelaCli, [&](QWidget &w) {
        for (int item : {0, 2}) {
            prompts().expectWindow(QString::fromLatin1(ui::WPesquisaNOVA::FormName), [item](QWidget &g) {
                auto &grelha = static_cast<ui::WPesquisaNOVA &>(g);
                QApplication::setActiveWindow(&grelha);
                QCoreApplication::processEvents();
                if (item == 0) {
                    QTest::mouseClick(grelha.control<QPushButton>(QStringLiteral("cmdFechar")), Qt::LeftButton);
                    return;
                }
                auto *lista = grelha.lista();
                const QRect r = lista->visualRect(lista->model()->index(item - 1, 1));
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.center());
                QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, r.center());
                QCoreApplication::processEvents();
            });
            clica(w, "cmdPesqMotivosIse_2");
            escolhas << c<ui::SelOpta>(w, QStringLiteral("eselMotivoIse_2"))->Chave();
        }
        foco = w.focusWidget() ? w.focusWidget()->parentWidget()->objectName() : QString();
        clica(w, "cmdGravar");
    });
    QStringList codigos{"I", "L", "", ""}, motivos(4);
    EXPECT_TRUE(frmMovCli_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("FTC"), QString(),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    // Closed without a choice: as it was. The grid's second row (by code): M07.
    ASSERT_EQ(escolhas.size(), 2);
    EXPECT_EQ(escolhas[0], QString());
    EXPECT_EQ(escolhas[1], QStringLiteral("M07"));
    EXPECT_EQ(foco, QStringLiteral("eselMotivoIse_2"));
    EXPECT_EQ(motivos, (QStringList{"M07", "M07", "", ""}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// The after-closing change: the silent defaults first, then only what is
// still missing, without a way to cancel and without a confirmation.
TEST_F(MovCliMotivoIse, TheAfterClosingChange)
{
    // Without VAT, its reason Null, a type without a default.
    documento(QStringLiteral("MovCliente"), QStringLiteral("FSD"), {"", "", "", ""}, {"0", "0", "0", "0"},
              {"NULL", "NULL", "", ""});
    QString recusa;
    janela(kJanelaCli, [&](QWidget &w) {
        const Visto v = ve(w);
        EXPECT_TRUE(v.semIva);
        EXPECT_EQ(v.gravar, QStringLiteral("&Continuar"));
        EXPECT_FALSE(v.cancelar);
        EXPECT_TRUE(v.mensagem.endsWith(QStringLiteral("na Tabela do IVA.")));
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        wd::test::saveScreenshot(w, QStringLiteral("frmMovCli_MotivoIse_semIva"));
        informacao(&recusa);
        clica(w, "cmdGravar");
        escolhe(w, QStringLiteral("eselDocSemIVA_MotivoIse"), QStringLiteral("M07"));
        clica(w, "cmdGravar");
    });
    frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(gConnEmpresa(), QStringLiteral("FSD"),
                                                             QStringLiteral("00000005"), QStringLiteral("2024"));
    EXPECT_EQ(recusa, mostrado(kFaltaDoc));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M07|||"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("M07|||"));
    EXPECT_EQ(controlos, (QStringList{"FSD/00000005/2024", "FSD/00000005/2024 LOG"}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // A slot without a default, and one whose default is no reason: the
    // silent defaults write "" and "XX9"; both rows are asked.
    exec(QStringLiteral("delete from MovCliente"));
    exec(QStringLiteral("delete from LOG_MovCliente"));
    controlos.clear();
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"L", "Z", "N", ""}, {"0", "0", "23", "0"},
              {"NULL", "NULL", "NULL", "NULL"});
    janela(kJanelaCli, [&](QWidget &w) {
        const Visto v = ve(w);
        EXPECT_EQ(v.linhas, (QList<int>{1, 2}));
        EXPECT_EQ(v.escolhas, (QStringList{"", "", "", ""}));
        wd::test::saveScreenshot(w, QStringLiteral("frmMovCli_MotivoIse_depoisFecho"));
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M01"));
        escolhe(w, QStringLiteral("eselMotivoIse_2"), QStringLiteral("M07"));
        clica(w, "cmdGravar");
    });
    frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(gConnEmpresa(), QStringLiteral("FTC"),
                                                             QStringLiteral("00000005"), QStringLiteral("2024"));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M01|M07||"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("M01|M07||"));
    EXPECT_EQ(controlos, (QStringList{"FTC/00000005/2024", "FTC/00000005/2024", "FTC/00000005/2024 LOG"}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // Nothing left to ask (the silent default gives it), no header row, a
    // type of no side: no window.
    exec(QStringLiteral("delete from MovCliente"));
    exec(QStringLiteral("delete from LOG_MovCliente"));
    controlos.clear();
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"I", "", "", ""}, {"0", "0", "0", "0"},
              {"NULL", "NULL", "NULL", "NULL"});
    for (const QString &tipo : {QStringLiteral("FTC"), QStringLiteral("FSD"), QStringLiteral("STK")}) {
        frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(gConnEmpresa(), tipo, QStringLiteral("00000005"),
                                                                 QStringLiteral("2024"));
    }
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M07|||"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovCliente")), QStringLiteral("NULL|NULL|NULL|NULL"));
    EXPECT_EQ(controlos, (QStringList{"FTC/00000005/2024"}));
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// A receipt type gets no defaults but is asked after closing.
// Defaults written whose control value cannot be made end the after-closing
// change with the reason, before any dialog.
TEST_F(MovCliMotivoIse, TheAfterClosingChangeRaisesAControlValueThatCannotBeMade)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("FTC"), {"I", "L", "", ""}, {"0", "0", "0", "0"},
              {"NULL", "NULL", "", ""});
    controloQueFalha = QStringLiteral("FTC/00000005/2024");
    try {
        frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(gConnEmpresa(), QStringLiteral("FTC"),
                                                                 QStringLiteral("00000005"), QStringLiteral("2024"));
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), kMotivoControlo);
    }
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty()) << "no dialog after the failure";
}

TEST_F(MovCliMotivoIse, AReceiptTypeIsAskedAfterClosing)
{
    documento(QStringLiteral("MovCliente"), QStringLiteral("RCC"), {"I", "", "", ""}, {"0", "0", "0", "0"},
              {"", "", "", ""});
    janela(kJanelaCli, [&](QWidget &w) {
        EXPECT_EQ(ve(w).escolhas, (QStringList{"M07", "", "", ""}));
        clica(w, "cmdGravar");
    });
    frmMovCli_MotivoIse::ActualizarMovCliente_DepoisFechoDoc(gConnEmpresa(), QStringLiteral("RCC"),
                                                             QStringLiteral("00000005"), QStringLiteral("2024"));
    EXPECT_EQ(motivosDe(QStringLiteral("MovCliente")), QStringLiteral("M07|||"));
    EXPECT_EQ(controlos, (QStringList{"RCC/00000005/2024", "RCC/00000005/2024 LOG"}));
}

} // namespace
} // namespace wd::test
