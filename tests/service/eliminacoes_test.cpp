// Deleting a service record from its list as a person does: the guard's
// refusal when another row names it, the confirmation, what goes with the
// record, and a failure that leaves every row.

#include "lista_fixture.h"

#include "service/tables/eliminacoes.h"

#include "platform/app_info.h"
#include "platform/db/sql_quote.h"

#include <QApplication>

#include <sqlite3.h>

namespace eliminacoes_test {

using wd::service::FrmListaTabela;
using wd::test::ListaTabelaTest;

// Decodes the literals as UTF-8, so accented texts such as "Eliminação" compare equal to what the
// program shows. This source must stay saved in UTF-8 for that to hold.
QString u(const char *t) { return QString::fromUtf8(t); }
// Taken from the product's own constant, so a change of wording there follows here. The
// confirmation text below is spelt out instead and has to be edited by hand if the program's text
// changes.
const QString kMovimentado = u(wd::service::Eliminacoes::MensagemRegistoMovimentado);
const QString kConfirma = u("Confirma a Eliminação do Registo Seleccionado?");

// Drives the list forms with clicks and checks both the screen and the tables afterwards. The
// order matters: a test queues its answer with confirma() or expectMessage() first, then calls
// elimina(), because the box comes up while the click is still being handled. falhaAoApagar() and
// semFalha() work as a pair around such a deletion.
class Eliminacoes : public ListaTabelaTest {
protected:
    // The confirmation box: the focus starts on "&Não"; answered by a click.
    void confirma(bool sim)
    {
        // The callback runs later, when the box appears and confirma() has already returned, so
        // sim is captured by value.
        prompts().expectWindow(kConfirma, [sim](QWidget &w) {
            EXPECT_EQ(w.windowTitle(), u("Confirmação"));
            auto *focado = qobject_cast<QPushButton *>(w.focusWidget());
            EXPECT_TRUE(focado && focado->text() == u("&Não"));
            // The third button must exist in the box but be hidden. isVisibleTo() asks whether it
            // would show along with the box, whatever the state of the windows above it.
            EXPECT_FALSE(w.findChild<QPushButton *>(u("cmdCancelar"))->isVisibleTo(&w));
            QTest::mouseClick(w.findChild<QPushButton *>(sim ? u("cmdBotao1") : u("cmdBotao2")), Qt::LeftButton);
        });
    }
    // Selects the row of the code with a click and presses "&Eliminar".
    void elimina(FrmListaTabela &f, const QString &codigo)
    {
        // Rows count from 1 and 0 means the code is not in the list, which is why the check below
        // asks for more than 0.
        const int linha = linhaDoCodigo(f.lvwTabela(), codigo);
        // A failed ASSERT leaves only this helper, not the test that called it. The message prints
        // the code that was looked for.
        ASSERT_GT(linha, 0) << codigo.toStdString();
        clicaLinha(f.lvwTabela(), linha);
        clica(f, "cmdEliminar");
    }
    // A trigger of the database file that makes some deletions fail.
    void falhaAoApagar(const char *tabela, const char *quando)
    {
        // RAISE(ABORT) undoes just the statement that hit the trigger and leaves the transaction
        // open with its earlier deletions. Rows can therefore only come back if the program itself
        // rolls back. The condition may use old.<column>; "1" makes every deletion on the table
        // fail.
        noFicheiro(QStringLiteral("CREATE TRIGGER falha_injectada BEFORE DELETE ON %1 WHEN %2 "
                                  "BEGIN SELECT RAISE(ABORT, 'falha injectada'); END")
                       .arg(u(tabela), u(quando)));
    }
    // The trigger has one fixed name, so it must be dropped before falhaAoApagar() is called
    // again: CREATE TRIGGER fails if the name exists.
    void semFalha() { noFicheiro(QStringLiteral("DROP TRIGGER falha_injectada")); }
    // A statement run on the company's file from outside the program.
    void noFicheiro(const QString &sql)
    {
        sqlite3 *db = nullptr;
        // Opens a second connection on the same file. Without SQLITE_OPEN_CREATE a wrong path
        // fails here instead of quietly making an empty database.
        ASSERT_EQ(sqlite3_open_v2(tempFile(companyDatabase() + u(".sqlite")).toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        char *erro = nullptr;
        // On success erro stays null, hence the fallback text. sqlite3_free() accepts null, so it
        // needs no test of its own.
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << (erro ? erro : "");
        sqlite3_free(erro);
        sqlite3_close(db);
    }
};

// One row of the reference table: which form to open, which code to delete, and whether the
// deletion should go through.
struct Caso {
    const char *nome;
    const char *form;
    const char *codigo;
    // May hold several statements separated by ";". The test splits on that character, so no
    // literal inside the SQL may contain one.
    const char *referencia; // the row that names the record, or none
    bool eliminado;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const Caso &c, std::ostream *out) { *out << c.nome; }

class EliminacaoPorReferencia : public Eliminacoes, public ::testing::WithParamInterface<Caso> {};

// Each kind of record has a case with no reference and at least one with a reference.
// KindOfAnotherCodeOnly puts 00010 in the intervention and technician columns while the occurrence
// column says 00001, so the kind 00010 can still go. PoleItsOwnSupport is refused although the
// only row naming the pole is the pole itself. PoleNamedInEveryPlace checks that several
// references still give a single message.
const Caso kCasos[] = {
    {"KindUnused", "frmTabOcorrencias", "00010", nullptr, true},
    {"KindOfAnOccurrence", "frmTabOcorrencias", "00010",
     "insert into MovOcorrencias (NumProcesso,Ocorrencia) values ('0000000001','00010')", false},
    {"KindOfAnotherCodeOnly", "frmTabOcorrencias", "00010",
     "insert into MovOcorrencias (NumProcesso,Ocorrencia,Intervencao,Tecnico) values ('0000000001','00001','00010','00010')",
     true},
    {"InterventionUnused", "frmTabIntervencoes", "00002", nullptr, true},
    {"InterventionOfAnOccurrence", "frmTabIntervencoes", "00002",
     "insert into MovOcorrencias (NumProcesso,Intervencao) values ('0000000001','00002')", false},
    {"TechnicianUnused", "frmTabTecnicos", "00002", nullptr, true},
    {"TechnicianOfAnOccurrence", "frmTabTecnicos", "00002",
     "insert into MovOcorrencias (NumProcesso,Tecnico) values ('0000000001','00002')", false},
    {"ContractUnused", "frmTabContratos", "0000000001", nullptr, true},
    {"ContractOfAnOccurrence", "frmTabContratos", "0000000001",
     "insert into MovOcorrencias (NumProcesso,NumContrato) values ('0000000001','0000000001')", false},
    {"PoleUnused", "frmTabPolos", "00004", nullptr, true},
    {"PoleOfAnOccurrence", "frmTabPolos", "00004",
     "insert into MovOcorrencias (NumProcesso,Polo) values ('0000000001','00004')", false},
    {"PoleBaseOfATechnician", "frmTabPolos", "00004",
     "insert into TabTecnicos (Codigo,Descricao,PoloDefault) values ('00009','Zé','00004')", false},
    {"PoleSupportOfAnother", "frmTabPolos", "00004", "update TabPolos set PoloApoio='00004' where Codigo='00003'", false},
    {"PoleItsOwnSupport", "frmTabPolos", "00004", "update TabPolos set PoloApoio='00004' where Codigo='00004'", false},
    {"PoleOfAnIntervention", "frmTabPolos", "00004",
     "insert into MovOcorrencias (NumProcesso,Polo,PoloIntervencao) values ('0000000001','00003','00004')", false},
    {"PoleInTheLocationLedger", "frmTabPolos", "00004", "insert into MovAluguerProdutos (Polo) values ('00004')", false},
    {"PoleOfAContract", "frmTabPolos", "00004",
     "insert into TabContratosPolos (NumContrato,Polo) values ('0000000002','00004')", false},
    {"PoleNamedInEveryPlace", "frmTabPolos", "00004",
     "insert into MovOcorrencias (NumProcesso,Polo,PoloIntervencao) values ('0000000001','00004','00004');"
     "insert into TabContratosPolos (NumContrato,Polo) values ('0000000002','00004');"
     "update TabPolos set PoloApoio='00004'",
     false},
};

TEST_P(EliminacaoPorReferencia, RefusedOnceOrDeleted)
{
    const Caso &c = GetParam();
    // The references are written before the form opens, so the list and the count taken from it
    // already reflect them.
    if (c.referencia)
        for (const QString &sql : u(c.referencia).split(u';'))
            exec(sql);
    FrmListaTabela *f = abreDoMenu(u(c.form));
    ASSERT_NE(f, nullptr);
    // Table and code column come from the open form's own description, which lets one test body
    // serve all the forms. The first field is taken to be the code.
    const QString tabela = QString::fromLatin1(f->instancia().tabela);
    const QString campo = f->instancia().campos.first();
    const int antes = f->lvwTabela().itemCount();
    // Only one of the two prompts is queued: a referenced record is refused outright, without the
    // confirmation being asked first.
    if (c.eliminado)
        confirma(true);
    else
        prompts().expectMessage(kMovimentado, wd::forms::vbOK);
    elimina(*f, u(c.codigo));

    const long restam = conta(QStringLiteral("select count(*) from %1 where %2=%3")
                                  .arg(tabela, campo, wd::db::sqlQuote(u(c.codigo))));
    EXPECT_EQ(restam, c.eliminado ? 0 : 1);
    EXPECT_EQ(f->lvwTabela().itemCount(), c.eliminado ? antes - 1 : antes);
    // The code's absence from the list must agree with the expected result, so a list that was not
    // refreshed fails even when the table is right.
    EXPECT_EQ(linhaDoCodigo(f->lvwTabela(), u(c.codigo)) == 0, c.eliminado);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
    EXPECT_FALSE(wd::gEmTransaccao());
    // One prompt in either case: the confirmation alone, or the refusal alone, even when several
    // places name the pole.
    ASSERT_EQ(prompts().records().size(), 1);
    if (!c.eliminado) {
        const auto &r = prompts().records().first();
        // The mask keeps only the icon part of the style, so the button bits do not take part in
        // the comparison.
        EXPECT_EQ(r.style & 0x70, wd::forms::vbInformation);
        EXPECT_TRUE(r.title.isEmpty() || r.title == wd::appName()) << r.title.toStdString();
    } else if (f->lvwTabela().itemCount() > 0) {
        // After a deletion a list that still has rows must have one of them selected, so the
        // buttons keep something to act on.
        EXPECT_GT(f->lvwTabela().selectedItem(), 0);
    }
}

// The generator turns the case name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, EliminacaoPorReferencia, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST_F(Eliminacoes, AnsweringNaoDeletesNothingAndGivesTheListTheFocus)
{
    FrmListaTabela *f = abreDoMenu(u("frmTabPolos"));
    ASSERT_NE(f, nullptr);
    // Gives the pole a dependent row, so a "no" that still removed the distances would show up in
    // the count.
    exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values ('00004','00001',12)"));
    confirma(false);
    elimina(*f, u("00004"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos")), 4);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolosDistancias")), 1);
    EXPECT_EQ(f->lvwTabela().itemCount(), 4);
    EXPECT_EQ(f->focusWidget(), &f->lvwTabela());
    // Enter on the box presses "&Não" too.
    prompts().expectWindow(kConfirma, [](QWidget &w) { QTest::keyClick(w.focusWidget(), Qt::Key_Return); });
    // No row is clicked this time: the refusal left the pole selected, so the button alone brings
    // the box up again.
    clica(*f, "cmdEliminar");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos")), 4);
}

TEST_F(Eliminacoes, APolesDistancesGoInBothOrientationsAndNoOthers)
{
    // The doubled quote is SQL escaping and the stored code is O'N. The pole O is there to catch a
    // deletion that cuts the value at the quote.
    exec(QStringLiteral("insert into TabPolos (Codigo,Descricao,Tipo) values ('O''N','Pólo O''Neil','Pólo'),('O','Pólo O','Pólo')"));
    exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                        "('O''N','00001',12),('00002','O''N',300),('00001','00002',310),('O','00001',5),('00002','O',7)"));
    FrmListaTabela *f = abreDoMenu(u("frmTabPolos"));
    ASSERT_NE(f, nullptr);
    confirma(true);
    elimina(*f, u("O'N"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos where Codigo='O''N'")), 0);
    // Of the five distances, the two that name O'N are gone, one as origin and one as destination.
    // The remaining three come back in text order.
    EXPECT_EQ(rows(QStringLiteral("select PoloOrigem,PoloDestino from TabPolosDistancias order by PoloOrigem,PoloDestino")),
              (QList<QStringList>{{u("00001"), u("00002")}, {u("00002"), u("O")}, {u("O"), u("00001")}}));
    // Four poles of the base data plus two added here, less the one deleted, make five.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos")), 5);
}

TEST_F(Eliminacoes, AContractsPolesGoWithIt)
{
    // Pole 00003 belongs to both contracts, so a deletion by pole instead of by contract number
    // would take the second contract's row too.
    exec(QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values "
                        "('0000000001','00003'),('0000000001','00004'),('0000000002','00003')"));
    FrmListaTabela *f = abreDoMenu(u("frmTabContratos"));
    ASSERT_NE(f, nullptr);
    confirma(true);
    elimina(*f, u("0000000001"));
    EXPECT_EQ(rows(QStringLiteral("select NumContrato from TabContratos")), (QList<QStringList>{{u("0000000002")}}));
    EXPECT_EQ(rows(QStringLiteral("select NumContrato,Polo from TabContratosPolos")),
              (QList<QStringList>{{u("0000000002"), u("00003")}}));
}

TEST_F(Eliminacoes, AFailureLeavesEveryRowAndIsReportedAsEliminar)
{
    // Hides the outer Caso within this test.
    struct Caso {
        const char *form, *codigo, *tabelaFalha, *quando, *caption;
    };
    const Caso casos[] = {
        // The pole and its first orientation are gone by the time the second fails.
        {"frmTabPolos", "00004", "TabPolosDistancias", "old.PoloDestino='00004'", "Tabela de Pólos"},
        {"frmTabContratos", "0000000001", "TabContratosPolos", "1", "Tabela de Contratos"},
        {"frmTabOcorrencias", "00010", "TabOcorrencias", "1", "Tabela de Ocorrências"},
    };
    // The first row has 00004 as origin and passes the trigger; the second has it as destination
    // and is the one that fails.
    exec(QStringLiteral("insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) values "
                        "('00004','00001',12),('00002','00004',300)"));
    exec(QStringLiteral("insert into TabContratosPolos (NumContrato,Polo) values ('0000000001','00003')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.form);
        falhaAoApagar(c.tabelaFalha, c.quando);
        FrmListaTabela *f = abreDoMenu(u(c.form));
        ASSERT_NE(f, nullptr);
        const int antes = f->lvwTabela().itemCount();
        confirma(true);
        const QString titulo = u(c.caption) + u(" -> Eliminar");
        // Queued after the confirmation because it appears after it: first the "yes", then the
        // failure.
        prompts().expectMessage(u("Ocorreu uma Falha no Sistema"), [titulo](const wd::forms::Prompt &p) {
            EXPECT_EQ(p.title, titulo);
            return wd::forms::vbOK;
        });
        elimina(*f, u(c.codigo));
        EXPECT_FALSE(wd::gEmTransaccao());
        EXPECT_EQ(f->lvwTabela().itemCount(), antes);
        EXPECT_GT(linhaDoCodigo(f->lvwTabela(), u(c.codigo)), 0);
        // The counts of all five tables are checked on every pass. Nothing may ever be deleted, so
        // the same numbers hold for the three cases.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolos")), 4);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from TabPolosDistancias")), 2);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from TabContratos")), 2);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from TabContratosPolos")), 1);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from TabOcorrencias")), 3);
        // Must come before the next pass, which creates a trigger of the same name.
        semFalha();
        clica(*f, "cmdFechar");
        // An expected failure message that never came would still be queued here.
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

// The probe and the guards on their own.
TEST_F(Eliminacoes, AMissingTableHoldsNoReferenceAndAFailingProbeReachesTheCaller)
{
    using namespace wd::service::Eliminacoes;
    exec(QStringLiteral("insert into MovOcorrencias (NumProcesso,Ocorrencia) values ('0000000001','00010')"));
    EXPECT_FALSE(PodeEliminarRegisto_bln(true, u("MovOcorrencias"), u("Ocorrencia"), u("00010")));
    // The first argument carries the verdict so far: a false stays false even though nothing names
    // 00001, which lets several probes be chained.
    EXPECT_FALSE(PodeEliminarRegisto_bln(false, u("MovOcorrencias"), u("Ocorrencia"), u("00001")));
    EXPECT_TRUE(PodeEliminarRegisto_bln(true, u("MovOcorrencias"), u("Ocorrencia"), u("00001")));
    // The last argument is appended to the condition, so it brings its own " and". Here it rules
    // out the one row that would match.
    EXPECT_TRUE(PodeEliminarRegisto_bln(true, u("MovOcorrencias"), u("Ocorrencia"), u("00010"), u(" and NumRegisto<0")));
    // A value is a literal, whatever it holds.
    EXPECT_TRUE(PodeEliminarRegisto_bln(true, u("MovOcorrencias"), u("Ocorrencia"), u("x' or '1'='1")));

    exec(QStringLiteral("drop table MovOcorrencias"));
    EXPECT_TRUE(PodeEliminarRegisto_bln(true, u("MovOcorrencias"), u("Ocorrencia"), u("00010")));
    EXPECT_TRUE(PodeEliminarOcorrencia_bln(u("00010")));
    EXPECT_TRUE(PodeEliminarContrato_bln(u("0000000001")));
    // Without occurrences a pole is judged by the others.
    exec(QStringLiteral("update TabPolos set PoloApoio='00002' where Codigo='00003'"));
    // Only one message is queued for the two calls below: 00002 is refused because 00003 has it as
    // support, while 00003 is named by nobody and passes silently.
    prompts().expectMessage(kMovimentado, wd::forms::vbOK);
    EXPECT_FALSE(PodeEliminarPolo_bln(u("00002")));
    EXPECT_TRUE(PodeEliminarPolo_bln(u("00003")));
    EXPECT_EQ(prompts().records().size(), 1);

    EXPECT_EQ(prompts().records().size(), 1);
}

} // namespace eliminacoes_test
