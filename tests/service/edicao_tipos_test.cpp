/*
 * Drives the edit form of TabOcorrencias through adding, altering, viewing, cancelling and refused
 * saves, and adds one record through the form of TabIntervencoes. Rows that must exist beforehand
 * are inserted directly; the form is then opened with a record number and a mode: N to add, A to
 * alter, V to view. After typing and clicking, the tests compare the table, the log, the calls
 * made to the list form and whether the form is still loaded. Expected messages are scripted
 * before the click that raises them. gContinuaAdicionar is shared state that decides whether the
 * form stays open after an add.
 */
#include "service/tables/edit/frm_tab_tipos_ins.h"

#include "edicao_fixture.h"
#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace edicao_tipos_test {

using wd::service::frmTabIntervencoesINS;
using wd::service::frmTabOcorrenciasIns;

class EdicaoTipos : public wd::test::EdicaoTabelasTest {
protected:
    // The code and description are quoted by the statement, but observacao goes in as raw SQL:
    // pass it with its own quotes, as in 'Notas', or leave the default for a real NULL. Utilizador
    // and DataSys are not set.
    void insere(const QString &codigo, const QString &descricao, const QString &observacao = QStringLiteral("NULL"))
    {
        exec(QStringLiteral("insert into TabOcorrencias (Codigo, Descricao, Observacao) values ('%1', '%2', %3)")
                 .arg(codigo, descricao, observacao));
    }
    QList<QStringList> ocorrencias()
    {
        // Utilizador and DataSys are read too, so that the tests see who saved the row and when.
        return rows(QStringLiteral(
            "select Codigo, Descricao, Observacao, Utilizador, DataSys from TabOcorrencias order by Codigo"));
    }
};

// Follows one add from the proposed code to the closed form, checking where the focus lands after
// each key, since a person typing depends on that order.
TEST_F(EdicaoTipos, AKindAddedAsAPersonDoes)
{
    wd::test::ListaFalsa &lista = abreLista(QStringLiteral("frmTabOcorrencias"));
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), QStringLiteral("Adicionar / Alterar Registos"));
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("1")) << "an empty table starts with 1";
    EXPECT_EQ(QApplication::focusWidget(), f->txtCodigo());
    // Leaving the box fills the code with zeros to five places, and the focus goes to the
    // next-code button that follows it.
    escreve(f->txtCodigo(), QStringLiteral("7"));
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("00007"));
    EXPECT_EQ(QApplication::focusWidget(), f->cmdProximo());
    // The replaced character is what gets stored and logged as well, as the rows compared below
    // show.
    escreve(f->txtDescricao(), QStringLiteral("Avaria d'ecrã"));
    EXPECT_EQ(f->txtDescricao()->text(), QString::fromUtf8("Avaria d`ecrã")) << "an apostrophe becomes a backquote";
    wd::test::focusOn(f->txtObservacao());
    wd::test::typeText(f->txtObservacao(), QStringLiteral("Linha"));
    // Return acts as a move to the next control, here the save button.
    QTest::keyClick(f->txtObservacao(), Qt::Key_Return);
    wd::test::settle(3);
    EXPECT_EQ(f->txtObservacao()->toPlainText(), QStringLiteral("Linha")) << "Enter adds no line";
    EXPECT_EQ(QApplication::focusWidget(), f->cmdGravar());
    wd::test::saveScreenshot(*f, QStringLiteral("frmTabOcorrenciasIns"));
    clica(f->cmdGravar());

    // The user 01 and the time come from the session and the fixed clock, not from anything typed.
    EXPECT_EQ(ocorrencias(), (QList<QStringList>{{QStringLiteral("00007"), QString::fromUtf8("Avaria d`ecrã"),
                                                 QStringLiteral("Linha"), QStringLiteral("01"),
                                                 QStringLiteral("05-03-2024 14:07:09")}}));
    EXPECT_EQ(logs(), (QList<QStringList>{{QStringLiteral("TB"), QStringLiteral("N"),
                                          QString::fromUtf8("00007 Avaria d`ecrã"),
                                          QStringLiteral("Adicionar / Alterar Registos"), QStringLiteral("01")}}));
    // One refresh only, carrying the filled code and the mode. The third text is compared with a
    // null string, which Qt treats as equal to an empty one.
    EXPECT_EQ(lista.chamadas, (QList<QStringList>{{QStringLiteral("00007"), QStringLiteral("N"), QString()}}));
    EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), nullptr) << "without gContinuaAdicionar the form closes";
    EXPECT_TRUE(prompts().records().isEmpty());
}

