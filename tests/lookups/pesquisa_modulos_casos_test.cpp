// The module lookups' edge cases and options: widths and long codes, the
// codes as typed of the variant attributes, apostrophes, a reused
// condition, the joins of the subscription products, the two item tables,
// the machines' year, the contract processes, the controls reached by
// their text, the budgets and the employees.

#include "lookup_fixture.h"

#include "platform/forms/constants.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>

#include <gtest/gtest.h>

namespace pesquisa_modulos_casos_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;
using wd::Variant;

// Every member under test reads and writes the fixture's txt, lbl, mostra and sql, so those four
// carry over from one call to the next. A step that must start clean goes through prepara first,
// which among other things leaves sql empty; a call made without it builds on what the previous
// one left.
class ModulosCasos : public wd::test::LookupTest, protected wd::test::ChamadaDirecta {
protected:
    int contagem(const QString &tabela)
    {
        // The name is joined into the statement as it stands, so pass a plain table name. The
        // count comes back as the one column of the one row.
        return rows(QStringLiteral("select count(*) from ") + tabela).value(0).value(0).toInt();
    }
};

// A short code is trimmed and filled with zeros to the member's own width (5, 2 and 20 here),
// while a longer one goes through uncut. So " 7 " becomes 00007 for the editions and 07 for the
// work types, but 123456 stays 123456.
TEST_F(ModulosCasos, WidthsLongCodesAndTheSlash)
{
    // Each table gets one code of exactly the padded width and one longer. Cutting 123456 to five
    // characters would look for 12345, which is not there, so a cut would show up as a miss.
    exec(QStringLiteral("insert into SelkitTabEdicoes (Codigo,Descricao) values ('00007','Edição 7'),('123456','Longa')"));
    exec(QStringLiteral("insert into TabTipoObra (Codigo,Descricao) values ('07','Tipo 7'),('123','Longo')"));
    exec(QStringLiteral("insert into CRMTabEntidades (Codigo,Descricao) values ('00000000000000000007','Entidade 7'),"
                        "('1234567890123456789012','Longa')"));
    using Chama = std::function<void(QLineEdit &, QLabel &, bool &, QString &)>;
    // membro does nothing but label the trace. caixa serves twice, as the text expected in the box
    // and as the code expected inside the condition, so the two cannot drift apart.
    struct Caso {
        const char *membro;
        Chama chama;
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
    };
    // These wrappers give the three members one signature, so that a single table and a single
    // loop can drive them all. They capture this just to reach pt(); the controls come in as
    // arguments.
    const Chama edicoes = [this](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().EdicoesSELKIT(&t, &l, b, s); };
    const Chama tipos = [this](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().TiposObras(&t, &l, b, s); };
    const Chama entidades = [this](QLineEdit &t, QLabel &l, bool &b, QString &s) { pt().CRMEntidade(&t, &l, b, s); };
    const Caso casos[] = {
        {"EdicoesSELKIT", edicoes, " 7 ", "00007", "Edição 7"},
        {"EdicoesSELKIT", edicoes, "123456", "123456", "Longa"},
        {"TiposObras", tipos, "7", "07", "Tipo 7"},
        {"TiposObras", tipos, "123", "123", "Longo"},
        {"CRMEntidade", entidades, "7", "00000000000000000007", "Entidade 7"},
        {"CRMEntidade", entidades, "1234567890123456789012", "1234567890123456789012", "Longa"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.membro) + " " + c.escrito);
        prepara(QString::fromLatin1(c.escrito));
        c.chama(txt, lbl, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        // Descriptions are decoded as UTF-8 because letters such as ç and ã take two bytes each in
        // the source; fromLatin1 would turn each into two characters. The codes are plain ASCII,
        // where both conversions agree.
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(sql, QStringLiteral(" And Codigo='") + QString::fromLatin1(c.caixa) + QLatin1Char('\''));
    }
    // "/7" searches 7 as typed, on the code.
    for (const Chama &chama : {edicoes, tipos, entidades}) {
        // A new vista for each round keeps the values of the previous grid from satisfying the
        // checks. The handler is registered before the member is called, since that call is what
        // opens the grid.
        GrelhaVista vista;
        esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        prepara(QStringLiteral("/7"));
        chama(txt, lbl, mostra, sql);
        // The slash is taken off and no zeros are added: the key is 7 and not 00007, so the person
        // can search on part of a code.
        EXPECT_EQ(vista.chave, QStringLiteral("7"));
        EXPECT_EQ(vista.campo, QStringLiteral("Código"));
        EXPECT_TRUE(mostra);
        EXPECT_EQ(sql, QString()) << "a browse adds no code condition";
    }
}

