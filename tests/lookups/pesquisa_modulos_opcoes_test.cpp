// The module lookups that do more than a code table: the grid-only
// conditions, the box read as typed on the caller's connection, the
// accounting connection of the call's own, the budget's series, the bonus
// amount, the built description, the caller's join, the product rules and
// the nomenclature's base.

#include "modulos_fixture.h"

#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace pesquisa_modulos_opcoes_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// Common ground for the tests below. A test seeds tables with exec, resets the controls with
// prepara, queues the grid's answer or the expected message, and then calls a member of pt(). The
// queueing comes before the call because the grid and the message open inside it. The checks
// afterwards read the controls, the extra condition in sql and the recorded prompts.
class ModulosOpcoes : public wd::test::ModulosTest {
protected:
    void TearDown() override
    {
        // The separators sit in a process-wide object, so those set by the bonus test would reach
        // later tests. Resetting here also covers a test that stops before its own reset.
        wd::RegionalSettings::current().reset();
        ModulosTest::TearDown();
    }
    // The controls and values handed to the members. prepara rewrites these four, while boxes that
    // a test declares itself, such as a series or a base, keep their text from one step to the
    // next.
    QLineEdit txt;
    QLabel lbl;
    bool mostra = false;
    // Goes in as the caller's extra condition. After a typed code is checked it holds the
    // condition built for that code, and after a grid it still holds the caller's text.
    QString sql;
    // Brings the shared state to a known start before a call. Expected messages are queued after
    // it, since it clears the prompts.
    void prepara(const QString &texto, bool mostrar = false, const QString &adicional = {})
    {
        txt.setText(texto);
        // A marker: a label still reading "antes" was not touched, which an empty start could not
        // tell from a label the member emptied.
        lbl.setText(QStringLiteral("antes"));
        mostra = mostrar;
        sql = adicional;
        prompts().clear();
        // Restarts the count of openings, so aberturas() speaks of the calls since the last
        // prepara.
        m_aberturas = 0;
    }
    // The next grid: what it shows goes to `vista`, then the person chooses
    // row `item` (0: closes it).
    void grelha(GrelhaVista &vista, int item)
    {
        // The handler runs later, inside the member's call, so item is captured by value. vista is
        // filled at that time and must outlive the call.
        esperaGrelha(vista, [item](WPesquisaNOVA &g) {
            // Rows count from 1, which leaves 0 free to mean closing the grid without a choice.
            if (item > 0)
                escolhe(g, item);
            else
                fecha(g);
        });
    }
};

// Utilizadores lists user codes, each closed by ";", and an empty list admits anyone. The user
// filter must decide both the typed check and the grid without showing up in the caller's sql.
TEST_F(ModulosOpcoes, EquipmentIsOnlyForItsUsersAndTheConditionStaysOutOfTheCallersText)
{
    // E3 carries 1000 filler characters before "02;", so user 02 begins at character 1001 and must
    // not be seen. E4 and E5 differ in one character, to test a user code that contains "_".
    exec(QStringLiteral("insert into Prod_Equipamentos (Codigo,Descricao,Utilizadores) values ('E1','Forno',''),"
                        "('E2','Prensa','01;03;'),('E3','Torno','%1'),('E4','Serra','0x;'),('E5','Grua','0_;')")
             .arg(QString(1000, QLatin1Char('x')) + QStringLiteral("02;")));
    struct Caso {
        const char *utilizador;
        const char *codigo;
        bool valido;
    };
    // With user "0_", a LIKE pattern would take "_" as any character and accept E4's "0x;". The
    // expected refusal there, beside the acceptance of E5's "0_;", shows that the code is compared
    // literally.
    const Caso casos[] = {
        {"02", "E1", true},  {"02", "E2", false}, {"01", "E2", true}, {"03", "E2", true},
        {"02", "E3", false}, // after character 1000
        {"0_", "E4", false}, // "_" matches only itself
        {"0_", "E5", true},
    };
    const QString mensagem = QStringLiteral("Equipamento inexistente ou não pode ser aplicado nesta situação");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.utilizador) + " " + c.codigo);
        // The member takes the current user from this global, not from an argument, so it is set
        // before each call.
        wd::gUtilizador() = QString::fromLatin1(c.utilizador);
        prepara(QString::fromLatin1(c.codigo));
        // Only a refused code brings a message. The check of unanswered() after the call covers
        // both kinds of case.
        if (!c.valido)
            prompts().expectMessage(mensagem, wd::forms::vbOK);
        pt().Prod_Equipamentos(&txt, &lbl, mostra, sql, QStringLiteral("Todos"));
        EXPECT_EQ(txt.text(), c.valido ? QString::fromLatin1(c.codigo) : QString());
        // The condition is the same for accepted and refused codes, and the user filter is not
        // part of it.
        EXPECT_EQ(sql, QStringLiteral(" And Codigo='%1'").arg(QString::fromLatin1(c.codigo)));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // For user 02 the grid has one row left: E1 is open to all, E2 lists 01 and 03, E3 has 02 too
    // far along, and E4 and E5 name other codes.
    wd::gUtilizador() = QStringLiteral("02");
    // " and 1=1 " is true for each row, so it filters nothing and serves as recognisable text to
    // look for afterwards.
    prepara(QString(), true, QStringLiteral(" and 1=1 "));
    GrelhaVista vista;
    grelha(vista, 1);
    pt().Prod_Equipamentos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("E1")});
    EXPECT_EQ(sql, QStringLiteral(" and 1=1 ")) << "the caller's variable never gains the condition";
    EXPECT_EQ(txt.text(), QStringLiteral("E1"));
}