// The highest numeric code is 12, so 13 is proposed. A0001 sorts after both numbers as text, so a
// plain text maximum would pick it.
TEST_F(EdicaoTipos, TheNextCodeCountsOnlyNumericCodes)
{
    insere(QStringLiteral("00007"), QStringLiteral("Sete"));
    insere(QStringLiteral("00012"), QStringLiteral("Doze"));
    insere(QStringLiteral("A0001"), QStringLiteral("Letra"));
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("13"));
    // Leaves 00002 in the box, so that the button has something to replace.
    escreve(f->txtCodigo(), QStringLiteral("2"));
    // The button puts back the proposal without zeros and returns the focus to the box; the zeros
    // come only when the box is left, as the Tab below shows.
    clica(f->cmdProximo());
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("13"));
    EXPECT_EQ(QApplication::focusWidget(), f->txtCodigo());
    QTest::keyClick(f->txtCodigo(), Qt::Key_Tab);
    wd::test::settle(3);
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("00013"));
}

// Covers the filling alone; nothing is saved.
TEST_F(EdicaoTipos, TheCodeIsZeroFilledWhenLeft)
{
    struct Caso {
        const char *escrito;
        const char *mostrado;
    };
    // Spaces around the text are dropped before filling, so " 7 " gives 00007. Letters are filled
    // like digits. An empty box stays empty and does not become 00000, which lets the save notice
    // a missing code. Of six characters the first five are kept.
    const Caso casos[] = {{" 7 ", "00007"}, {"ab", "000ab"}, {"", ""}, {"12345", "12345"}, {"123456", "12345"}};
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    for (const Caso &c : casos) {
        escreve(f->txtCodigo(), QString::fromLatin1(c.escrito));
        EXPECT_EQ(f->txtCodigo()->text(), QString::fromLatin1(c.mostrado)) << c.escrito;
    }
}

// Each refusal shows one message, puts the focus on the box to correct and leaves the form loaded.
TEST_F(EdicaoTipos, RefusalsWriteNothingAndKeepTheForm)
{
    insere(QStringLiteral("00003"), QStringLiteral("Existe"));
    struct Caso {
        const char *codigo;
        const char *descricao;
        const char *mensagem;
        int icone;
        const char *foco;
    };
    // The 3 is filled to 00003 and so meets the row inserted above. A duplicate gets the critical
    // icon, while missing entries get the information one.
    const Caso casos[] = {
        {"", "Avaria", "Não definiu o Código", wd::forms::vbInformation, "txtCodigo"},
        {"9", "   ", "Não definiu a Descrição", wd::forms::vbInformation, "txtDescricao"},
        {"3", "Outra", "Registo já Existente", wd::forms::vbCritical, "txtCodigo"},
    };
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    for (const Caso &c : casos) {
        // The records of the case before would otherwise be counted in this one.
        prompts().clear();
        prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        escreve(f->txtCodigo(), QString::fromLatin1(c.codigo));
        escreve(f->txtDescricao(), QString::fromLatin1(c.descricao));
        clica(f->cmdGravar());
        ASSERT_EQ(prompts().records().size(), 1) << c.mensagem;
        EXPECT_EQ(prompts().records().front().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(prompts().records().front().title, wd::appName());
        EXPECT_EQ(prompts().records().front().style, c.icone) << c.mensagem;
        // The pointer is followed on the next line, so a lost focus must stop the test here.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco)) << c.mensagem;
        EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), f);
        EXPECT_EQ(f->txtDescricao()->text(), QString::fromLatin1(c.descricao)) << "entries stay";
    }
    // The one row is the one inserted at the start.
    EXPECT_EQ(ocorrencias().size(), 1);
    EXPECT_TRUE(logs().isEmpty());
}

