// The exemption-reason window of supplier documents, beside the customer's:
// its own rules on types and rates, the save, and the after-closing check.

#include "motivos_ise_fixture.h"

#include "platform/runtime/rt_error.h"
#include "posting/closing/mov_for_motivo_ise.h"

namespace wd::test {
namespace {

using posting::fecho::frmMovFor_MotivoIse;

const char *const kJanelaFor = frmMovFor_MotivoIse::FormName;
// Heading that follows kNaoPossivel in the expected box text. It is added only in rows where at
// least one stored reason is listed, so rows expecting an empty informacao also check that the
// heading stays away.
const QString kAplicados = QStringLiteral("\r\nMotivos Aplicados:\r\n");

class MovForMotivoIseJanela : public MotivosIseTest {
protected:
    struct Resultado {
        bool devolvido = false;
        QStringList codigos, motivos;
    };
    // Calls AbreMotivos with the four codes and reasons as separate variables and returns what
    // they hold afterwards. The codes list is taken by value because the call may overwrite it. It
    // must have at least four entries, since all four are indexed.
    Resultado abre(const QString &tipo, const QString &numero, QStringList codigos, bool forca = false)
    {
        // Reasons start as "x", not empty, so a row that expects empty reasons proves the call
        // really cleared them.
        QStringList motivos(4, QStringLiteral("x"));
        Resultado r;
        r.devolvido = frmMovFor_MotivoIse::AbreMotivos(gConnEmpresa(), tipo, numero, QStringLiteral("2024"),
                                                       codigos[0], codigos[1], codigos[2], codigos[3], motivos[0],
                                                       motivos[1], motivos[2], motivos[3], forca);
        r.codigos = codigos;
        r.motivos = motivos;
        return r;
    }
};

// Each row resets the tables, stores a document if it has one, scripts the window if an action is
// given, then makes one call and compares the window, the box, the returned values and the table.
TEST_F(MovForMotivoIseJanela, AbreMotivosEdgeCases)
{
    struct Caso {
        const char *nome;
        QString tipo;
        QStringList codigos;
        bool forca = false;
        QStringList guardados, taxas, motivosGuardados; // no codes: not written
        // Keys are placed by slot number and an empty place leaves that slot untouched: ",M99,,"
        // chooses only in slot 2. When the window shows the single row for a document without VAT,
        // only the first key is used.
        QString acao;                                   // "", "cancelar" or "k1,k2,k3,k4" then Gravar
        QList<int> linhas, topos;
        QString gravar;
        bool cancelar = false;
        bool semIva = false;
        // Total window height, which grows by 400 for each slot row: 2975 with none, 3375 with
        // one, 3775 with two. Row tops follow the same step, 1680 then 2080.
        int altura = 0;
        bool devolvido = true;
        // The reasons and codes expected back from the call. They can differ from what is stored:
        // a stored Null reason comes back empty, and the N slot at rate 23 comes back with its
        // code blanked too.
        QStringList motivos, codigosDepois;
        QString informacao; // after kNaoPossivel, when a box is expected
    };
    // Four empty strings, not an empty list. Used as guardados it means a stored document without
    // codes, whereas {} means that no document is stored.
    const QStringList vazios{"", "", "", ""};
    // For a document without VAT, VFA supplies its own default M01 and no window opens, unless
    // forca is set; VSD has no default, so its window opens unforced. For a stored document the
    // type's default is only returned: the row expecting M01 back still expects empty reasons in
    // the table.
    const Caso casos[] = {
        // Unlike the customer's: a type without a row gives empty reasons.
        {"tipo inexistente", "QQQ", {"L", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0, true, vazios,
         {"L", "", "", ""}, {}},
        {"recibo", "VRC", {"L", "", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0, true, vazios,
         {"L", "", "", ""}, {}},
        {"por gravar, todos com default", "VFA", {"N", "I", "", ""}, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0,
         true, {"", "M07", "", ""}, {"N", "I", "", ""}, {}},
        {"por gravar, um sem default", "VFA", {"N", "L", "", ""}, false, {}, {}, {}, ",M99,,", {2}, {1680},
         "&Continuar", false, false, 3375, true, {"", "M99", "", ""}, {"N", "L", "", ""}, {}},
        {"gravado, motivos dados", "VFA", vazios, false, {"I", "L", "N", ""}, {"0", "0", "23", "0"},
         {"M07", "M01", "NULL", ""}, {}, {}, {}, {}, false, false, 0, true, {"M07", "M01", "", ""},
         {"I", "L", "", ""},
         kAplicados + QStringLiteral("    -> M07 - Isento Artigo 9.º do CIVA\r\n    -> M01 - Artigo 16.º n.º 6\r\n")},
        {"gravado sem IVA, com motivo", "VFA", vazios, false, vazios, {"0", "0", "0", "0"}, {"M99", "", "", ""}, {},
         {}, {}, {}, false, false, 0, true, vazios, vazios,
         kAplicados + QStringLiteral("    -> M99 - Não sujeito; não tributado\r\n")},
        {"por gravar sem IVA, default do tipo", "VFA", vazios, false, {}, {}, {}, {}, {}, {}, {}, false, false, 0, true,
         {"M01", "", "", ""}, vazios, {}},
        {"por gravar sem IVA, forçado", "VFA", vazios, true, {}, {}, {}, "M07", {}, {}, "&Gravar", true, true, 2975,
         true, {"M07", "", "", ""}, vazios, {}},
        {"gravado sem IVA nem motivo, tipo com default", "VFA", vazios, false, vazios, {"0", "0", "0", "0"},
         {"", "", "", ""}, {}, {}, {}, {}, false, false, 0, true, {"M01", "", "", ""}, vazios, ""},
        {"por gravar sem IVA, tipo sem default, cancelado", "VSD", vazios, false, {}, {}, {}, "cancelar", {}, {},
         "&Gravar", true, true, 2975, false, vazios, vazios, {}},
        // A Null rate is not zero.
        {"gravado, taxa Null", "VFA", vazios, false, {"L", "", "", ""}, {"NULL", "0", "0", "0"}, {"", "", "", ""}, {},
         {}, {}, {}, false, false, 0, true, vazios, {"L", "", "", ""}, ""},
        {"por gravar, default errado com outra linha", "VFA", {"Z", "L", "", ""}, false, {}, {}, {}, "M01,M07,,",
         {1, 2}, {1680, 2080}, "&Continuar", false, false, 3775, true, {"M01", "M07", "", ""}, {"Z", "L", "", ""}, {}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Every stored row is looked up under the same number, 00000005, so the previous row's
        // document has to go first.
        exec(QStringLiteral("delete from MovFornece"));
        exec(QStringLiteral("delete from LOG_MovFornece"));
        const bool guardado = !k.guardados.isEmpty();
        if (guardado)
            documento(QStringLiteral("MovFornece"), k.tipo, k.guardados, k.taxas, k.motivosGuardados);
        Visto visto;
        if (!k.acao.isEmpty()) {
            // The window is handled from inside the call to abre, so this handler must be
            // registered before it. It fills visto by reference for the checks that come after the
            // call.
            janela(kJanelaFor, [&](QWidget &w) {
                // The state is read before any click or choice, so the expectations describe the
                // window as it opened.
                visto = ve(w);
                // The screenshot is tied to the row's name; renaming the row without changing this
                // text would silently drop the picture.
                if (QString::fromUtf8(k.nome) == QLatin1String("por gravar, um sem default"))
                    wd::test::saveScreenshot(w, QStringLiteral("frmMovFor_MotivoIse_porGravar"));
                if (k.acao == QLatin1String("cancelar")) {
                    clica(w, "cmdCancelar");
                    return;
                }
                // The split keeps empty parts, so "M01,M07,," gives four entries and the positions
                // still match the slots.
                const QStringList chaves = k.acao.split(u',');
                // The branch follows what the window showed, not what the row expects; a mismatch
                // is reported later by the semIva check.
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
        // A stored document with no action is expected to end in an information box, which has to
        // be announced before the call that raises it.
        const bool comCaixa = guardado && k.acao.isEmpty();
        if (comCaixa)
            informacao(&caixa);
        // An empty number stands for a document not saved yet; the codes then come from the caller
        // instead of the table.
        const Resultado r = abre(k.tipo, guardado ? QStringLiteral("00000005") : QString(), k.codigos, k.forca);
        // visto stays at its defaults if the handler never ran, so a row without an action also
        // checks that no window was seen.
        EXPECT_EQ(visto.mostrada, !k.acao.isEmpty());
        if (visto.mostrada) {
            EXPECT_EQ(visto.linhas, k.linhas);
            EXPECT_EQ(visto.topos, k.topos);
            EXPECT_EQ(visto.gravar, k.gravar);
            EXPECT_EQ(visto.cancelar, k.cancelar);
            EXPECT_EQ(visto.semIva, k.semIva);
            EXPECT_EQ(visto.altura, k.altura);
            // The buttons keep a fixed distance from the bottom: a height of 3375 puts them at
            // 3375 - 495 - 600 = 2280.
            EXPECT_EQ(visto.topoBotoes, k.altura - 495 - 600);
            EXPECT_TRUE(visto.mensagem.startsWith(QStringLiteral("Esta janela é apresentada")));
        }
        if (comCaixa) {
            EXPECT_EQ(caixa, mostrado(kNaoPossivel + k.informacao));
        }
        EXPECT_EQ(r.devolvido, k.devolvido);
        EXPECT_EQ(r.motivos, k.motivos);
        EXPECT_EQ(r.codigos, k.codigosDepois);
        EXPECT_FALSE(forms::isLoaded(QString::fromLatin1(kJanelaFor)));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        // The list is not cleared between rows, so it must stay empty through the whole table:
        // none of these calls may make a control value.
        EXPECT_TRUE(controlos.isEmpty());
        if (guardado) {
            // The stored reasons must be unchanged after the call. A Null reads back as the text
            // NULL, so turning it into an empty string would be caught.
            EXPECT_EQ(motivosDe(QStringLiteral("MovFornece")), k.motivosGuardados.join(u'|'));
        }
    }
}

// A written document with one slot lacking its reason: refused until chosen,
// confirmed, then that code's slots in both tables, Null reasons emptied, both
// control values; a second opening only informs.
TEST_F(MovForMotivoIseJanela, TheSaveOfAWrittenDocument)
{
    // Slot 1 lacks its reason at rate 0 and is the one asked. Slot 3 is Null as well, but its rate
    // is 23, so it gets no row.
    documento(QStringLiteral("MovFornece"), QStringLiteral("VFA"), {"L", "I", "N", "L"}, {"0", "0", "23", "0"},
              {"NULL", "M07", "NULL", "M01"});
    QString recusa;
    bool aberta = false;
    // Three clicks on the save button in a fixed order: without a choice, with the confirmation
    // declined, then with it accepted.
    janela(kJanelaFor, [&](QWidget &w) {
        const Visto v = ve(w);
        EXPECT_EQ(v.linhas, (QList<int>{1}));
        EXPECT_TRUE(v.cancelar);
        EXPECT_TRUE(v.mensagem.endsWith(QStringLiteral("ou no Tipo de Movimento.")));
        wd::test::saveScreenshot(w, QStringLiteral("frmMovFor_MotivoIse_gravado"));
        informacao(&recusa);
        clica(w, "cmdGravar");
        escolhe(w, QStringLiteral("eselMotivoIse_1"), QStringLiteral("M99"));
        // The second button declines the confirmation. Each answer is queued just before the click
        // that raises the question.
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao2"));
        clica(w, "cmdGravar");
        // Read between the two confirmations, while the window still exists: declining must leave
        // it open.
        aberta = w.isVisible();
        prompts().expectWindowButton(QStringLiteral("frmMsgBox"), QStringLiteral("cmdBotao1"));
        // The reason is not chosen again, so this also shows that declining keeps the choice made.
        clica(w, "cmdGravar");
    });
    // Codes start empty, so the ones checked below can only have come from the stored document.
    QStringList codigos(4), motivos(4);
    EXPECT_TRUE(frmMovFor_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("VFA"), QStringLiteral("00000005"),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_EQ(recusa, mostrado(kFaltaSlot));
    EXPECT_TRUE(aberta);
    // Slot 4 has the same code as the slot asked: it takes the new reason too.
    EXPECT_EQ(motivosDe(QStringLiteral("MovFornece")), QStringLiteral("M99|M07||M99"));
    EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovFornece")), QStringLiteral("M99|M07||M99"));
    // The document's own control value comes first, then the one for its LOG row.
    EXPECT_EQ(controlos, (QStringList{"VFA/00000005/2024", "VFA/00000005/2024 LOG"}));
    // Slot 4 comes back as M01, the reason it had before the save, although both tables now hold
    // M99 for it. A caller that needs the saved value has to read the table.
    EXPECT_EQ(motivos, (QStringList{"M99", "M07", "", "M01"}));
    EXPECT_EQ(codigos, (QStringList{"L", "I", "", "L"}));

    QString caixa;
    informacao(&caixa);
    EXPECT_TRUE(frmMovFor_MotivoIse::AbreMotivos(gConnEmpresa(), QStringLiteral("VFA"), QStringLiteral("00000005"),
                                                 QStringLiteral("2024"), codigos[0], codigos[1], codigos[2],
                                                 codigos[3], motivos[0], motivos[1], motivos[2], motivos[3], false));
    EXPECT_TRUE(caixa.contains(QStringLiteral("    -> M99 - Não sujeito; não tributado")));
    // Still the two values from the first call: opening a complete document again writes nothing.
    EXPECT_EQ(controlos.size(), 2);
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// The after-closing check: the document row of a document without VAT on the
// mandatory entry, no confirmation; types of class "RC" and without a row go
// on; a stored reason that is no reason is shown.
TEST_F(MovForMotivoIseJanela, TheAfterClosingCheck)
{
    struct Caso {
        const char *nome;
        QString tipo;
        QStringList codigos, taxas, motivos;
        QList<int> linhas;
        bool semIva = false;
        // Unlike acao in the first test, the keys are packed: the first goes to the first entry of
        // linhas, and so on. "M01,M99" with rows {1, 2} fills slots 1 and 2.
        QString escolhas; // keys chosen, by row ("" for the document's row)
        QString depois;
        QStringList controlos;
    };
    const QString doc = QStringLiteral("/00000005/2024");
    // VRC and QQQ return empty reasons without a window in the first test, yet are asked here. The
    // last row expects three control values: one for the defaults written before the window opens,
    // then the document and LOG pair from the save.
    const Caso casos[] = {
        {"sem IVA nem motivo", "VSD", {"", "", "", ""}, {"0", "0", "0", "0"}, {"NULL", "", "", ""}, {}, true, "M07",
         "M07|||", {"VSD" + doc, "VSD" + doc + " LOG"}},
        {"recibo", "VRC", {"L", "", "", ""}, {"0", "0", "0", "0"}, {"", "", "", ""}, {1}, false, "M01", "M01|||",
         {"VRC" + doc, "VRC" + doc + " LOG"}},
        {"tipo sem linha", "QQQ", {"L", "", "", ""}, {"0", "0", "0", "0"}, {"", "", "", ""}, {1}, false, "M01",
         "M01|||", {"QQQ" + doc, "QQQ" + doc + " LOG"}},
        // The silent defaults write "" and "XX9"; both rows are asked.
        {"motivo guardado que não existe", "VFA", {"L", "Z", "", ""}, {"0", "0", "0", "0"}, {"", "", "", ""}, {1, 2},
         false, "M01,M99", "M01|M99||", {"VFA" + doc, "VFA" + doc, "VFA" + doc + " LOG"}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("delete from MovFornece"));
        exec(QStringLiteral("delete from LOG_MovFornece"));
        // Control values are compared row by row here, so those of the previous row must be
        // dropped.
        controlos.clear();
        documento(QStringLiteral("MovFornece"), k.tipo, k.codigos, k.taxas, k.motivos);
        QString recusa;
        Visto visto;
        janela(kJanelaFor, [&](QWidget &w) {
            visto = ve(w);
            if (k.semIva) {
                wd::test::saveScreenshot(w, QStringLiteral("frmMovFor_MotivoIse_depoisFecho"));
                // The first click comes before any choice, to get the refusal meant for the whole
                // document instead of the one for a slot.
                informacao(&recusa);
                clica(w, "cmdGravar");
                escolhe(w, QStringLiteral("eselDocSemIVA_MotivoIse"), k.escolhas);
            } else {
                const QStringList chaves = k.escolhas.split(u',');
                for (int i = 0; i < chaves.size(); ++i)
                    escolhe(w, QStringLiteral("eselMotivoIse_%1").arg(k.linhas[i]), chaves[i]);
            }
            clica(w, "cmdGravar");
        });
        // Nothing returned is checked, so the outcome is read from the window, both tables and the
        // control values.
        frmMovFor_MotivoIse::ActualizarMovFornece_DepoisFechoDoc(gConnEmpresa(), k.tipo, QStringLiteral("00000005"),
                                                                 QStringLiteral("2024"));
        EXPECT_EQ(visto.linhas, k.linhas);
        EXPECT_EQ(visto.semIva, k.semIva);
        EXPECT_EQ(visto.gravar, QStringLiteral("&Continuar"));
        // This entry offers no way out without a choice, unlike AbreMotivos on the same kind of
        // document.
        EXPECT_FALSE(visto.cancelar);
        EXPECT_TRUE(visto.mensagem.endsWith(QStringLiteral("na Tabela do IVA.")));
        if (k.semIva) {
            EXPECT_EQ(recusa, mostrado(kFaltaDoc));
            EXPECT_EQ(visto.topoSemIva, 1320);
        }
        // One expected text serves both tables, because the save must leave the document and its
        // LOG row with the same reasons.
        EXPECT_EQ(motivosDe(QStringLiteral("MovFornece")), k.depois);
        EXPECT_EQ(motivosDe(QStringLiteral("LOG_MovFornece")), k.depois);
        EXPECT_EQ(controlos, k.controlos);
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // Nothing missing, or a class that takes no reasons: no window.
    controlos.clear();
    // Gives VSD a class that takes no reasons. The first row above showed the same type being
    // asked before this change.
    exec(QStringLiteral("update TabTipoMov set TipoMovClassifica='@@@' where Codigo='VSD'"));
    // Reuses the document left by the last row. With its first reason emptied, code L at rate 0
    // lacks one, so only the new class keeps the VSD call from opening a window.
    exec(QStringLiteral("update MovFornece set Tipo='VSD', TabIva1MotivoIse=''"));
    for (const QString &tipo : {QStringLiteral("VFA"), QStringLiteral("VSD")})
        frmMovFor_MotivoIse::ActualizarMovFornece_DepoisFechoDoc(gConnEmpresa(), tipo, QStringLiteral("00000005"),
                                                                 QStringLiteral("2024"));
    EXPECT_TRUE(controlos.isEmpty());
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

// Defaults written whose control value cannot be made end the after-closing
// check with the reason, before any window.
TEST_F(MovForMotivoIseJanela, TheAfterClosingCheckRaisesAControlValueThatCannotBeMade)
{
    documento(QStringLiteral("MovFornece"), QStringLiteral("VFA"), {"I", "L", "", ""}, {"0", "0", "0", "0"},
              {"NULL", "NULL", "", ""});
    // Names the control value to fail, in the form that controlos records: type, number and year,
    // without the LOG suffix.
    controloQueFalha = QStringLiteral("VFA/00000005/2024");
    try {
        frmMovFor_MotivoIse::ActualizarMovFornece_DepoisFechoDoc(gConnEmpresa(), QStringLiteral("VFA"),
                                                                 QStringLiteral("00000005"), QStringLiteral("2024"));
        // Reached only if the call returns normally; without it a missing error would go
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.description(), kMotivoControlo);
    }
    // The failure must reach the caller as the exception alone, with no message left behind in the
    // global error text.
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    EXPECT_TRUE(prompts().records().isEmpty()) << "no window after the failure";
}

} // namespace
} // namespace wd::test