// Typing a code and listing follow different rules. A typed base needs the type BASE and may have
// record number 0, while the grid also asks for a positive number and shows a repeated code once.
TEST_F(ModulosOpcoes, BasesAreTheBaseRowsWhateverTheirRecordNumber)
{
    // Record numbers of our choosing: the table without its identity.
    exec(QStringLiteral("drop table Jy_Nomenclatura"));
    exec(QStringLiteral("create table Jy_Nomenclatura (NumRegisto int, Codigo varchar(5), Descricao varchar(50), "
                        "Tipo varchar(4))"));
    // Code 00012 appears twice with positive numbers, 00013 has number 0, and 00014 has a positive
    // number but type PA. Each row breaks a different rule.
    exec(QStringLiteral("insert into Jy_Nomenclatura (NumRegisto,Codigo,Descricao,Tipo) values (1,'00012','Base A','BASE'),"
                        "(2,'00012','Base A','BASE'),(0,'00013','Base Zero','BASE'),(3,'00014','Acabado','PA')"));
    // The code is padded to five digits before the search: "13" becomes "00013", as the condition
    // below shows.
    prepara(QStringLiteral("13"));
    pt().Jy_Bases(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Base Zero")) << "a base of NumRegisto 0 validates";
    EXPECT_EQ(sql, QStringLiteral(" And Jy_Nomenclatura.Codigo='00013'"));

    // 00014 exists, so the refusal comes from its type PA and not from a missing row.
    prepara(QStringLiteral("14"));
    prompts().expectMessage(QStringLiteral("Base Inexistente"), wd::forms::vbOK);
    pt().Jy_Bases(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QString());
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // The list must be the same with and without the word passed as the last argument: 00012 once,
    // 00013 out for its number and 00014 out for its type.
    for (const char *distinto : {"", "Distinct"}) {
        SCOPED_TRACE(distinto);
        prepara(QString(), true, QStringLiteral(" and 2=2 "));
        GrelhaVista vista;
        grelha(vista, 0);
        pt().Jy_Bases(&txt, &lbl, mostra, sql, {}, {}, QString::fromLatin1(distinto));
        EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("00012")})) << "each listed base once, positive records";
        EXPECT_EQ(sql, QStringLiteral(" and 2=2 "));
    }
}