// Opens the form in each mode and checks which controls are enabled, visible or locked, and which
// one has the focus.
TEST_F(EdicaoTipos, TheControlsOfEachMode)
{
    insere(QStringLiteral("00004"), QStringLiteral("Quatro"), QStringLiteral("'Notas'"));
    insere(QStringLiteral("00005"), QStringLiteral("Cinco"));
    // The flags are in the order of the checks below. foco is the object name of the control that
    // must have the focus on opening.
    struct Caso {
        const char *modo;
        const char *codigo;
        bool codigoActivo, proximoActivo, proximoVisivel, descricaoActiva, notasBloqueadas, gravarVisivel;
        const char *descricao;
        const char *notas;
        const char *foco;
    };
    // Adding proposes 6 because 00005 is the highest code. Altering keeps the next-code button
    // visible but disabled; viewing hides it but leaves it enabled, so both states are checked.
    // When viewing, the notes are locked while the description is disabled. The last row has NULL
    // notes, which show as empty text.
    const Caso casos[] = {
        {"N", "6", true, true, true, true, false, true, "", "", "txtCodigo"},
        {"A", "00004", false, false, true, true, false, true, "Quatro", "Notas", "txtDescricao"},
        {"V", "00004", false, true, false, false, true, false, "Quatro", "Notas", "cmdCancelar"},
        {"A", "00005", false, false, true, true, false, true, "Cinco", "", "txtDescricao"},
    };
    for (const Caso &c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        // A new record has no number yet, so 0 is passed; the other modes look theirs up by code.
        auto *f = abre<frmTabOcorrenciasIns>(c.modo[0] == 'N' ? 0 : numRegisto(QStringLiteral("TabOcorrencias"), codigo),
                                             QString::fromLatin1(c.modo));
        ASSERT_NE(f, nullptr);
        const QString quem = QString::fromLatin1(c.modo) + u' ' + codigo;
        EXPECT_EQ(f->txtCodigo()->text(), codigo) << quem.toStdString();
        EXPECT_EQ(wd::forms::enabledOf(f->txtCodigo()), c.codigoActivo) << quem.toStdString();
        EXPECT_EQ(wd::forms::enabledOf(f->cmdProximo()), c.proximoActivo) << quem.toStdString();
        EXPECT_EQ(wd::forms::visibleOf(f->cmdProximo()), c.proximoVisivel) << quem.toStdString();
        EXPECT_EQ(wd::forms::enabledOf(f->txtDescricao()), c.descricaoActiva) << quem.toStdString();
        EXPECT_EQ(wd::forms::isLocked(f->txtObservacao()), c.notasBloqueadas) << quem.toStdString();
        EXPECT_EQ(wd::forms::visibleOf(f->cmdGravar()), c.gravarVisivel) << quem.toStdString();
        EXPECT_TRUE(wd::forms::visibleOf(f->cmdCancelar()));
        EXPECT_EQ(f->txtDescricao()->text(), QString::fromLatin1(c.descricao)) << quem.toStdString();
        EXPECT_EQ(f->txtObservacao()->toPlainText(), QString::fromLatin1(c.notas)) << quem.toStdString();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco)) << quem.toStdString();
        if (c.modo[0] == 'V')
            wd::test::saveScreenshot(*f, QStringLiteral("frmTabOcorrenciasIns_V"));
        // Closing here makes the next case start from a newly opened form, not from one that is
        // reused.
        clica(f->cmdCancelar());
        EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), nullptr) << "cancel closes at once";
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

