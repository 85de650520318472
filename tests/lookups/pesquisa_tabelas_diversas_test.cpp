// What the other members add to the lookup's steps: the bank accounts, the
// lists of situations and salespeople, the currencies, the orders, the
// postal codes and countries, the print layouts and the members that
// differ only in their preparation or their failures.

#include "lookup_fixture.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

namespace pesquisa_tabelas_diversas_test {

using wd::test::GrelhaVista;
using wd::ui::WPesquisaNOVA;

// Calls the members directly with the fixture's txt, lbl, mostra and sql, mostly through tables of
// cases. prepara() resets these before a call, and its second argument asks for the grid at once.
// A check that finds its row writes the box and label, a refused one empties the box and shows a
// message, and a query that cannot run leaves the label at "antes". Messages and grid answers are
// registered ahead of the call that needs them.
class PesquisaDiversas : public wd::test::LookupTest, protected wd::test::ChamadaDirecta {};

TEST_F(PesquisaDiversas, BankAccountsOfTheChosenBank)
{
    exec(QStringLiteral("insert into Bancos (Codigo,Descricao) values ('01','Banco Um'),('02','Banco Dois')"));
    // Bank 02 has two accounts, one with an apostrophe, so the lists below show both the limit by
    // bank and the quoting.
    exec(QStringLiteral("insert into ContaBan (Conta,Banco,Descricao) values ('111','01','Ordem'),"
                        "('222','02','Prazo'),('O''K','02','Apóstrofo')"));
    struct Caso {
        const char *banco;
        const char *escrito;
        const char *caixa;
        const char *sql;
        bool mensagem;
    };
    // The bank only narrows the search when something is left after trimming: 222 is refused for
    // bank 01 but found with three blanks. With an empty account no message appears, and sql still
    // receives both conditions.
    const Caso casos[] = {
        {"01", "111", "111", " And Conta='111' And ContaBan.Banco='01'", false},
        {"01", "222", "", " And Conta='222' And ContaBan.Banco='01'", true}, // another bank's account
        {"   ", "222", "222", " And Conta='222'", false},                   // blank: every bank
        {"", "O'K", "O'K", " And Conta='O''K'", false},
        {"02", "", "", " And Conta='' And ContaBan.Banco='02'", false},      // no query, the conditions still
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        // A variable of its own for each case, because the member takes the bank by reference and
        // a grid may write to it.
        QString banco = QString::fromLatin1(c.banco);
        prepara(QString::fromUtf8(c.escrito));
        if (c.mensagem)
            prompts().expectMessage(QStringLiteral("Conta Inexistente para o Banco seleccionado"), wd::forms::vbOK);
        pt().Contas_Banc(banco, &txt, mostra, sql);
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(banco, QString::fromLatin1(c.banco)) << "a check leaves the bank";
    }

    struct Grelha {
        const char *escrito;
        const char *banco;
        const char *chave;
        const char *campo;
        QStringList contas;
        int escolha;
        const char *caixa;
        const char *bancoDepois;
    };
    // Here the slash searches the bank and the backslash the account. Choosing a row also fills
    // the bank: "\1" finds account 111 and writes 01. In the last row the text "x" is ignored,
    // bank 02 limits the list to its two accounts, and closing empties both the account and the
    // bank.
    const Grelha grelhas[] = {
        {"/02", "", "02", "Banco", {"222", "O'K"}, 2, "O'K", "02"},
        {"\\1", "", "1", "Conta Bancária", {"111"}, 1, "111", "01"},
        {"x", "02", "", "Conta Bancária", {"222", "O'K"}, 0, "", ""},
    };
    for (const Grelha &g : grelhas) {
        SCOPED_TRACE(g.escrito);
        QString banco = QString::fromLatin1(g.banco);
        // The QByteArray makes this a comparison of contents; two plain char pointers would
        // compare addresses. Only the "x" row asks for the grid outright, the others reach it
        // through their prefix.
        prepara(QString::fromUtf8(g.escrito), QByteArray(g.escrito) == "x");
        GrelhaVista vista;
        esperaGrelha(vista, [&g](WPesquisaNOVA &w) {
            if (g.escolha)
                escolhe(w, g.escolha);
            else
                fecha(w);
        });
        pt().Contas_Banc(banco, &txt, mostra, sql);
        EXPECT_EQ(vista.chave, QString::fromLatin1(g.chave));
        EXPECT_EQ(vista.campo, QString::fromUtf8(g.campo));
        EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Conta Bancária"), QStringLiteral("Banco")}));
        EXPECT_EQ(vista.codigos, g.contas);
        EXPECT_EQ(txt.text(), QString::fromUtf8(g.caixa));
        EXPECT_EQ(banco, QString::fromLatin1(g.bancoDepois));
        // The rows with a prefix started with mostra false, so here the member itself has turned
        // it on to tell the caller that a grid was used.
        EXPECT_TRUE(mostra);
    }
}

TEST_F(PesquisaDiversas, PaymentFormsAndAccountTypesAreLookedUpAsTyped)
{
    exec(QStringLiteral("insert into PagaComo (Codigo,Descricao) values ('01','Numerário')"));
    exec(QStringLiteral("insert into Bancos (Codigo,Descricao) values ('01','Banco Um')"));
    exec(QStringLiteral("insert into TabTipBanConta (Codigo,Descricao) values ('01','Ordem')"));
    // All three tables hold 01 and each is asked for 1. Only the banks fill the code and find it;
    // the other two search for 1 as it stands and refuse it.
    prepara(QStringLiteral("1"));
    pt().Bancos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("01"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Banco Um"));
    prepara(QStringLiteral("1"));
    prompts().expectMessage(QStringLiteral("Forma de Pagamento Inexistente"), wd::forms::vbOK);
    pt().PagaComo(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='1'"));
    prepara(QStringLiteral("1"));
    prompts().expectMessage(QStringLiteral("Tipo de Conta Bancária Inexistente"), wd::forms::vbOK);
    pt().TiposContasBancarias(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='1'"));
}

TEST_F(PesquisaDiversas, AccountTypesLetTheirFailureReachTheCaller)
{
    // Without its table the query is bound to fail, which shows how each member treats an error.
    exec(QStringLiteral("drop table TabTipBanConta"));
    prepara(QStringLiteral("01"));
    EXPECT_THROW(pt().TiposContasBancarias(&txt, &lbl, mostra, sql), wd::RtError);
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
    // The others pass it over.
    exec(QStringLiteral("drop table PagaComo"));
    // The box and label are still those prepared for the call that threw, so 01 and "antes" show
    // that PagaComo changed neither of them.
    EXPECT_NO_THROW(pt().PagaComo(&txt, &lbl, mostra, sql));
    EXPECT_EQ(txt.text(), QStringLiteral("01"));
    EXPECT_EQ(lbl.text(), QStringLiteral("antes"));
}

TEST_F(PesquisaDiversas, ListsOfSituationsAndSalespeople)
{
    exec(QStringLiteral("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('A','Activo',1),('B','Bloqueado',0),"
                        "('C','Cessado',0)"));
    exec(QStringLiteral("insert into TabVendedor (Codigo,Descricao) values ('01','Ana'),('03','Carlos'),('07','Rui')"));
    struct Caso {
        bool vendedores;
        bool multi;
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        const char *mensagem;
    };
    // With multi on, two or more codes count as a list and are kept without a query, whereas "A;"
    // is a single code and loses its separator. With multi off, "A;B" comes down to A for
    // situations, but "01;03" is refused for salespeople. Filling applies to "1", which becomes
    // 01, but "7;" is looked up as 7 and refused although 07 exists; "001" is not shortened
    // either.
    const Caso casos[] = {
        {false, true, "A;B;C;", "A;B;C;", "Várias situações", nullptr}, // a list stays, unchecked
        {false, true, "A;B", "A;B", "Várias situações", nullptr},
        {false, true, "A;", "A", "Activo", nullptr},
        {false, false, "A;B", "A", "Activo", nullptr},
        {false, false, "b", "B", "Bloqueado", nullptr},
        {false, true, "Z", "", "Todas", "Situação Inexistente"},
        {true, true, "01;03", "01;03", "Vários vendedores", nullptr},
        {true, true, "03;", "03", "Carlos", nullptr},
        {true, true, "7;", "", "Todas", "Vendedor Inexistente"},
        {true, true, "\\x;yz", "\\x;yz", "Vários vendedores", nullptr}, // the list rule comes first
        {true, false, "01;03", "", "Todas", "Vendedor Inexistente"},
        {true, false, "1", "01", "Ana", nullptr},
        {true, false, "001", "", "Todas", "Vendedor Inexistente"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.escrito);
        prepara(QString::fromUtf8(c.escrito));
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        if (c.vendedores)
            pt().Vendedores(&txt, &lbl, mostra, sql, QStringLiteral("Todas"), c.multi);
        else
            pt().Situacoes(&txt, &lbl, mostra, sql, QStringLiteral("Todas"), c.multi);
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
    }

    // Browsing with several rows ticked, one, or none.
    struct Grelha {
        bool vendedores;
        const char *antes;
        // Row numbers counted from 1, so {1, 3} of the three salespeople are 01 and 07.
        QList<int> marcadas;
        const char *caixa;
        const char *etiqueta;
    };
    // Several ticks are joined with a semicolon after each code, the last one included. A single
    // tick gives the bare code, and no tick empties the box and brings the default label.
    const Grelha grelhas[] = {
        {false, "A;B;", {1, 2, 3}, "A;B;C;", "Várias situações"},
        {false, "A;B;", {2}, "B", "Várias situações"},
        {true, "", {1, 3}, "01;07;", "Vários vendedores"},
        {true, "", {}, "", "Todas"},
    };
    for (const Grelha &g : grelhas) {
        SCOPED_TRACE(g.caixa);
        GrelhaVista vista;
        esperaGrelha(vista, [&g](WPesquisaNOVA &w) { marca(w, g.marcadas); });
        // Asking for the grid takes precedence over the list rule: "A;B;" would otherwise stay in
        // the box with nothing opened.
        prepara(QString::fromUtf8(g.antes), true);
        if (g.vendedores)
            pt().Vendedores(&txt, &lbl, mostra, sql, QStringLiteral("Todas"), true);
        else
            pt().Situacoes(&txt, &lbl, mostra, sql, QStringLiteral("Todas"), true);
        EXPECT_TRUE(vista.aberta);
        EXPECT_EQ(txt.text(), QString::fromUtf8(g.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(g.etiqueta));
    }
}

TEST_F(PesquisaDiversas, AnEmptyCurrencyIsTheEuro)
{
    exec(QStringLiteral("insert into Cambios (Codigo,Abreviatura,Valor) values ('EUR','Euro',1),('USD','Dólar',1.1),"
                        "('01','Escudo',200.482)"));
    // The euro's code comes from the general parameters, so it has to be set before an empty box
    // can be turned into EUR.
    wd::parametrosGerais().gCambioEuro = QStringLiteral("EUR");
    prepara(QString());
    pt().Cambios(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("EUR"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Euro"));
    prompts().expectMessage(QStringLiteral("Câmbio Inexistente"), wd::forms::vbOK);
    prepara(QStringLiteral("1"));
    pt().Cambios(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='1'")) << "not filled";
    // The grid opens with an empty key, the box holding the euro.
    GrelhaVista vista;
    // Third in the order 01, EUR, USD. Had EUR been used as the key, the grid would hold a single
    // row and there would be no third one to choose.
    esperaGrelha(vista, [](WPesquisaNOVA &g) { escolhe(g, 3); });
    prepara(QString(), true);
    pt().Cambios(&txt, &lbl, mostra, sql);
    EXPECT_EQ(vista.chave, QString());
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("01"), QStringLiteral("EUR"), QStringLiteral("USD")}));
    EXPECT_EQ(vista.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Abreviatura")}));
    EXPECT_EQ(txt.text(), QStringLiteral("USD"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Dólar"));
    // Without a euro code nothing is looked up.
    wd::parametrosGerais().gCambioEuro.clear();
    prepara(QString());
    pt().Cambios(&txt, &lbl, mostra, sql, QStringLiteral("Nenhum"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Nenhum"));
}

TEST_F(PesquisaDiversas, OrdersOfCustomersOrSuppliers)
{
    // The same number exists for a customer and for a supplier with different descriptions, so the
    // label shows which table answered.
    exec(QStringLiteral("insert into CliMovEnc (NumEnc,Descricao,Situacao) values ('0000000123','Ana','A'),"
                        "('0000000015','Bruno','F')"));
    exec(QStringLiteral("insert into ForMovEnc (NumEnc,Descricao,Situacao) values ('0000000123','Fornecedor','A')"));
    struct Caso {
        const char *tipo;
        const char *escrito;
        const char *caixa;
        const char *etiqueta;
        const char *mensagem;
    };
    // The letter chooses the table in either case: C reads the customers' orders and f the
    // suppliers'. With "x" the number is still filled to ten digits, but no query succeeds, so the
    // label keeps "antes". Eleven digits are searched for whole and refused.
    const Caso casos[] = {
        {"C", "123", "0000000123", "Ana", nullptr},
        {"f", "123", "0000000123", "Fornecedor", nullptr},
        {"c", "12345678901", "", "", "Encomenda Inexistente"}, // not cut
        {"x", "123", "0000000123", "antes", nullptr},            // no table: the check cannot run
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        prepara(QString::fromLatin1(c.escrito));
        if (c.mensagem)
            prompts().expectMessage(QString::fromUtf8(c.mensagem), wd::forms::vbOK);
        pt().Encomendas(&txt, &lbl, mostra, sql, QString(), QString::fromLatin1(c.tipo));
        EXPECT_EQ(txt.text(), QString::fromUtf8(c.caixa));
        EXPECT_EQ(lbl.text(), QString::fromUtf8(c.etiqueta));
    }
    struct Grelha {
        const char *escrito;
        bool mostrar;
        const char *chave;
        const char *campo;
        QStringList encomendas;
    };
    // The first list follows the descriptions, Ana before Bruno; by number the two orders would
    // come the other way round. In the second, 0000000015 ends with 15 but does not begin with it.
    const Grelha grelhas[] = {
        {"", true, "", "Descrição da Entidade", {"0000000123", "0000000015"}},
        {"/15", false, "15", "Nº Encomenda", {}}, // the key unfilled: no number begins with it
    };
    for (const Grelha &g : grelhas) {
        SCOPED_TRACE(g.escrito);
        GrelhaVista vista;
        // One callback serves both rows: it chooses the first order when there is one and closes
        // an empty grid, where there is nothing to choose.
        esperaGrelha(vista, [](WPesquisaNOVA &w) {
            if (w.lista()->itemCount())
                escolhe(w, 1);
            else
                fecha(w);
        });
        prepara(QString::fromLatin1(g.escrito), g.mostrar);
        pt().Encomendas(&txt, &lbl, mostra, sql, QString(), QStringLiteral("c"));
        EXPECT_EQ(vista.chave, QString::fromLatin1(g.chave));
        EXPECT_EQ(vista.campo, QString::fromUtf8(g.campo));
        EXPECT_EQ(vista.codigos, g.encomendas);
        // value(0) gives an empty text for an empty list, which is also what the box must hold
        // after the grid was closed.
        EXPECT_EQ(txt.text(), g.encomendas.value(0));
    }
}

TEST_F(PesquisaDiversas, PostalCodesCountriesAndDeliveryPlaces)
{
    // One code may have several rows, one for each street, so a check has to accept more than one
    // match.
    exec(QStringLiteral("insert into TabPostal (Codigo,Descricao,Rua) values ('4000-001','Porto','Rua A'),"
                        "('4000-001','Porto','Rua B'),('4000-002','Porto','Rua C')"));
    exec(QStringLiteral("insert into TabPais (Codigo,Descricao) values ('ES','Espanha'),('PT','Portugal')"));
    exec(QStringLiteral("insert into EDI_ClientesMoradas (Cliente,Codigo_EAN,Descricao) values "
                        "('C1','5601','Loja'),('C2','5601','Loja'),('C3','5602','Armazém')"));
    prepara(QStringLiteral("4000-001"));
    pt().TabPostal(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Porto")) << "the first of its streets";
    // The message quotes the code as typed. 4000 begins every stored code, yet a check needs the
    // whole code and finds none.
    prompts().expectMessage(QStringLiteral("Código Postal Inexistente (4000)"), wd::forms::vbOK);
    prepara(QStringLiteral("4000"));
    pt().TabPostal(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QString());
    // A typed code is trimmed and put in capitals before the query, as the condition with 'ES'
    // shows.
    prepara(QStringLiteral(" es "));
    pt().TabPais(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("ES"));
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='ES'"));

    GrelhaVista ruas;
    esperaGrelha(ruas, [](WPesquisaNOVA &g) { escolhe(g, 2); });
    prepara(QStringLiteral("\\Por"));
    pt().TabPostal(&txt, &lbl, mostra, sql);
    EXPECT_EQ(ruas.codigos.size(), 3) << "a line per street";
    EXPECT_EQ(ruas.campos, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Rua")}));
    EXPECT_EQ(txt.text(), QStringLiteral("4000-001"));

    GrelhaVista paises;
    esperaGrelha(paises, [](WPesquisaNOVA &g) { fecha(g); });
    // The same member leaves the letters of a search key alone, so only a code to be checked is
    // changed.
    prepara(QStringLiteral("/pt"));
    pt().TabPais(&txt, &lbl, mostra, sql);
    EXPECT_EQ(paises.chave, QStringLiteral("pt")) << "a search key is not upper-cased";

    GrelhaVista locais;
    // Customers C1 and C2 share the pair 5601 and Loja. Listed twice, it would also fill the
    // second row, and this choice would return 5601 instead of 5602.
    esperaGrelha(locais, [](WPesquisaNOVA &g) { escolhe(g, 2); });
    prepara(QString(), true);
    pt().EDI_LocalEntrega(&txt, &lbl, mostra, sql);
    EXPECT_EQ(locais.codigos, (QStringList{QStringLiteral("5601"), QStringLiteral("5602")})) << "each pair once";
    EXPECT_EQ(txt.text(), QStringLiteral("5602"));
    EXPECT_EQ(lbl.text(), QStringLiteral("Armazém"));
}

TEST_F(PesquisaDiversas, PrintLayoutsAreRealRowsByRecord)
{
    // The table as another program may leave it, with a layout whose Record is 0.
    exec(QStringLiteral("drop table PDocumentos"));
    // Record is a plain column that accepts null here, so the insert below can give it the value
    // 0.
    exec(QStringLiteral("create table PDocumentos (Record numeric(18,0) NULL, Codigo varchar(2) NULL, Nome "
                        "varchar(50) NULL, MainTable varchar(30) NULL)"));
    exec(QStringLiteral("insert into PDocumentos (Record,Codigo,Nome,MainTable) values (1,'01','Factura','MovCliente'),"
                        "(0,'02','Rascunho','MovCliente'),(2,'03','Guia','MovProduto')"));
    GrelhaVista vista;
    esperaGrelha(vista, [](WPesquisaNOVA &g) { fecha(g); });
    prepara(QString(), true);
    pt().Documentos(&txt, &lbl, mostra, sql);
    // Layout 02 is left out because of its Record of 0, even though the call sets no condition.
    EXPECT_EQ(vista.codigos, (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
    // The two are refused for different reasons: 02 belongs to MovCliente but has a Record of 0,
    // while 03 has a proper Record but belongs to MovProduto.
    for (const char *codigo : {"2", "3"}) {
        prepara(QString::fromLatin1(codigo));
        prompts().expectMessage(QStringLiteral("Tipo de Documento inexistente ou não se aplica a esta situação"),
                                wd::forms::vbOK);
        // Declared inside the loop because the member writes its result into it; the second code
        // needs the plain condition again.
        QString condicao = QStringLiteral(" and MainTable='MovCliente'");
        pt().Documentos(&txt, &lbl, mostra, condicao);
        EXPECT_EQ(txt.text(), QString());
    }
    prepara(QStringLiteral("1"));
    pt().Documentos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(lbl.text(), QStringLiteral("Factura"));
}

TEST_F(PesquisaDiversas, GroupsAndUnitsAsTyped)
{
    exec(QStringLiteral("insert into TabGrupoPro (Codigo,Descricao) values ('ABC','Letras')"));
    exec(QStringLiteral("insert into TabUnidades (Codigo,Descricao) values ('KG','Quilograma')"));
    // The comparison ignores case, so abc finds ABC. The box takes the stored spelling, while the
    // condition keeps what was typed.
    prepara(QStringLiteral("abc"));
    pt().GrupoProdutos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(txt.text(), QStringLiteral("ABC")) << "the stored code";
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='abc'"));
    prompts().expectMessage(QStringLiteral("Grupo de Produtos Inexistente"), wd::forms::vbOK);
    prepara(QStringLiteral("1234"));
    pt().GrupoProdutos(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='1234'"));
    // Units are trimmed but not put in capitals, unlike the countries: the condition says kg, and
    // the KG in the box comes from the row.
    prepara(QStringLiteral(" kg "));
    pt().Unidades(&txt, &lbl, mostra, sql);
    EXPECT_EQ(sql, QStringLiteral(" And Codigo='kg'"));
    EXPECT_EQ(txt.text(), QStringLiteral("KG"));
}

} // namespace pesquisa_tabelas_diversas_test