// These members do not trim what was typed before building the condition, and they take an
// optional connection. An empty optional is filled with the company's connection, and one with a
// value is used as it is.
TEST_F(ModulosOpcoes, VeterinaryReadsTheBoxAsTypedOnTheCallersConnection)
{
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Lavrador')"));
    // Estrela's owner C9 has no row in Clientes, which the owner column of the grid needs further
    // down.
    exec(QStringLiteral("insert into Vet_TabAnimais (NumSanitario,Descricao,ProprietarioActual) values "
                        "('7','Mimosa','C1'),('8','Estrela','C9')"));
    wd::lookups::LigacaoOpcional nenhuma;
    // The trailing blank stays in the condition, yet row '7' is found because SQL Server ignores
    // trailing blanks when it compares strings with "=". The box ends up as "7" without the blank.
    prepara(QStringLiteral("7 "));
    pt().Animal_Vet(&txt, &lbl, mostra, sql, {}, 8, {}, {}, nenhuma);
    EXPECT_EQ(txt.text(), QStringLiteral("7"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Mimosa"));
    EXPECT_EQ(sql, QStringLiteral(" And NumSanitario='7 '")) << "its blank in the condition";
    ASSERT_TRUE(nenhuma.has_value()) << "Nothing comes back as the company's connection";
    // The connection text is compared, which is enough to tell the company's database from another
    // one.
    EXPECT_EQ(nenhuma->ConnectionString(), wd::gConnEmpresa().ConnectionString());

    // The typed text is a blank, a backslash and "abc". Its first character is the blank, so the
    // search prefix is not recognised, no grid opens and the whole text is looked up as a code.
    prepara(QStringLiteral(" \\abc"));
    prompts().expectMessage(QStringLiteral("Animal não encontrado!"), wd::forms::vbOK);
    pt().Animal_Vet(&txt, &lbl, mostra, sql);
    EXPECT_FALSE(mostra) << "a blank before \"\\\": a code";
    EXPECT_EQ(sql, QStringLiteral(" And NumSanitario=' \\abc'"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    // The grid lists an animal whose owner is unknown with an empty owner.
    prepara(QString(), true);
    // Filled by the handler during the call below, so it is captured by reference and declared
    // before it.
    QStringList donos;
    GrelhaVista vistaDonos;
    esperaGrelha(vistaDonos, [&donos](WPesquisaNOVA &g) {
        // Column 3 is the owner. It is read from the open grid, before fecha closes it.
        for (int i = 1; i <= g.lista()->itemCount(); ++i)
            donos << g.lista()->cellText(i, 3);
        fecha(g);
    });
    pt().Animal_Vet(&txt, &lbl, mostra, sql);
    // Two entries prove that both animals are listed. An inner join with Clientes would have
    // dropped Estrela, whose owner is missing there.
    EXPECT_EQ(donos, (QStringList{QStringLiteral("Lavrador"), QString()}));

    // Another database's connection serves grid and check.
    ASSERT_TRUE(engine().createDatabase(serverName(), QStringLiteral("Vet0002")));
    // I9 is inserted in Vet0002 alone, so finding "Noutra Base" shows that the query ran on the
    // connection passed in.
    emBase(QStringLiteral("Vet0002"),
           {QStringLiteral("create table Vet_Vendedores (NumRegisto int identity(1,1), CodigoInseminador varchar(10), "
                           "Descricao varchar(50))"),
            QStringLiteral("insert into Vet_Vendedores (CodigoInseminador,Descricao) values ('I9','Noutra Base')")});
    // The optional must already hold a connection object, both for Open to be called on it and for
    // the member to use it in place of the company's.
    wd::lookups::LigacaoOpcional outra{wd::ado::Connection()};
    outra->Open(connectionText(QStringLiteral("Vet0002")));
    prepara(QStringLiteral("I9"));
    pt().Inseminador_Vet(&txt, &lbl, mostra, sql, {}, 8, {}, {}, outra);
    EXPECT_EQ(lbl.text(), QStringLiteral("Noutra Base"));
    // The same connection now serves the grid without being opened again, so the first call must
    // have left it open.
    prepara(QString(), true);
    GrelhaVista vista;
    grelha(vista, 1);
    pt().Inseminador_Vet(&txt, &lbl, mostra, sql, {}, 8, {}, {}, outra);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("I9")});
    EXPECT_EQ(vista.campo, QStringLiteral("Inseminador"));
    // The test opened this connection and closes it itself, after both calls.
    outra->Close();
}

// These members open the accounting database themselves for the call. The count of openings shows
// when they do: once for a grid, once for an empty code, and not at all when no server is set.
TEST_F(ModulosOpcoes, KrvDepartmentsAndProgrammesOpenTheAccountingDatabaseForTheCall)
{
    // The departments go into the accounting database alone, so a grid that shows them must have
    // read from there.
    emBase(QStringLiteral("ContabSNC01"),
           {QStringLiteral("insert into KRV_TabDepartamentos (Codigo,Descricao) values ('L1','Lisboa'),('P1','Porto')")});
    // The backslash asks for the grid and is cut from the key. "lis" finds "Lisboa" whatever the
    // case and leaves "Porto" out.
    prepara(QStringLiteral("\\lis"));
    GrelhaVista vista;
    grelha(vista, 1);
    pt().KRV_Departamentos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("L1")}) << "the accounting database's rows";
    EXPECT_EQ(vista.chave, QStringLiteral("lis"));
    EXPECT_EQ(txt.text(), QStringLiteral("L1"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Lisboa"));
    EXPECT_EQ(aberturas(), 1);

    prepara(QString());
    pt().KRV_Programas(&txt, &lbl, mostra, sql, QStringLiteral("Todos"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Todos"));
    EXPECT_EQ(aberturas(), 1) << "opened for an empty code too";

    // An empty server name and one of blanks count alike as no accounting: no opening is tried and
    // no message appears.
    for (const char *servidor : {"", "   "}) {
        SCOPED_TRACE(servidor);
        contabilidadeSNC(QString::fromLatin1(servidor));
        prepara(QStringLiteral("P1"));
        pt().KRV_Programas(&txt, &lbl, mostra, sql, QStringLiteral("Todos"));
        EXPECT_EQ(txt.text(), QString());
        EXPECT_EQ(lbl.text(), QString()) << "no default label";
        // The condition is still written although no query could run, so a caller finds it in sql
        // even then.
        EXPECT_EQ(sql, QStringLiteral(" And KRV_TabProgramas.Codigo='P1'"));
        EXPECT_TRUE(prompts().records().isEmpty());
        EXPECT_EQ(aberturas(), 0);
    }
}

// Two members that keep close to what is stored: one does not pad the typed code, the other lists
// a column that it hands to no control.
TEST_F(ModulosOpcoes, KrvMeansAreTypedAsTheyAreAndContractsKeepTheirYearInTheGrid)
{
    exec(QStringLiteral("insert into KRV_TabMeios (Codigo,Descricao) values ('007','Tractor')"));
    // "7" is not padded, and '7' and '007' differ as text, so the stored row is not found.
    prepara(QStringLiteral("7"));
    prompts().expectMessage(QStringLiteral("Meio Inexistente (KRV)"), wd::forms::vbOK);
    pt().KRV_Meios(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And KRV_TabMeios.Codigo='7'"));
    EXPECT_TRUE(prompts().unanswered().isEmpty());

    exec(QStringLiteral("insert into KRV_Contratos (Codigo,Descricao,Ano) values ('0000000042','Contrato','2024')"));
    QLineEdit ano;
    // "/" opens the grid even though mostra is false. The key "00" is how the stored contract
    // number begins.
    prepara(QStringLiteral("/00"));
    GrelhaVista vista;
    grelha(vista, 1);
    pt().KRV_Contratos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Ano")}));
    EXPECT_EQ(txt.text(), QStringLiteral("0000000042"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Contrato")) << "the year reaches no control";
}

// serie is not reset by prepara, so its text runs through the four steps: set by a grid choice,
// kept by a failed check, kept by a good one and emptied by a cancel.
TEST_F(ModulosOpcoes, ABudgetsSeriesComesFromTheGridOnly)
{
    // Number 124 exists in series B and C with the same description, so the label expected later
    // does not depend on which of the two rows is read.
    exec(QStringLiteral("insert into OrcOrcamentos (OrcamentoNumero,OrcamentoSerie,OrcamentoDescricao,ClienteDescricao) "
                        "values ('0000000123','A','Obra Norte','Cliente Um'),('0000000124','B','Obra Sul','Cliente Dois'),"
                        "('0000000124','C','Obra Sul','Cliente Dois')"));
    QLineEdit serie;
    // A bare "/" opens the grid with nothing to search for, and row 1 is budget 123 of series A.
    prepara(QStringLiteral("/"));
    GrelhaVista vista1;
    grelha(vista1, 1);
    pt().ORC_Orcamentos(&txt, &lbl, &serie, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0000000123"));
    EXPECT_EQ(serie.text(), QStringLiteral("A"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Obra Norte"));

    prepara(QStringLiteral("999"));
    prompts().expectMessage(QStringLiteral("Orçamento Inexistente ou não pode ser utilizado nesta opção!"), wd::forms::vbOK);
    pt().ORC_Orcamentos(&txt, &lbl, &serie, mostra, sql);
    EXPECT_EQ(serie.text(), QStringLiteral("A")) << "not found keeps the series";

    // Blanks around the text would reveal a trim, and no budget has series Z, so the check would
    // fail if it used the series.
    serie.setText(QStringLiteral(" Z "));
    prepara(QStringLiteral("124"));
    pt().ORC_Orcamentos(&txt, &lbl, &serie, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Obra Sul")) << "a number of two series passes";
    EXPECT_EQ(serie.text(), QStringLiteral(" Z ")) << "never trimmed, read or written by a check";

    // A cancelled grid puts the default in the label but empties the series, even though serie
    // held text when the grid opened.
    prepara(QString(), true);
    GrelhaVista vista2;
    grelha(vista2, 0);
    pt().ORC_Orcamentos(&txt, &lbl, &serie, mostra, sql, QStringLiteral("Todos"));
    EXPECT_EQ(serie.text(), QString()) << "a cancel empties it";
    EXPECT_EQ(lbl.text(), QStringLiteral("Todos"));
}

// The amount comes back in a Variant whose type depends on the path: Currency from a grid choice,
// a cancel or a found row, and the caller's text when the default applies.
TEST_F(ModulosOpcoes, TheBonusIsTheGridsAmountTheRowsBonusOrTheDefault)
{
    exec(QStringLiteral("insert into MovBonus (Numero,Bonus,DataMov,DataValidade) values ('00000123',1234.5,'2024-01-01',"
                        "'2024-12-31')"));
    struct Regional {
        QChar milhares;
        QChar decimal;
        const char *mostrado;
    };
    // The same 1234.5 is shown as "1,234.50" or "1.234,50", and choosing the row must give the
    // same amount both times. Reading the text back with the wrong separators would change its
    // value.
    for (const Regional &r : {Regional{u',', u'.', "1,234.50"}, Regional{u'.', u',', "1.234,50"}}) {
        SCOPED_TRACE(r.mostrado);
        wd::RegionalSettings::current().setThousandsSeparator(r.milhares);
        wd::RegionalSettings::current().setDecimalSeparator(r.decimal);
        wd::Variant bonus;
        // The key 0000012 is the start of 00000123, so the grid has a row to choose.
        prepara(QStringLiteral("\\0000012"));
        QString mostrado;
        GrelhaVista vistaBonus;
        esperaGrelha(vistaBonus, [&mostrado](WPesquisaNOVA &g) {
            // The shown text is copied before the choice, because escolhe ends the grid.
            mostrado = g.lista()->cellText(1, 2);
            escolhe(g, 1);
        });
        pt().MovBonus(&txt, bonus, mostra, sql);
        EXPECT_EQ(mostrado, QString::fromLatin1(r.mostrado));
        EXPECT_EQ(bonus.type(), wd::Variant::Type::Currency);
        // Currency keeps four decimals in a scaled integer: 1234.5 times 10000 is 12345000.
        EXPECT_EQ(bonus.toCurrency(), wd::Currency::fromScaled(12345000));
    }
    // The steps below no longer depend on the separators left by the last round.
    wd::RegionalSettings::current().reset();

    wd::Variant bonus;
    prepara(QString(), true);
    GrelhaVista vista3;
    grelha(vista3, 0);
    pt().MovBonus(&txt, bonus, mostra, sql, QStringLiteral("Sem bónus"));
    EXPECT_EQ(bonus.toCurrency(), wd::Currency::fromScaled(0)) << "a cancel gives 0, not the default";
    EXPECT_EQ(bonus.type(), wd::Variant::Type::Currency);

    prepara(QStringLiteral("123"));
    pt().MovBonus(&txt, bonus, mostra, sql);
    EXPECT_EQ(bonus.toCurrency(), wd::Currency::fromScaled(12345000)) << "the Bonus column in its own type";
    EXPECT_EQ(sql, QStringLiteral(" And Numero='00000123'"));

    // An empty and an unknown number both end in the default text, but only the unknown one brings
    // a message.
    for (const char *numero : {"", "999"}) {
        SCOPED_TRACE(numero);
        prepara(QString::fromLatin1(numero));
        if (*numero)
            prompts().expectMessage(QStringLiteral("Bónus Inexistente"), wd::forms::vbOK);
        pt().MovBonus(&txt, bonus, mostra, sql, QStringLiteral("Sem bónus"));
        EXPECT_EQ(bonus.toStringOrEmpty(), QStringLiteral("Sem bónus"));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
}

// The label is put together from three columns, and both prefixes search the process number,
// whereas in other lookups "\\" goes to the description.
TEST_F(ModulosOpcoes, DiscountDocumentsJoinTheirNamesAndSearchTheProcessEitherWay)
{
    exec(QStringLiteral("insert into CalculoDescontos (Processo,Tipo,Numero,Data) values ('2024000001','FAC','7','2024-03-01')"));
    for (const char *prefixo : {"\\2024", "/2024"}) {
        SCOPED_TRACE(prefixo);
        prepara(QString::fromLatin1(prefixo));
        GrelhaVista vista;
    grelha(vista, 1);
        pt().CalculoFactura_Descontos(&txt, &lbl, mostra, sql);
        EXPECT_EQ(vista.chave, QStringLiteral("2024"));
        EXPECT_EQ(vista.campo, QStringLiteral("Processo"));
    }
    prepara(QStringLiteral("2024000001"));
    pt().CalculoFactura_Descontos(&txt, &lbl, mostra, sql);
    // Tipo, Numero and Data joined by " / ": FAC, 7 and 2024-03-01.
    EXPECT_EQ(lbl.text(), QStringLiteral("FAC / 7 / 2024-03-01"));

    // A text box holds the credit item's description.
    exec(QStringLiteral("insert into Pelnor_TabItens (Codigo,Descricao,Tipo,Valor) values ('00042','Item','V',10)"));
    // The description goes to a text box here, while a later test hands the same member a label,
    // so both kinds of control must be accepted.
    QLineEdit descricao;
    // "42" is padded to "00042" before the search, and an empty code afterwards brings the default
    // text.
    prepara(QStringLiteral("42"));
    pt().Itens_WPelnor(&txt, &descricao, mostra, sql);
    EXPECT_EQ(descricao.text(), QStringLiteral("Item"));
    prepara(QString());
    pt().Itens_WPelnor(&txt, &descricao, mostra, sql, QStringLiteral("Nenhum"));
    EXPECT_EQ(descricao.text(), QStringLiteral("Nenhum"));
}

// Two ways in which a second table decides the result: a join passed by the caller that makes the
// query fail, and a product that must exist for its batch to be found.
TEST_F(ModulosOpcoes, AJoinOfTheCallerAndTheBatchesProduct)
{
    exec(QStringLiteral("insert into TabAgrupamentos (Codigo,Descricao) values ('00003','Zona A')"));
    prepara(QStringLiteral("3"));
    // Both joined tables have a column Codigo, so the server rejects the unqualified name. The box
    // already shows the padded "00003", while the label keeps its marker because no row was read.
    pt().Agrupamentos_Leituras(&txt, &lbl, mostra, sql, {},
                               QStringLiteral(" Inner Join TabTarifarios on TabTarifarios.Descricao=TabAgrupamentos.Descricao "));
    EXPECT_EQ(txt.text(), QStringLiteral("00003")) << "an ambiguous Codigo: silent, the code stays";
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    EXPECT_TRUE(prompts().records().isEmpty());

    // No product has the code NENHUM, so the batch row exists but its product does not.
    exec(QStringLiteral("insert into Lotes (Lote,Produto) values ('0000000009','NENHUM')"));
    prepara(QStringLiteral("9"));
    prompts().expectMessage(QStringLiteral("Lote Inexistente (Produção)"), wd::forms::vbOK);
    pt().Lotes_Producao(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QString()) << "a batch without its product is not found";
    EXPECT_TRUE(prompts().unanswered().isEmpty());
}

} // namespace pesquisa_modulos_opcoes_test

namespace pesquisa_modulos_opcoes_test {

// The Jy products: the equivalents' "|", the product rules, the base.
class ProdutosJy : public ModulosOpcoes {
protected:
    void SetUp() override
    {
        // The base class goes first, since the inserts and the engine calls below need the server
        // it prepares.
        ModulosOpcoes::SetUp();
        // One product for each rule: a padded code, one with a bar code, one whose conversion
        // comes back blank and one without a PA nomenclature.
        exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('000000000000123','Pão'),('P2','Bolo'),"
                            "('BLANK','Branco'),('SOLTO','Sem nomenclatura')"));
        exec(QStringLiteral("insert into ProdutosCodigosBarras (CodigoBarras,ProdutoBase) values ('5601234567890','P2')"));
        // ProdutoAcabado ties a nomenclature row to its product, and Base points to another row of
        // the same table. Here 00009 is the base "Massa mãe", P2 has a Null base, and SOLTO has
        // type MP instead of PA.
        exec(QStringLiteral("insert into Jy_Nomenclatura (Codigo,Descricao,ProdutoAcabado,Tipo,Base) values "
                            "('00001','Pão PA','000000000000123','PA','00009'),('00002','Bolo PA','P2','PA',NULL),"
                            "('00003','Branco PA','BLANK','PA','00009'),('00009','Massa mãe','','BASE',NULL),"
                            "('00004','Solto','SOLTO','MP',NULL)"));
        // Stands for the stored procedure that converts a product code. It empties @Produto in
        // place when the value is BLANK and leaves other codes as they came.
        engine().registerProcedure(QStringLiteral("ConverteCodigoProduto"), [](wd::db::ProcedureCall &call) {
            for (wd::db::BoundParameter &p : call.parameters)
                if (p.name == QLatin1String("@Produto") && p.value.toStringOrEmpty() == QLatin1String("BLANK"))
                    p.value = QString();
            return wd::db::StatementResult{};
        });
        // Takes the place of the equivalents window: it notes both arguments joined by "|" and
        // answers P2. The lambda holds this test object, so SetUp installs it again for each test.
        wd::lookups::janelasRegistos().equivalenciasProdutos = [this](const QString &produto, const QString &confirmado) {
            janelas << produto + u'|' + confirmado;
            return QStringLiteral("P2");
        };
    }
    // prepara does not touch this box, so a test that cares about its former text sets it itself.
    QLineEdit base;
    QStringList janelas;
};

// Each row follows one typed text through the conversions and names the expected box, label, base
// and condition.
TEST_F(ProdutosJy, ATypedCodeGoesThroughTheProductRules)
{
    struct Caso {
        int zerar;
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        const char *base;
        const char *sql;
    };
    // In the first row "123" is padded to 15 digits. In the second the bar code 5601234567890
    // leads to P2, and the condition names P2. In " |12" the leading blank is dropped from the
    // condition, yet it still stops the bar from counting as a prefix.
    const Caso casos[] = {
        {1, "123", "000000000000123", "Pão", "00009", " And Produtos.Codigo='000000000000123'"},
        {0, "5601234567890", "P2", "Bolo", "antiga", " And Produtos.Codigo='P2'"}, // a bar code; a Null base kept
        {0, "blank", "BLANK", "Branco", "00009", " And Produtos.Codigo='blank'"},  // a blank conversion: the text kept
        {0, " |12", "", "Todos", "", " And Produtos.Codigo='|12'"},                // a code, not the window's prefix
        {0, "solto", "", "Todos", "", " And Produtos.Codigo='solto'"},             // no "PA" nomenclature
        {0, "", "", "Todos", "antiga", " And Produtos.Codigo=''"},
    };
    const QString mensagem = QStringLiteral("Produto inexistente ou não pode ser movimentado nesta Opção");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        wd::parametrosGerais().gZerarProduto = c.zerar;
        prepara(QString::fromUtf8(c.escrito));
        // A marker for the base box. A found product with a Null base and an empty code leave it
        // alone, while a refused code empties it.
        base.setText(QStringLiteral("antiga"));
        // A refusal is a row with typed text and an empty expected box. The row with no text also
        // ends empty, but without a message.
        if (!*c.caixa && *c.escrito)
            prompts().expectMessage(mensagem, wd::forms::vbOK);
        pt().Jy_ProdutosAcabados(&txt, &lbl, &base, mostra, sql, QStringLiteral("Todos"));
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(base.text(), QString::fromUtf8(c.base));
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        EXPECT_TRUE(prompts().unanswered().isEmpty());
    }
    // None of the rows may open the equivalents window, not even the one with a bar after a blank.
    EXPECT_TRUE(janelas.isEmpty());
}

// A bar as the first character comes before the other paths: the window's answer goes into the
// box, and the label, base, condition and mostra keep what they had.
TEST_F(ProdutosJy, TheBarOpensTheEquivalentsWindowWhateverMostraBrowseSays)
{
    for (bool mostrar : {false, true}) {
        SCOPED_TRACE(mostrar);
        janelas.clear();
        prepara(QStringLiteral("|12"), mostrar, QStringLiteral(" and 1=1 "));
        base.setText(QStringLiteral("antiga"));
        pt().Jy_ProdutosAcabados(&txt, &lbl, &base, mostra, sql, QStringLiteral("Todos"));
        // The bar is cut off and the rest passed as the product with an empty second argument, so
        // "|12" is noted as "12|".
        EXPECT_EQ(janelas, QStringList{QStringLiteral("12|")});
        EXPECT_EQ(txt.text(), QStringLiteral("P2"));
        EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
        EXPECT_EQ(base.text(), QStringLiteral("antiga"));
        EXPECT_EQ(sql, QStringLiteral(" and 1=1 "));
        EXPECT_EQ(mostra, mostrar);
    }
    janelas.clear();
    // A bare bar opens the window too, with an empty product, and the raw materials follow the
    // same rule.
    prepara(QStringLiteral("|"));
    pt().Jy_ProdutosMPrimas(&txt, &lbl, mostra, sql);
    EXPECT_EQ(janelas, QStringList{QStringLiteral("|")});
    EXPECT_EQ(txt.text(), QStringLiteral("P2"));
}

// The last argument decides whether the grid has the two base columns, and with them whether a
// choice can fill the base box.
TEST_F(ProdutosJy, TheBaseColumnsAreListedAndSearchedOnlyWhenAsked)
{
    prepara(QString(), true);
    GrelhaVista com;
    QString descricaoBase;
    esperaGrelha(com, [&descricaoBase](WPesquisaNOVA &g) {
        // Column 4 is the base's description, found through 00009. It is read before the choice
        // ends the grid.
        descricaoBase = g.lista()->cellText(1, 4);
        escolhe(g, 1);
    });
    pt().Jy_ProdutosAcabados(&txt, &lbl, &base, mostra, sql, {}, true);
    EXPECT_EQ(com.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Base"),
                                       QStringLiteral("Descrição da base")}));
    EXPECT_EQ(descricaoBase, QStringLiteral("Massa mãe"));
    EXPECT_EQ(txt.text(), QStringLiteral("000000000000123"));
    EXPECT_EQ(base.text(), QStringLiteral("00009"));

    prepara(QString(), true);
    GrelhaVista sem;
    grelha(sem, 1);
    pt().Jy_ProdutosAcabados(&txt, &lbl, &base, mostra, sql, {}, false);
    EXPECT_EQ(sem.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
    EXPECT_EQ(txt.text(), QStringLiteral("000000000000123"));
    // The box still held 00009 from the first choice, so the empty text shows that a grid without
    // base columns clears it.
    EXPECT_EQ(base.text(), QString()) << "no base column: element 3 empty";
}

} // namespace pesquisa_modulos_opcoes_test

namespace pesquisa_modulos_opcoes_test {

// In the grid a person picks a field built by the query (a joined text, a
// converted amount, the base's description), types a key and presses Enter.
TEST_F(ProdutosJy, TheColumnsBuiltByTheQueryAreSearchedByTheirExpression)
{
    // The key "NC" fits the joined text of the second row, "NC / 8 / 2024-03-02", and not that of
    // the first.
    exec(QStringLiteral("insert into CalculoDescontos (Processo,Tipo,Numero,Data) values ('0000000001','FAC','7','2024-03-01'),"
                        "('0000000002','NC','8','2024-03-02')"));
    // "25" is the start of 25.5 written as text, and 10 does not fit it.
    exec(QStringLiteral("insert into Pelnor_TabItens (Codigo,Descricao,Tipo,Valor) values ('00041','Taxa','P',10),"
                        "('00042','Item','V',25.5)"));
    struct Caso {
        const char *membro;
        // The members take different arguments, so each row wraps its own call and the loop can
        // treat them alike.
        std::function<void()> chama;
        const char *campo;
        const char *chave;
        QStringList codigos;
    };
    // In the last row "Massa" gives two products, 123 and BLANK, since both point to base 00009.
    // P2 has no base and stays out.
    const Caso casos[] = {
        {"CalculoFactura_Descontos", [this] { pt().CalculoFactura_Descontos(&txt, &lbl, mostra, sql); }, "Documento",
         "NC", {QStringLiteral("0000000002")}},
        {"Itens_WPelnor", [this] { pt().Itens_WPelnor(&txt, &lbl, mostra, sql); }, "Valor", "25",
         {QStringLiteral("00042")}},
        {"Jy_ProdutosAcabados", [this] { pt().Jy_ProdutosAcabados(&txt, &lbl, &base, mostra, sql, {}, true); },
         "Descrição da base", "Massa", {QStringLiteral("000000000000123"), QStringLiteral("BLANK")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.membro);
        prepara(QString(), true);
        QStringList codigos;
        GrelhaVista vista;
        esperaGrelha(vista, [&c, &codigos](WPesquisaNOVA &g) {
            // The field is picked before the key is typed, so that Enter searches the chosen
            // column and not the preselected one.
            auto *campos = g.control<QComboBox>(QStringLiteral("cboCampos"));
            campos->setCurrentIndex(campos->findText(QString::fromUtf8(c.campo)));
            auto *chave = g.control<QLineEdit>(QStringLiteral("txtChave"));
            chave->setFocus(Qt::OtherFocusReason);
            wd::test::typeText(chave, QString::fromUtf8(c.chave));
            QTest::keyClick(chave, Qt::Key_Return);
            // Lets events still waiting after Enter run before the rows are read.
            QCoreApplication::processEvents();
            for (int i = 1; i <= g.lista()->itemCount(); ++i)
                codigos << g.lista()->text(i);
            // An empty list is closed instead, so a failed search ends in the comparisons below
            // and the call can return.
            if (g.lista()->itemCount() > 0)
                escolhe(g, 1);
            else
                fecha(g);
        });
        c.chama();
        EXPECT_TRUE(prompts().unanswered().isEmpty());
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(txt.text(), c.codigos.first());
    }
    // Relies on the Jy product row being the last case: its first match is product 123, "Pão".
    EXPECT_EQ(lbl.text(), QStringLiteral("Pão"));
}

} // namespace pesquisa_modulos_opcoes_test