// Opening a second record while the form is loaded must load that record into the same form and
// undo what the view mode had set.
TEST_F(EdicaoTipos, AnOpenFormIsReusedByTheNextOpening)
{
    insere(QStringLiteral("00004"), QStringLiteral("Quatro"));
    insere(QStringLiteral("00005"), QStringLiteral("Cinco"));
    auto *f = abre<frmTabOcorrenciasIns>(numRegisto(QStringLiteral("TabOcorrencias"), QStringLiteral("00004")),
                                         QStringLiteral("V"));
    ASSERT_NE(f, nullptr);
    auto *g = abre<frmTabOcorrenciasIns>(numRegisto(QStringLiteral("TabOcorrencias"), QStringLiteral("00005")),
                                         QStringLiteral("A"));
    // With the same object in hand, the checks below show that the description is enabled, the
    // notes unlocked and the save button visible again.
    ASSERT_EQ(g, f);
    EXPECT_EQ(f->accao(), QStringLiteral("A"));
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("00005"));
    EXPECT_EQ(f->txtDescricao()->text(), QStringLiteral("Cinco"));
    EXPECT_TRUE(wd::forms::enabledOf(f->txtDescricao()));
    EXPECT_FALSE(wd::forms::isLocked(f->txtObservacao()));
    EXPECT_TRUE(wd::forms::visibleOf(f->cmdGravar()));
    // Saving must reach the record of the second opening: 00005 changes and 00004 keeps its text.
    escreve(f->txtDescricao(), QStringLiteral("Cinco novo"));
    clica(f->cmdGravar());
    EXPECT_EQ(rows(QStringLiteral("select Descricao from TabOcorrencias order by Codigo")),
              (QList<QStringList>{{QStringLiteral("Quatro")}, {QStringLiteral("Cinco novo")}}));
}

TEST_F(EdicaoTipos, AlteringRewritesOnlyTheTextsTheUserAndTheTime)
{
    insere(QStringLiteral("00004"), QStringLiteral("Quatro"), QStringLiteral("'Antes'"));
    // Gives the row another user and an old date, so that the save can be seen to replace both.
    // There is no where clause because this is the only row.
    exec(QStringLiteral("update TabOcorrencias set Utilizador='02', DataSys='2020-01-01'"));
    wd::test::ListaFalsa &lista = abreLista(QStringLiteral("frmTabOcorrencias"));
    // Turned on to show that it applies only to adding: the altered record still closes the form.
    wd::parametrosGerais().gContinuaAdicionar = true;
    auto *f = abre<frmTabOcorrenciasIns>(numRegisto(QStringLiteral("TabOcorrencias"), QStringLiteral("00004")),
                                         QStringLiteral("A"));
    ASSERT_NE(f, nullptr);
    escreve(f->txtDescricao(), QStringLiteral("Quatro novo"));
    clica(f->cmdGravar());
    // The notes were not touched and keep their text. The user goes from 02 to 01 and the time
    // becomes that of the fixed clock.
    EXPECT_EQ(ocorrencias(), (QList<QStringList>{{QStringLiteral("00004"), QStringLiteral("Quatro novo"),
                                                 QStringLiteral("Antes"), QStringLiteral("01"),
                                                 QStringLiteral("05-03-2024 14:07:09")}}));
    EXPECT_EQ(lista.chamadas, (QList<QStringList>{{QStringLiteral("00004"), QStringLiteral("A"), QString()}}));
    EXPECT_EQ(logs().value(0).value(1), QStringLiteral("A"));
    EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), nullptr) << "an altered record closes the form";
}

// After a save in this mode the same form must be ready for another add, so two records are
// entered without opening it again.
TEST_F(EdicaoTipos, ContinuingToAddLeavesTheFormEmptyWithTheNextCode)
{
    wd::parametrosGerais().gContinuaAdicionar = true;
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    // The code is left as proposed, so 1 is saved as 00001 and the next proposal is 2.
    escreve(f->txtDescricao(), QStringLiteral("Primeira"));
    wd::test::focusOn(f->txtObservacao());
    wd::test::typeText(f->txtObservacao(), QStringLiteral("notas"));
    clica(f->cmdGravar());
    ASSERT_EQ(carregado<frmTabOcorrenciasIns>(), f);
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->txtDescricao()->text().isEmpty());
    EXPECT_TRUE(f->txtObservacao()->toPlainText().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f->txtCodigo());
    // The second save shows that the form is still adding: it inserts 00002 and does not rewrite
    // the first row.
    escreve(f->txtDescricao(), QStringLiteral("Segunda"));
    clica(f->cmdGravar());
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Descricao from TabOcorrencias order by Codigo")),
              (QList<QStringList>{{QStringLiteral("00001"), QStringLiteral("Primeira")},
                                  {QStringLiteral("00002"), QStringLiteral("Segunda")}}));
    // One log entry for each save.
    EXPECT_EQ(logs().size(), 2);
}

