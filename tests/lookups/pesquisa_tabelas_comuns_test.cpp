// What the shared members add to the lookup's steps: the mail addresses'
// view, the observation texts, the free search, the general table, the
// late-payment processes' date, lots of one product, locations through a
// join, warehouses on the caller's connection and points cards.

#include "lookup_fixture.h"

#include "lookups/lookup_definition.h"

#include "core/schema/program_tables.h"
#include "core/schema/vista_emails.h"
#include "platform/forms/constants.h"
#include "ui/controls/edatas.h"

#include <gtest/gtest.h>

namespace pesquisa_tabelas_comuns_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// Calls the shared members directly, without a form: prepara() sets the code box and, with a
// second argument of true, asks for the grid; the member then receives txt, lbl, mostra and sql,
// and the test reads them back. The label starts as "antes", so finding that word again shows that
// a call left it alone. Grids are answered by callbacks registered before the call, which record
// in a GrelhaVista what was on view and then choose or close.
class TabelasComuns : public wd::test::LookupTest, protected wd::test::ChamadaDirecta {};

TEST_F(TabelasComuns, MailsListsCustomersAndSuppliersAndNeverDropsTheView)
{
    // Beta has an empty address and Gama a null one, so neither may appear in the list. The
    // supplier shares Alfa's address but has its own name, and must remain a separate line.
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Email) values ('C1','Alfa','geral@alfa.pt'),"
                        "('C2','Beta',''),('C3','Gama',null)"));
    exec(QStringLiteral("insert into Fornece (Codigo,Descricao,Email) values ('F1','Alfa Fornecedor','geral@alfa.pt')"));
    // Another user's program has the company open too.
    wd::ado::Connection outra;
    outra.Open(connectionText());
    GrelhaVista vista;
    // Starts at -1, a value no count can give, so a callback that never ran cannot pass for a
    // result.
    int outraVe = -1;
    QString ecra;
    // All of this runs while Mails() is still waiting on its grid, which is the moment when a
    // dropped or rebuilt view would disturb the other connection.
    esperaGrelha(vista, [&](WPesquisaNOVA &g) {
        // While this search is open the other program runs its own: the view stays.
        EXPECT_FALSE(wd::criaVistaEmails(outra));
        // The count comes back as text in the first column of the first row; value() gives an
        // empty result instead of failing if there is no row.
        outraVe = rows(QStringLiteral("select count(*) from TEMP_Emails"), outra).value(0).value(0).toInt();
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_mails"));
        escolhe(g, 2);
    });
    // The old address does not narrow the search: both lines are listed, and the chosen one
    // replaces it.
    txt.setText(QStringLiteral("antigo@x.pt"));
    pt().Mails(&txt);
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Alfa Fornecedor")}));
    EXPECT_EQ(vista.campo, QStringLiteral("Entidade"));
    EXPECT_EQ(outraVe, 2);
    EXPECT_FALSE(ecra.isEmpty());
    EXPECT_EQ(txt.text(), QStringLiteral("geral@alfa.pt"));
    // The other program's call lists as well; closing empties the box.
    GrelhaVista segunda;
    esperaGrelha(segunda, [](WPesquisaNOVA &g) { fecha(g); });
    // The extra condition is joined to the query, so it carries its own leading "and". It keeps
    // Alfa Fornecedor and drops plain Alfa, which has nothing after the name.
    pt().Mails(&txt, QStringLiteral(" and Entidade like 'Alfa F%'"));
    EXPECT_EQ(segunda.codigos, QStringList{QStringLiteral("Alfa Fornecedor")});
    EXPECT_EQ(txt.text(), QString());
    outra.Close();
}

TEST_F(TabelasComuns, TheTableUpgradeMakesTheMailView)
{
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao,Email) values ('C1','Alfa','a@alfa.pt')"));
    // Only the upgrade runs before the view is read, with no mail search, so the view must come
    // from it. The later call to criaVistaEmails returns false because it finds the view already
    // there.
    wd::actualizaTabelasPrograma(wd::gConnEmpresa());
    EXPECT_EQ(rows(QStringLiteral("select Entidade, EMail from TEMP_Emails")),
              (QList<QStringList>{{QStringLiteral("Alfa"), QStringLiteral("a@alfa.pt")}}));
    EXPECT_FALSE(wd::criaVistaEmails(wd::gConnEmpresa())) << "made once";
}