// These codes are trimmed but not filled with zeros, unlike the ones above, because here 7 and 007
// may both exist as different codes.
TEST_F(ModulosCasos, VariantAttributesTakeTheCodeAsTyped)
{
    exec(QStringLiteral("insert into Tamanhos (Codigo,Descricao) values ('007','Sete com zeros'),('AB','Grande')"));
    struct Caso {
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        bool mensagem;
    };
    // The middle case separates the two outputs: " ab " finds the row AB whatever the case of the
    // letters, the box is rewritten with the stored AB, yet the condition still says 'ab'.
    const Caso casos[] = {
        {"7", "", "", true},             // 007 is another code
        {" ab ", "AB", "Grande", false}, // the stored code is shown
        {"007", "007", "Sete com zeros", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        prepara(QString::fromLatin1(c.escrito));
        // The expected message has to be announced before the call, because the member shows it
        // while it runs.
        if (c.mensagem)
            prompts().expectMessage(QStringLiteral("Tamanho Inexistente"), wd::forms::vbOK);
        pt().Tamanho_Referencias(&txt, &lbl, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(sql, QStringLiteral(" And Codigo='") + QString::fromLatin1(c.escrito).trimmed() + QLatin1Char('\''))
            << "the condition holds the code as typed";
    }
}

// The codes of every member are quoted: an apostrophe is part of the code
// and a crafted code changes nothing.
TEST_F(ModulosCasos, ApostrophesAreCodesNotSql)
{
    // Inside an SQL literal two apostrophes stand for one, so the stored code is a'b, the same
    // text that is typed below. The member has to double it again when it builds its condition.
    exec(QStringLiteral("insert into TabMaquinas (Codigo,Descricao,Ano) values ('a''b','Apóstrofo','2019'),"
                        "('M1','Outra','2020')"));
    QLineEdit ano;
    prepara(QStringLiteral("a'b"));
    pt().Maquinas_Obras(&txt, &lbl, &ano, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("a'b"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Apóstrofo"));
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='a''b'"));

    // Pasted in raw, the next code would close the literal and add a condition that is true for
    // every row, and one of the two machines would be found. The message and the empty box show
    // that it was compared as one long code; the count shows that no row was added or removed.
    const int antes = contagem(QStringLiteral("TabMaquinas"));
    prepara(QStringLiteral("0' or '1'='1"));
    prompts().expectMessage(QStringLiteral("Máquina Inexistente"), wd::forms::vbOK);
    pt().Maquinas_Obras(&txt, &lbl, &ano, mostra, sql);
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(contagem(QStringLiteral("TabMaquinas")), antes);

    // The budget's year too is quoted, blanks kept.
    exec(QStringLiteral("insert into MovOrcamento (NumeroDoc,AnoDoc) values ('00000001','2023')"));
    // Number 1 is filled to 00000001, which does exist for 2023, so the year text alone decides
    // the miss. Each of its apostrophes must come out doubled in the condition.
    QLineEdit anoDoc;
    anoDoc.setText(QStringLiteral("2023' or '1'='1"));
    prepara(QStringLiteral("1"));
    prompts().expectMessage(QStringLiteral("Orçamento Inexistente"), wd::forms::vbOK);
    pt().Orcamentos_Obras(&txt, &anoDoc, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And NumeroDoc='00000001' And AnoDoc='2023'' or ''1''=''1'"));
    // A miss empties the year along with the number, so no half of a budget stays on the form.
    EXPECT_EQ(anoDoc.text(), QString());
}

// The member appends to sql and does not replace it. After two calls the condition asks for 0101
// and 0102 at once, which no row can meet, although room 102 exists. A caller has to empty the
// variable between two searches.
TEST_F(ModulosCasos, AReusedConditionFindsTheSecondCodeNowhere)
{
    exec(QStringLiteral("insert into HotelTabQuartos (Codigo,Descricao) values ('0101','Quarto 101'),('0102','Quarto 102')"));
    prepara(QStringLiteral("101"));
    pt().Hotel_Quartos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Quarto 101"));
    // Only the text changes here. Going through prepara would empty sql as well, and the room
    // would then be found.
    txt.setText(QStringLiteral("102")); // the same variable again
    prompts().expectMessage(QStringLiteral("Alojamento / Quarto Inexistente"), wd::forms::vbOK);
    pt().Hotel_Quartos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='0101' And Codigo='0102'"));
}

TEST_F(ModulosCasos, SubscriptionProductsWithAndWithoutAJoin)
{
    // A1 is in the first table alone and A2 is in both, so an inner join on the product keeps A2
    // and drops A1.
    exec(QStringLiteral("insert into SelkitTabProdutosAss (ProdutoAss,Descricao) values ('A1','Revista'),('A2','Jornal')"));
    exec(QStringLiteral("insert into SelkitTabProdutosPub (ProdutoPub,Descricao) values ('A2','Jornal')"));
    // The blanks at both ends matter, since this text is placed between other parts of the select
    // statement.
    const QString exclui = QStringLiteral(
        " Inner Join SelkitTabProdutosPub On SelkitTabProdutosPub.ProdutoPub=SelkitTabProdutosAss.ProdutoAss ");
    struct Caso {
        QString juncao;
        const char *escrito;
        bool encontrado;
    };
    // A1 is typed twice on purpose: it is found without the join and refused with it, so the join
    // alone makes the difference.
    const Caso casos[] = {{QString(), "A1", true}, {exclui, "A1", false}, {exclui, "A2", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.escrito) + (c.juncao.isEmpty() ? " no join" : " join"));
        prepara(QString::fromLatin1(c.escrito));
        if (!c.encontrado)
            prompts().expectMessage(
                QStringLiteral("Produto Inexistente ou não pode ser movimentado nesta opção (Assinaturas)"),
                wd::forms::vbOK);
        // The empty string before the join just holds the place of the argument that precedes it.
        pt().ProdutosAssinaturas(&txt, &lbl, mostra, sql, QString(), c.juncao);
        EXPECT_EQ(txt.text(), c.encontrado ? QString::fromLatin1(c.escrito) : QString());
        // The condition names the table as well as the column even when there is no join, so it
        // has the same form in both cases. It is also written when the product is not found.
        EXPECT_EQ(sql, QStringLiteral(" And SelkitTabProdutosAss.ProdutoAss='") + QString::fromLatin1(c.escrito)
                           + QLatin1Char('\''));
    }
    // The grid lists what the join leaves, ordered by the qualified code.
    for (const Caso &c : {Caso{QString(), "", true}, Caso{exclui, "", true}}) {
        GrelhaVista vista;
        esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        prepara(QStringLiteral("/"));
        pt().ProdutosAssinaturas(&txt, &lbl, mostra, sql, QString(), c.juncao);
        // The parentheses around the two-element list are needed: the preprocessor does not treat
        // braces as grouping, so a bare comma inside them would split the macro's arguments. The
        // one-element list has no comma and can do without.
        EXPECT_EQ(vista.codigos, c.juncao.isEmpty() ? QStringList({QStringLiteral("A1"), QStringLiteral("A2")})
                                                    : QStringList{QStringLiteral("A2")});
        EXPECT_EQ(vista.campo, QStringLiteral("Código"));
        EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by SelkitTabProdutosAss.ProdutoAss")));
    }
}

// What sql holds on entry picks the table. Empty or blank text reads TabItem by Codigo; anything
// else reads CliItem by Item, with the caller's condition kept in front of the new one.
TEST_F(ModulosCasos, ItemsChooseTheirTableOnTheCallersCondition)
{
    // Code 00012 is in both tables under different descriptions, so the label tells which table
    // was read. 00013 is in CliItem alone, and for customer C2.
    exec(QStringLiteral("insert into TabItem (Codigo,Descricao) values ('00012','Item geral')"));
    exec(QStringLiteral("insert into CliItem (Item,Descricao,Cliente) values ('00012','Item do cliente','C1'),"
                        "('00013','Item de outro','C2')"));
    struct Caso {
        const char *nome;
        QString condicao;
        const char *escrito;
        const char *etiqueta;
        QString sqlDepois;
    };
    // The blanks are not trimmed away from the result: three from the caller and the one before
    // And make the four at the start of the second expectation.
    const Caso casos[] = {
        {"empty", QString(), "12", "Item geral", QStringLiteral(" And Codigo='00012'")},
        {"blanks", QStringLiteral("   "), "12", "Item geral", QStringLiteral("    And Codigo='00012'")},
        {"condition", QStringLiteral(" and Cliente='C1'"), "12", "Item do cliente",
         QStringLiteral(" and Cliente='C1' And Item='00012'")},
        {"other customer's", QStringLiteral(" and Cliente='C1'"), "13", "", QStringLiteral(" and Cliente='C1' And Item='00013'")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(QString::fromLatin1(c.escrito));
        // Here sql is input as well as output, so it must be set after prepara, which would
        // otherwise clear it.
        sql = c.condicao;
        // An empty label in the table stands for a miss. The case is 13 with customer C1: 00013
        // exists but belongs to C2, so the caller's condition hides it.
        if (!*c.etiqueta)
            prompts().expectMessage(QStringLiteral("Item Inexistente"), wd::forms::vbOK);
        pt().Items_Norma_Transit(&txt, &lbl, mostra, sql);
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(sql, c.sqlDepois);
    }
    // The grid: the table's code column preselected and its row's code into the box.
    GrelhaVista vista;
    // Rows are counted from 1, so this picks the first one. Customer C2 has a single item, which
    // makes the choice certain.
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    prepara(QStringLiteral("/0"));
    sql = QStringLiteral(" and Cliente='C2'");
    pt().Items_Norma_Transit(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.codigos, QStringList{QStringLiteral("00013")});
    // The match includes the blanks around the table name, so a change in how the statement is put
    // together fails here even if the rows are the same.
    EXPECT_TRUE(vista.consulta.contains(QStringLiteral(" Item,Descricao from  CliItem  With (NoLock) ")))
        << vista.consulta.toStdString();
    EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by Item")));
    EXPECT_EQ(txt.text(), QStringLiteral("00013"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Item de outro"));
}

// The year follows the machine: it is filled when one is found or chosen, and emptied on a cancel,
// a miss or an empty code. Machine codes are not filled with zeros or stripped of them, so 07 does
// not find 7.
TEST_F(ModulosCasos, TheMachinesYear)
{
    exec(QStringLiteral("insert into TabMaquinas (Codigo,Descricao,Ano) values ('7','Grua','2018')"));
    QLineEdit ano;
    struct Caso {
        const char *nome;
        const char *escrito;
        bool mostrar;
        std::function<void(WPesquisaNOVA &)> pessoa; // null: no grid
        const char *caixa;
        const char *ano;
        bool mensagem;
    };
    const Caso casos[] = {
        {"choice", "", true, [](WPesquisaNOVA &g) { escolhe(g, 1); }, "7", "2018", false},
        {"cancel", "", true, [](WPesquisaNOVA &g) { fecha(g); }, "", "", false},
        {"typed", "7", false, nullptr, "7", "2018", false},
        {"not found", "07", false, nullptr, "", "", true},
        {"empty", "", false, nullptr, "", "", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A marker text, so that a year the member failed to write shows as "antes" and cannot
        // pass for an emptied box.
        ano.setText(QStringLiteral("antes"));
        prepara(QString::fromLatin1(c.escrito), c.mostrar);
        GrelhaVista vista;
        // An empty std::function tests as false, so the cases without a person register no grid
        // handler.
        if (c.pessoa)
            esperaGrelha(vista, c.pessoa);
        if (c.mensagem)
            prompts().expectMessage(QStringLiteral("Máquina Inexistente"), wd::forms::vbOK);
        pt().Maquinas_Obras(&txt, &lbl, &ano, mostra, sql, QStringLiteral("(nenhuma)"));
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(ano.text(), QString::fromLatin1(c.ano));
        // The default label appears after a cancel, a miss and an empty code alike, that is,
        // whenever the box ends up empty.
        EXPECT_EQ(lbl.text(), *c.caixa ? QStringLiteral("Grua") : QStringLiteral("(nenhuma)"));
    }
}

// A process brings two more values, the revision into a box and the subject into a Variant, and
// all three must change together.
TEST_F(ModulosCasos, ContractProcesses)
{
    exec(QStringLiteral("insert into PRVMovContratos (Processo,Revisao,Assunto) values ('0000000123','R2','Venda')"));
    QLineEdit revisao;
    Variant assunto;
    // Mostra_Browse left out: the grid on process and revision, nothing preselected.
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    // The typed 999 matches no process, yet no message is expected: with the later arguments left
    // out the grid opens anyway, and the choice overwrites the text.
    txt.setText(QStringLiteral("999"));
    pt().PRV_MovContratos(&txt, &revisao, assunto);
    EXPECT_EQ(vista.campo, QString());
    EXPECT_TRUE(vista.consulta.endsWith(QStringLiteral(" Order by Processo,Revisao"))) << vista.consulta.toStdString();
    EXPECT_EQ(txt.text(), QStringLiteral("0000000123"));
    EXPECT_EQ(revisao.text(), QStringLiteral("R2"));
    EXPECT_EQ(assunto.toString(), QStringLiteral("Venda"));

    // A cancel leaves the subject Empty, then the default label.
    GrelhaVista fechada;
    // The box, the revision and the subject still hold the choice made above, so this shows a
    // cancel clearing real values and not just leaving blanks alone.
    esperaGrelha(fechada, [](WPesquisaNOVA &g) { fecha(g); });
    pt().PRV_MovContratos(&txt, &revisao, assunto, true, QString(), QStringLiteral("(sem assunto)"));
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(revisao.text(), QString());
    EXPECT_EQ(assunto.toString(), QStringLiteral("(sem assunto)"));

    // Typed, then an empty process.
    prepara(QStringLiteral("123"));
    // The cancel left the revision empty, so the R2 expected next can come from this call alone.
    // 123 is filled to ten digits before the search.
    pt().PRV_MovContratos(&txt, &revisao, assunto, mostra, sql);
    EXPECT_EQ(revisao.text(), QStringLiteral("R2"));
    EXPECT_EQ(assunto.toString(), QStringLiteral("Venda"));
    EXPECT_EQ(sql, QStringLiteral(" And Processo='0000000123'"));
    prepara(QString());
    pt().PRV_MovContratos(&txt, &revisao, assunto, mostra, sql, QStringLiteral("(sem assunto)"));
    EXPECT_EQ(revisao.text(), QString());
    EXPECT_EQ(assunto.toString(), QStringLiteral("(sem assunto)"));
}

// The members that reach their controls through the text: a text box, a
// widget without a text, and none.
TEST_F(ModulosCasos, ControlsReachedByTheirText)
{
    // The three tables hold number 7 at their own widths, four, three and four digits, so each
    // typed 7 also checks the filling with zeros.
    exec(QStringLiteral("insert into TabSeccoesObra (Codigo,Descricao) values ('0007','Secção 7')"));
    exec(QStringLiteral("insert into BorvanItems (Codigo,Descricao) values ('007','Item 7')"));
    exec(QStringLiteral("insert into PRVTabModelosPrint (Codigo,Descricao) values ('0007','Modelo 7')"));

    // Seccoes_Obras: the code in any widget.
    QFrame semTexto;
    prepara(QStringLiteral("7"));
    pt().Seccoes_Obras(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0007"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Secção 7"));
    // The casts give both elements the type QWidget *; without them the loop could not deduce one
    // type from a QFrame pointer and nullptr.
    for (QWidget *codigo : {static_cast<QWidget *>(&semTexto), static_cast<QWidget *>(nullptr)}) {
        prepara(QString());
        pt().Seccoes_Obras(codigo, &lbl, mostra, sql, QStringLiteral("(vazio)"));
        EXPECT_EQ(lbl.text(), QStringLiteral("(vazio)")) << "no text: an empty code";
        // An empty code still adds its condition, with no zeros filled in and no message expected.
        EXPECT_EQ(sql, QStringLiteral(" And Codigo=''"));
    }

    // Items_Borvan: the description in any widget with a text, or nowhere.
    QLineEdit caixaDescricao;
    prepara(QStringLiteral("7"));
    pt().Items_Borvan(&txt, &caixaDescricao, mostra, sql);
    EXPECT_EQ(caixaDescricao.text(), QStringLiteral("Item 7"));
    // The description has nowhere to go in these two rounds, but the lookup must still run to its
    // end and write the full code into the box.
    for (QWidget *descricao : {static_cast<QWidget *>(&semTexto), static_cast<QWidget *>(nullptr)}) {
        prepara(QStringLiteral("7"));
        pt().Items_Borvan(&txt, descricao, mostra, sql);
        EXPECT_EQ(txt.text(), QStringLiteral("007"));
    }

    // PRV_ModelosPRINT: the code in any widget, the description a value.
    Variant descricao;
    prepara(QStringLiteral("7"));
    pt().PRV_ModelosPRINT(&txt, descricao, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0007"));
    EXPECT_EQ(descricao.toString(), QStringLiteral("Modelo 7"));
    // prepara has just this once nothing to search for in txt, so the 7 can come from the check
    // box alone, and the filled code has to be written back to its caption.
    QCheckBox caixa(QStringLiteral("7"));
    prepara(QString());
    pt().PRV_ModelosPRINT(&caixa, descricao, mostra, sql);
    EXPECT_EQ(caixa.text(), QStringLiteral("0007")) << "a button's text is its text";
    EXPECT_EQ(descricao.toString(), QStringLiteral("Modelo 7"));
    for (QWidget *codigo : {static_cast<QWidget *>(&semTexto), static_cast<QWidget *>(nullptr)}) {
        // Without this marker the description left by the check box, or by the round before, would
        // hide a value that was never written.
        descricao = QStringLiteral("antes");
        prepara(QString());
        pt().PRV_ModelosPRINT(codigo, descricao, mostra, sql, QStringLiteral("(vazio)"));
        EXPECT_EQ(descricao.toString(), QStringLiteral("(vazio)"));
    }
    // A grid choice reaches the value as a text.
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    // The literal holds one backslash. It opens the grid searching on the description, as the
    // slash does on the code, so Mod finds "Modelo 7".
    prepara(QStringLiteral("\\Mod"));
    pt().PRV_ModelosPRINT(&txt, descricao, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("0007"));
    EXPECT_EQ(descricao.toString(), QStringLiteral("Modelo 7"));
}

// A number can repeat over several years. Without a year the lookup takes the latest one; with a
// year it takes exactly that one or reports a miss.
TEST_F(ModulosCasos, BudgetsByNumberAndYear)
{
    // The years of number 123 go in as 2022, 2024, 2023, so the latest is neither the first nor
    // the last row inserted, and taking either by position would fail.
    exec(QStringLiteral("insert into MovOrcamento (NumeroDoc,AnoDoc,ClienteDescricao) values "
                        "('00000123','2022','Ana'),('00000123','2024','Ana'),('00000123','2023','Ana'),"
                        "('00000200','2021','Rui')"));
    QLineEdit anoDoc;
    struct Caso {
        const char *nome;
        const char *numero;
        const char *ano;
        const char *caixa;
        const char *anoDepois;
        QString sqlDepois;
        bool mensagem;
    };
    // A year of blanks counts as no year and adds no condition, so 123 gives 2024 again. An empty
    // number stays '' and is not filled with zeros; it empties both boxes without a message.
    const Caso casos[] = {
        {"latest year", "123", "", "00000123", "2024", QStringLiteral(" And NumeroDoc='00000123'"), false},
        {"that year", "123", "2023", "00000123", "2023", QStringLiteral(" And NumeroDoc='00000123' And AnoDoc='2023'"), false},
        {"blank year", "123", "   ", "00000123", "2024", QStringLiteral(" And NumeroDoc='00000123'"), false},
        {"no such year", "123", "2020", "", "", QStringLiteral(" And NumeroDoc='00000123' And AnoDoc='2020'"), true},
        {"empty number", "", "2023", "", "", QStringLiteral(" And NumeroDoc='' And AnoDoc='2023'"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(QString::fromLatin1(c.numero));
        anoDoc.setText(QString::fromLatin1(c.ano));
        if (c.mensagem)
            prompts().expectMessage(QStringLiteral("Orçamento Inexistente"), wd::forms::vbOK);
        pt().Orcamentos_Obras(&txt, &anoDoc, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromLatin1(c.caixa));
        EXPECT_EQ(anoDoc.text(), QString::fromLatin1(c.anoDepois));
        EXPECT_EQ(sql, c.sqlDepois);
    }
    // A browse fills number and year only; a cancel empties both.
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 1); });
    // The backslash searches on the customer's description, which picks out Rui's one budget.
    prepara(QStringLiteral("\\Rui"));
    anoDoc.setText(QStringLiteral("antes"));
    pt().Orcamentos_Obras(&txt, &anoDoc, mostra, sql);
    EXPECT_EQ(vista.campo, QStringLiteral("Descrição do Cliente"));
    EXPECT_EQ(txt.text(), QStringLiteral("00000200"));
    EXPECT_EQ(anoDoc.text(), QStringLiteral("2021"));
    // The member receives no label, so lbl must still show the marker text that prepara put there.
    EXPECT_EQ(lbl.text(), QStringLiteral("antes")) << "the customer goes nowhere";
    GrelhaVista fechada;
    esperaGrelha(fechada, [](WPesquisaNOVA &g) { fecha(g); });
    prepara(QStringLiteral("/"));
    pt().Orcamentos_Obras(&txt, &anoDoc, mostra, sql);
    EXPECT_EQ(txt.text(), QString());
    EXPECT_EQ(anoDoc.text(), QString());
}

// The setting narrows the grid, not the typed code. Null is treated differently in each: the grid
// filter Activo=1 leaves it out, while a typed employee with Null gets no warning.
TEST_F(ModulosCasos, EmployeesActiveOnlyByTheWorksSetting)
{
    exec(QStringLiteral("insert into Empregados (Codigo,Nome,Activo) values ('0001','Activo',1),('0002','Inactivo',0),"
                        "('0003','Sem estado',Null)"));
    struct Caso {
        const char *nome;
        // The text goes into the statement without quotes, so "Null" becomes a real SQL Null and
        // not a word.
        const char *linha; // the ConfigObras row; null: none
        QStringList listados;
    };
    const QStringList todos{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")};
    const Caso casos[] = {
        {"setting 1", "1", {QStringLiteral("0001")}},
        {"setting 0", "0", todos},
        {"no row", nullptr, todos},
        {"Null", "Null", todos},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The table is emptied each round so that at most one settings row exists when the member
        // reads it.
        exec(QStringLiteral("delete from ConfigObras"));
        if (c.linha)
            exec(QStringLiteral("insert into ConfigObras (MostrarApenasEmpregadosActivos) values (")
                 + QString::fromLatin1(c.linha) + QLatin1Char(')'));
        GrelhaVista vista;
        esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
        prepara(QStringLiteral("/"));
        pt().Empregados_Obras(&txt, &lbl, mostra, sql);
        EXPECT_EQ(vista.codigos, c.listados);
        // The filter is left in sql for the caller when it applies. A list of one stands for that
        // case, since setting 1 is the one case that expects a single employee.
        EXPECT_EQ(sql, c.listados.size() == 1 ? QStringLiteral(" and Activo=1 ") : QString());
    }
    // A typed inactive employee is accepted after the warning, whatever the setting.
    prepara(QStringLiteral("2"));
    // ConfigObras still holds the Null row of the last round, so the typed codes from here on run
    // with the grid filter off.
    prompts().expectMessage(QStringLiteral("Este Empregado não está Activo."), wd::forms::vbOK);
    pt().Empregados_Obras(&txt, &lbl, mostra, sql);
    // ASSERT leaves the test at this point if nothing was recorded, because last() on an empty
    // list is not allowed.
    ASSERT_FALSE(prompts().records().isEmpty());
    EXPECT_EQ(prompts().records().last().style, wd::forms::vbInformation);
    EXPECT_EQ(txt.text(), QStringLiteral("0002"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Inactivo"));
    const int avisos = prompts().records().size();
    // No message is announced for these two. The filled label proves that the employee was found,
    // and the unchanged number of records proves that nothing was shown.
    for (const char *codigo : {"1", "3"}) {
        prepara(QString::fromLatin1(codigo));
        pt().Empregados_Obras(&txt, &lbl, mostra, sql);
        EXPECT_FALSE(lbl.text().isEmpty());
    }
    EXPECT_EQ(prompts().records().size(), avisos) << "active or Null: no warning";
}

TEST_F(ModulosCasos, WorksContractsGridShowsAndSearchesTheCustomer)
{
    // The contracts store C1 and C2, and the names are in Clientes alone. A search for Ana can
    // therefore succeed only if the grid brings in the customer's name.
    exec(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Ana Lopes'),('C2','Rui Costa')"));
    exec(QStringLiteral("insert into ObrContratos (NumContrato,Descricao,Cliente,DataInicial,DataFinal) values "
                        "('0000000001','Muro','C1','2026-01-05','2026-03-31'),"
                        "('0000000002','Telhado','C2','2026-02-01','2026-06-30'),"
                        "('0000000003','Piscina','C1','2026-04-01','2026-09-30')"));
    GrelhaVista vista;
    QStringList clientes;
    // The handler fills clientes by reference while the lookup is still running, so the list must
    // be declared outside it to be compared afterwards.
    esperaGrelha(vista, [&clientes](WPesquisaNOVA &g) {
        auto *campos = g.control<QComboBox>(QStringLiteral("cboCampos"));
        // The field is chosen before the key is typed, so that the search runs on the customer and
        // not on the number preselected by the slash.
        campos->setCurrentIndex(campos->findText(QStringLiteral("Cliente")));
        auto *chave = g.control<QLineEdit>(QStringLiteral("txtChave"));
        chave->setFocus();
        chave->clear();
        wd::test::typeText(chave, QStringLiteral("Ana"));
        QTest::keyClick(chave, Qt::Key_Return);
        // Lets the events still pending after Return be handled before the rows are read.
        QCoreApplication::processEvents();
        for (int i = 1; i <= g.lista()->itemCount(); ++i)
            clientes << g.lista()->cellText(i, 3);
        EXPECT_EQ(g.lista()->columnText(3), QStringLiteral("Cliente"));
        wd::test::saveScreenshot(g, QStringLiteral("lookup_obras_contratos"));
        // After the search row 2 is contract 0000000003, the second of Ana's. In the full list it
        // would be 0000000002, so the choice also proves that the list was narrowed.
        escolhe(g, 2);
    });
    prepara(QStringLiteral("/"));
    pt().Obras_Contratos(&txt, &lbl, mostra, sql);
    // The three codes are those of the grid as it opened, before the handler searched; clientes
    // holds the two rows left afterwards.
    EXPECT_EQ(vista.codigos.size(), 3);
    EXPECT_EQ(clientes, QStringList({QStringLiteral("Ana Lopes"), QStringLiteral("Ana Lopes")}));
    EXPECT_EQ(txt.text(), QStringLiteral("0000000003"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Piscina"));
}

TEST_F(ModulosCasos, EntitiesGridOffersFourFields)
{
    exec(QStringLiteral("insert into CRMTabEntidades (Codigo,Descricao,Classificacao,InternoExterno) values "
                        "('00000000000000000001','Construções Silva, Lda','A','E'),"
                        "('00000000000000000002','Departamento Comercial','B','I')"));
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) {
        wd::test::saveScreenshot(g, QStringLiteral("lookup_crm_entidade"));
        // The header's length is the sum of the column widths, so staying within the viewport
        // means that no column needs scrolling to be seen.
        EXPECT_LE(g.lista()->horizontalHeader()->length(), g.lista()->viewport()->width())
            << "the window is widened to its four columns";
        escolhe(g, 2);
    });
    // A backslash alone opens the grid on the description with no key, so both entities are listed
    // and the second can be chosen.
    prepara(QStringLiteral("\\"));
    pt().CRMEntidade(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.campos, QStringList({QStringLiteral("Código"), QStringLiteral("Descrição"),
                                         QStringLiteral("Classificação"), QStringLiteral("Interno-Externo")}));
    EXPECT_EQ(vista.campo, QStringLiteral("Descrição"));
    EXPECT_EQ(txt.text(), QStringLiteral("00000000000000000002"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Departamento Comercial"));
}

} // namespace pesquisa_modulos_casos_test