// The proposal is the highest code plus one, 99999 + 1 = 100000, and it is not cut to five
// characters as typed text is. The save then fails on the width of the code.
TEST_F(EdicaoTipos, ACodeTooWideIsReportedAndTheFormStaysOpen)
{
    insere(QStringLiteral("99999"), QStringLiteral("Ultimo"));
    auto *f = abre<frmTabOcorrenciasIns>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("100000")) << "the next code stays as it is";
    escreve(f->txtDescricao(), QStringLiteral("Demasiado"));
    prompts().expectMessage(QString::fromUtf8("O Campo não Suporta este Formato"), wd::forms::vbOK);
    clica(f->cmdGravar());
    ASSERT_EQ(prompts().records().size(), 1);
    // This title names the form and the step, whereas the refusals of missing or repeated entries
    // use the program's name.
    EXPECT_EQ(prompts().records().front().title, QStringLiteral("Adicionar / Alterar Registos -> Gravar"));
    EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), f);
    EXPECT_EQ(f->txtCodigo()->text(), QStringLiteral("100000"));
    EXPECT_EQ(f->txtDescricao()->text(), QStringLiteral("Demasiado"));
    // The failed save leaves neither a row nor a log entry, and the entries stay in the form.
    EXPECT_EQ(ocorrencias().size(), 1);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(EdicaoTipos, ARecordDeletedMeanwhileCanOnlyBeCancelled)
{
    // The table is empty, so no record has the number 41. The form opens all the same, with an
    // empty code.
    auto *f = abre<frmTabOcorrenciasIns>(41, QStringLiteral("A"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->txtCodigo()->text().isEmpty());
    // Altering keeps the code disabled, so the user cannot fill it in, and every save ends in the
    // missing-code message.
    EXPECT_FALSE(wd::forms::enabledOf(f->txtCodigo()));
    escreve(f->txtDescricao(), QStringLiteral("Sem codigo"));
    prompts().expectMessage(QString::fromUtf8("Não definiu o Código"), wd::forms::vbOK);
    clica(f->cmdGravar());
    EXPECT_EQ(carregado<frmTabOcorrenciasIns>(), f);
    EXPECT_TRUE(ocorrencias().isEmpty());
}

// No list form is registered here, so the save has to finish without one to refresh.
TEST_F(EdicaoTipos, InterventionKindsWithoutTheirListOpen)
{
    auto *f = abre<frmTabIntervencoesINS>(0, QStringLiteral("N"));
    ASSERT_NE(f, nullptr);
    escreve(f->txtCodigo(), QStringLiteral("3"));
    escreve(f->txtDescricao(), QStringLiteral("Avaria"));
    wd::test::saveScreenshot(*f, QStringLiteral("frmTabIntervencoesINS"));
    clica(f->cmdGravar());
    EXPECT_EQ(rows(QStringLiteral("select Codigo, Descricao, Utilizador from TabIntervencoes")),
              (QList<QStringList>{{QStringLiteral("00003"), QStringLiteral("Avaria"), QStringLiteral("01")}}));
    // The log entry has the same shape as for the other table: module TB, the mode, then the
    // filled code and the description.
    EXPECT_EQ(logs(), (QList<QStringList>{{QStringLiteral("TB"), QStringLiteral("N"), QStringLiteral("00003 Avaria"),
                                          QStringLiteral("Adicionar / Alterar Registos"), QStringLiteral("01")}}));
    EXPECT_TRUE(prompts().records().isEmpty());
    EXPECT_EQ(carregado<frmTabIntervencoesINS>(), nullptr);
}

} // namespace edicao_tipos_test