TEST_F(TabelasComuns, ObservationTextsReplaceTheBox)
{
    // Text 2 is inserted before text 1, so the expected list 1, 2 shows the sorting and not the
    // order of insertion.
    exec(QStringLiteral("insert into HistoricoOBS (Codigo,Observa) values ('2','Entregar de manhã'),('1','Frágil')"));
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 2); });
    // With other members this backslash would open a search for "entregar". Here the box holds
    // free text, so the key stays empty and both texts are listed.
    txt.setText(QStringLiteral("\\entregar"));
    pt().Observacoes_str(&txt, true);
    EXPECT_EQ(vista.chave, QString()) << "the box is not a key";
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(txt.text(), QStringLiteral("Entregar de manhã"));
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    // The grid is expected with false as well; closing it wipes the text chosen just before.
    pt().Observacoes_str(&txt, false);
    EXPECT_EQ(txt.text(), QString());
}

TEST_F(TabelasComuns, TheFreeSearchStripsThePrefixAndKeepsTheCallersField)
{
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao) values ('P1','Parafuso'),('P2','Porca')"));
    const auto campos = wd::lookups::camposCodigoDescricao();
    struct Caso {
        const char *chave;
        const char *depois;
        const char *campo;
        QStringList linhas;
    };
    // Either prefix is only removed; the field stays the one the caller passed. "/Por" on
    // Descricao therefore finds Porca, while "/P" on Codigo finds P1 and P2.
    const Caso casos[] = {
        {"\\Por", "Por", "Descricao", {"P2"}},
        {"\\", "", "Descricao", {"P1", "P2"}},
        {"/Por", "Por", "Descricao", {"P2"}}, // "/" does not choose the code
        {"/P", "P", "Codigo", {"P1", "P2"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        // A variable and not a literal, because Diversos writes the key back without its prefix.
        QString chave = QString::fromUtf8(c.chave);
        QList<wd::Variant> retorno(3);
        GrelhaVista vista;
        esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        const QString campo = QString::fromLatin1(c.campo);
        // The order clause is built from the same field as the search, so the grid is sorted by
        // what the key is compared with.
        pt().Diversos(chave, campo, QStringLiteral("Código,1800/Descrição,3600/"), QStringLiteral("Produtos"),
                      QStringLiteral("Select Produtos.Codigo,Produtos.Descricao from Produtos With (NoLock) "), QString(),
                      QStringLiteral(" Order by ") + campo + QLatin1Char(' '), campos, retorno);
        EXPECT_EQ(chave, QString::fromUtf8(c.depois));
        EXPECT_EQ(vista.chave, QString::fromUtf8(c.depois));
        EXPECT_EQ(vista.codigos, c.linhas);
    }
    // The text has 1201 characters. The prefix goes first, leaving 1200, and the rest is then cut
    // to 1000; cutting before removing the prefix would leave 999.
    QString longa = QStringLiteral("/") + QString(1200, QLatin1Char('x'));
    QList<wd::Variant> retorno(3);
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    pt().Diversos(longa, QStringLiteral("Codigo"), QStringLiteral("Código,1800/"), QStringLiteral("Produtos"),
                  QStringLiteral("Select Codigo from Produtos With (NoLock) "), QString(), QString(), campos, retorno);
    EXPECT_EQ(longa.size(), 1000);
}

TEST_F(TabelasComuns, TheGeneralTablePadsToTheCallersWidth)
{
    // Both 007 and 7 exist, so the label tells which code was really looked up.
    exec(QStringLiteral("insert into TabRotas (Codigo,Descricao) values ('007','Três'),('7','Um')"));
    struct Caso {
        int largura;
        const char *caixa;
        const char *etiqueta;
    };
    // Width 3 turns 7 into 007. Zero and negative widths mean no filling, and with width 1 the
    // code is already long enough, so those three find the row 7.
    for (const Caso &c : {Caso{3, "007", "Três"}, Caso{0, "7", "Um"}, Caso{-2, "7", "Um"}, Caso{1, "7", "Um"}}) {
        SCOPED_TRACE(c.largura);
        prepara(QStringLiteral("7"));
        pt().TabelaGeral(&txt, &lbl, mostra, sql, QString(), c.largura, QStringLiteral("TabRotas"));
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
    }
    // A table that does not exist: no message, the code as typed, the label kept.
    prepara(QStringLiteral("7"));
    // The filled code is written to the box before the query runs, so 007 stays there even though
    // the query fails.
    pt().TabelaGeral(&txt, &lbl, mostra, sql, QString(), 3, QStringLiteral("TabNenhuma"));
    EXPECT_EQ(txt.text(), QStringLiteral("007"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(TabelasComuns, LatePaymentProcessesFillTheDate)
{
    exec(QStringLiteral("insert into ProcessoDocsMora (Processo,Observa,DataFinal) values "
                        "('0000000015','Atraso Silva','2026-03-31'),('0000000016','Sem data',null)"));
    wd::ui::EDatas data;
    // A date different from the stored one, so that the check below proves it was replaced.
    data.setConteudo(QStringLiteral("01-01-2020"));
    prepara(QStringLiteral("15"));
    pt().ProcessosMora(&txt, &lbl, &data, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0000000015"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Atraso Silva"));
    EXPECT_EQ(data.Conteudo(), QStringLiteral("31-03-2026"));
    EXPECT_EQ(sql, QStringLiteral(" And Processo='0000000015'"));
    // A Null date leaves the control.
    prepara(QStringLiteral("16"));
    pt().ProcessosMora(&txt, &lbl, &data, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Sem data"));
    // This is still the date of process 15 from the call before. A null date and an unknown
    // process differ: the first leaves the control as it was, the second empties it.
    EXPECT_EQ(data.Conteudo(), QStringLiteral("31-03-2026"));
    // Unknown: all three emptied.
    prompts().expectMessage(QStringLiteral("Processo de Moras Inexistente"), wd::forms::vbOK);
    prepara(QStringLiteral("17"));
    pt().ProcessosMora(&txt, &lbl, &data, mostra, sql, QStringLiteral("Todos"));
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(lbl.text(), QStringLiteral("Todos"));
    EXPECT_EQ(data.Conteudo(), QString());
    // A browse on the description; the date from the grid.
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_processos_mora"));
        escolhe(g, 1);
    });
    // The unknown process has just emptied the date, so the value checked below can only have come
    // from the chosen row.
    prepara(QStringLiteral("\\atraso"));
    pt().ProcessosMora(&txt, &lbl, &data, mostra, sql);
    EXPECT_EQ(vista.campo, QStringLiteral("Descrição"));
    // The date is not among the grid's columns, yet it still reaches the control when the row is
    // chosen.
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Processo"), QStringLiteral("Descrição")}));
    EXPECT_EQ(txt.text(), QStringLiteral("0000000015"));
    EXPECT_EQ(data.Conteudo(), QStringLiteral("31-03-2026"));
    EXPECT_FALSE(ecra.isEmpty());
}

TEST_F(TabelasComuns, LotsOfOneProductAndLocationsThroughAJoin)
{
    exec(QStringLiteral("insert into TabLotes (Produto,Codigo,Descricao) values ('P1','L1','Lote um'),"
                        "('P2','L2','Lote dois'),('P''3','L3','Lote três')"));
    struct Caso {
        const char *produto;
        const char *escrito;
        const char *caixa;
        const char *sql;
    };
    // L2 belongs to P2, so it is refused for P1 but found when the product is empty, since no
    // product condition is added then. The apostrophe in P'3 is doubled in the condition handed
    // back.
    const Caso casos[] = {
        {"P1", "L2", "", " And TabLotes.Codigo='L2' And TabLotes.Produto='P1'"},
        {"", "L2", "L2", " And TabLotes.Codigo='L2'"},
        {"P'3", "L3", "L3", " And TabLotes.Codigo='L3' And TabLotes.Produto='P''3'"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.produto);
        prepara(QString::fromUtf8(c.escrito));
        if (!*c.caixa)
            prompts().expectMessage(QStringLiteral("Lote Inexistente para este Produto"), wd::forms::vbOK);
        pt().LotesTabela(&txt, &lbl, mostra, sql, QString(), QString(), QString(), QString::fromUtf8(c.produto));
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
    }
    // The grid lists the product's lots; the lot's code, not its product, comes back.
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_lotes"));
        escolhe(g, 1);
    });
    prepara(QString(), true);
    pt().LotesTabela(&txt, &lbl, mostra, sql, QString(), QString(), QString(), QStringLiteral("P2"));
    // For this grid codigos holds the product, while the box below receives L2. A member that took
    // the usual column would write P2 into the box.
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("P2")});
    EXPECT_EQ(txt.text(), QStringLiteral("L2"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Lote dois"));
    EXPECT_FALSE(ecra.isEmpty());

    // Locations joined to the lots' products, each once with Distinct.
    exec(QStringLiteral("insert into Localizacao (Codigo,Descricao) values ('A1','Corredor A'),('B1','Corredor B')"));
    // With two lots on A1 the join gives that location twice, and Distinct brings it back to one
    // line. B1 has no lot, so the inner join drops it although its description also matches
    // "corr".
    exec(QStringLiteral("insert into TabLotes (Produto,Codigo,Descricao) values ('A1','L9','x'),('A1','L8','y')"));
    const QString juncao = QStringLiteral(" inner join TabLotes on TabLotes.Produto=Localizacao.Codigo ");
    GrelhaVista locais;
    esperaGrelha(locais, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    prepara(QStringLiteral("\\corr"));
    pt().Localizacoes(&txt, &lbl, mostra, sql, QString(), 8, juncao, QStringLiteral("Distinct"));
    EXPECT_EQ(locais.codigos, QStringList{QStringLiteral("A1")});
    EXPECT_EQ(locais.campo, QStringLiteral("Descrição"));
    // Both joined tables have a Descricao and a Codigo, so the column names must carry their
    // table; bare names would be ambiguous to the database.
    EXPECT_TRUE(locais.consulta.contains(QStringLiteral("Order by Localizacao.Descricao")));
    EXPECT_EQ(txt.text(), QStringLiteral("A1"));
    prepara(QStringLiteral("A1"));
    pt().Localizacoes(&txt, &lbl, mostra, sql, QString(), 8, juncao, QStringLiteral("Distinct"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Corredor A"));
    EXPECT_EQ(sql, QStringLiteral(" And Localizacao.Codigo='A1'"));
}

TEST_F(TabelasComuns, WarehousesUseTheCallersConnection)
{
    exec(QStringLiteral("insert into Armazens (Codigo,Descricao) values ('007','Armazém Sul')"));
    // Passed empty: the member puts the connection it used in here, and the caller finds it open
    // afterwards.
    wd::lookups::LigacaoOpcional conn;
    prepara(QStringLiteral("7"));
    pt().Armazens(&txt, &lbl, mostra, sql, QString(), 8, conn);
    EXPECT_EQ(txt.text(), QStringLiteral("007"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Armazém Sul"));
    // Stops before the next line, which reads through the optional and may only do so when it
    // holds a value.
    ASSERT_TRUE(conn.has_value());
    EXPECT_EQ(conn->State(), wd::ado::adStateOpen);
    // A closed connection: the check cannot run; a browse lists nothing.
    wd::lookups::LigacaoOpcional fechada = wd::ado::Connection();
    prepara(QStringLiteral("7"));
    pt().Armazens(&txt, &lbl, mostra, sql, QString(), 8, fechada);
    EXPECT_EQ(txt.text(), QStringLiteral("007"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
}

TEST_F(TabelasComuns, PointsCardsAreLookedUpAsTypedAndShowTheirType)
{
    exec(QStringLiteral("insert into PontosTiposCartoes (Codigo,Descricao) values ('007','Cartão Ouro')"));
    // Card 0008 points to type 999, which has no row, so any query that joins the cards to their
    // types loses it.
    exec(QStringLiteral("insert into PontosCartoes (NumCartao,TipoCartao,DataValidadeInicial,DataValidadeFinal) values "
                        "('0007','007','2026-01-01','2026-12-31'),('0008','999',null,null)"));
    // The final true lets this one expectation serve both refusals in the loop below.
    prompts().expectMessage(QStringLiteral("Cartão Inexistente para este Cliente"), wd::forms::vbOK, true);
    // "7" is not filled with zeros, so it does not find 0007. "0008" is a real card, but it is
    // refused for its missing type.
    for (const char *escrito : {"7", "0008"}) {
        prepara(QString::fromLatin1(escrito));
        pt().PontosClientes(&txt, &lbl, mostra, sql);
        EXPECT_EQ(txt.text(), QString()) << escrito;
    }
    prepara(QStringLiteral("0007"));
    pt().PontosClientes(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Cartão Ouro"));
    EXPECT_EQ(sql, QStringLiteral(" And NumCartao='0007'"));
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_cartoes_pontos"));
        escolhe(g, 1);
    });
    // The description searched is that of the card's type, as the cards have none of their own:
    // "cart" matches Cartão Ouro and leads to card 0007.
    prepara(QStringLiteral("\\cart"));
    pt().PontosClientes(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("0007")}) << "a card of an unknown type is not listed";
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Nº Cartão"), QStringLiteral("Tipo"),
                                         QStringLiteral("Descrição do Tipo de Cartão")}));
    EXPECT_TRUE(vista.consulta.contains(QStringLiteral("Order by PontosTiposCartoes.Descricao")));
    EXPECT_EQ(txt.text(), QStringLiteral("0007"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Cartão Ouro"));
    EXPECT_FALSE(ecra.isEmpty());
}

TEST_F(TabelasComuns, TabledDiscountsListTheirThreeDiscounts)
{
    // The discounts are only shown in the grid; choosing the row hands back just the code and the
    // description.
    exec(QStringLiteral("insert into TabDescontosTabelados (Codigo,Descricao,Desconto1,Desconto2,Desconto3) "
                        "values ('0001','Revenda',10,5,2.5)"));
    GrelhaVista vista;
    QString ecra;
    esperaGrelha(vista, [&ecra](WPesquisaNOVA &g) {
        ecra = wd::test::saveScreenshot(g, QStringLiteral("WPesquisaNOVA_descontos_tabelados"));
        escolhe(g, 1);
    });
    prepara(QString(), true);
    pt().DescontosTabelados(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Desc.1"),
                                         QStringLiteral("Desc.2"), QStringLiteral("Desc.3")}));
    EXPECT_EQ(txt.text(), QStringLiteral("0001"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Revenda"));
    EXPECT_FALSE(ecra.isEmpty());
}

} // namespace pesquisa_tabelas_comuns_test
