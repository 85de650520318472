// Reference tables sent to the central node as ADO XML files (9009), and
// the customer's product table sent to its order portal (5019).

#include "troca_fixture.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/xml/ado_xml_reader.h"
#include "posting/saldo_produto.h"
#include "rules/ravo/ravo.h"
#include "ui/windows/frm_processando.h"

#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace {

using wd::Currency;
using wd::Variant;
using wd::test::TrocaTest;

// Fixture for the tables sent to the central node. It points the temp folder at the test's own,
// where the XML files are looked for, and fixes the clock, so that file and message can be
// compared exactly.
class TabelasNoCentral : public TrocaTest {
protected:
    void SetUp() override
    {
        TrocaTest::SetUp();
        wd::registerSaldoProduto(engine());
        // Kept so that TearDown can put it back: the variable belongs to the whole process and not
        // to this test.
        m_tempAntes = qgetenv("temp");
        qputenv("temp", QFile::encodeName(tempPath()));
        // The date of this clock appears in the posted header as 2025-02-03; with the real one the
        // comparison would change every day.
        wd::exchange::gQueltComNet().setRelogio([] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); });
        // C001 has an exchange code and C002 an empty one, which gives the two forms of
        // EntidadeDestino checked below.
        exec(QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet) values ('C001','CLI01'),('C002','')"));
        exec(QStringLiteral("insert into Produtos (Codigo,FotoWeb) values ('P1',NULL),('P2',NULL)"));
    }
    void TearDown() override
    {
        qputenv("temp", m_tempAntes);
        // The clock sits in the global exchange object, so without this the next tests would still
        // run on the fixed date.
        wd::exchange::gQueltComNet().setRelogio({});
        TrocaTest::TearDown();
    }
    // A prepared product row under the key.
    static void produto(const char *chave, const char *codigo, const char *existencia)
    {
        // The stock is pasted as SQL text so that "NULL" can be given, while key and code are
        // quoted. PromoPreco is Null in each row, to see whether a Null gets through the file.
        exec(QStringLiteral("insert into QueltComNetTabelasEnviarRegistos (Chave,Accao,Codigo,Descricao,"
                            "OutroDiscritivo,PrecoVenda,Desc1,Desc2,Desc3,TaxaIVA,IvaIncluido,PromoPreco,PromoDesc1,"
                            "PromoDataInicial,PromoDataFinal,Existencia,PrecoPublico,Categoria) values (%1,'A',%2,"
                            "'Produto','Outro',12.5,1,0,0,23,0,NULL,0,'2025-01-01','2025-12-31',%3,15.375,'CAT')")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(chave)), wd::db::sqlQuote(QString::fromLatin1(codigo)),
                      QString::fromLatin1(existencia)));
    }
    static void saida(const char *codigo, const char *quantidade)
    {
        // Adds a stock movement and nothing else. With no other movement for the product, a
        // quantity of 3 leaves a balance of -3.
        exec(QStringLiteral("insert into MovProduto (Codigo,AfectaStk,QuantNormal) values (%1,'S+',%2)")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(codigo)), QString::fromLatin1(quantidade)));
    }
    QString ficheiro(const QString &nome) const { return tempFile(nome); }

private:
    QByteArray m_tempAntes;
};

TEST_F(TabelasNoCentral, ProductsWithTheirStockRefreshedAsAnXmlFileToTheCentralNode)
{
    auto &qcn = wd::exchange::gQueltComNet();
    // The key is the table's name followed by the customer, here "Produtos" and "C001". Only rows
    // under that key are sent.
    produto("ProdutosC001", "P1", "5");
    produto("ProdutosC001", "P2", "-1");
    produto("ProdutosC001", "P3", "NULL");
    // Under another key, so P9 must be absent from the file: three rows are expected there, not
    // four.
    produto("OutraC001", "P9", "0");
    // P1 was prepared with 5, but its movements give -3; the refreshed 0 shows that the prepared
    // figure was replaced and then held at zero.
    saida("P1", "3");
    EXPECT_TRUE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("Produtos"), QStringLiteral("C001"), false))
        << relatorio().linhas().toStdString();
    // A balance of -3 goes as 0; a prepared -1 and a Null stay.
    EXPECT_EQ(rows(QStringLiteral("select Codigo,Existencia from QueltComNetTabelasEnviarRegistos where "
                                  "Chave='ProdutosC001' order by Codigo")),
              (QList<QStringList>{{QStringLiteral("P1"), QStringLiteral("0")},
                                  {QStringLiteral("P2"), QStringLiteral("-1")},
                                  {QStringLiteral("P3"), QString()}}));

    // The file as the central node reads it: columns in order, renamed, and the constant first.
    const QString caminho = ficheiro(QStringLiteral("Produtos.xml"));
    const wd::xmlpersist::Table tabela = wd::xmlpersist::loadAdoXml(caminho);
    QStringList nomes;
    for (const auto &c : tabela.columns)
        nomes << c.name;
    // Eighteen columns, whose positions the checks below rely on. The table's OutroDiscritivo
    // leaves as OutroDescritivo, and EntidadeDestino, which the table doesn't have, comes first.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("EntidadeDestino"), QStringLiteral("Accao"), QStringLiteral("Codigo"),
                                  QStringLiteral("Descricao"), QStringLiteral("OutroDescritivo"),
                                  QStringLiteral("PrecoVenda"), QStringLiteral("Desc1"), QStringLiteral("Desc2"),
                                  QStringLiteral("Desc3"), QStringLiteral("TaxaIVA"), QStringLiteral("IvaIncluido"),
                                  QStringLiteral("PromoPreco"), QStringLiteral("PromoDesc1"),
                                  QStringLiteral("PromoDataInicial"), QStringLiteral("PromoDataFinal"),
                                  QStringLiteral("Existencia"), QStringLiteral("PrecoPublico"),
                                  QStringLiteral("Categoria")}));
    // An assertion, because the rows are indexed directly from here on.
    ASSERT_EQ(tabela.rows.size(), 3);
    EXPECT_EQ(tabela.rows[0][0], Variant(QStringLiteral("CLI01")));
    EXPECT_EQ(tabela.rows[0][2], Variant(QStringLiteral("P1")));
    EXPECT_EQ(tabela.rows[0][4], Variant(QStringLiteral("Outro")));
    // Currency counts in ten-thousandths: 12.5 is 125000 and, further down, 15.375 is 153750, so
    // the third decimal is seen to survive the file.
    EXPECT_EQ(tabela.rows[0][5].toCurrency(), Currency::fromScaled(125000));
    EXPECT_EQ(tabela.rows[0][16].toCurrency(), Currency::fromScaled(153750));
    // Nulls stay Null in the file, not 0 or empty: PromoPreco of P1 here, and the stock of P3
    // next.
    EXPECT_TRUE(tabela.rows[0][11].isNull());
    EXPECT_TRUE(tabela.rows[2][15].isNull());

    // Posted as 9009 to "0000", the file in Anexo1 as it is on disk; no
    // pictures, so one message.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read in binary, so that the attachment is compared byte for byte with the file.
    const QByteArray bytes = f.readAll();
    wd::ado::Recordset rs = troca().Execute(QStringLiteral(
        "select Tipo,Receptor,NomeFicheiro1,Anexo1,Conteudo from FicheirosEnviar order by NumRegisto"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs(0).Value().toString(), QStringLiteral("9009"));
    EXPECT_EQ(rs(1).Value().toString(), QStringLiteral("0000"));
    EXPECT_EQ(rs(2).Value().toString(), QStringLiteral("Produtos.xml"));
    EXPECT_EQ(rs(3).Value().toBytes(), bytes);
    // The content is stored encrypted. Decrypted, it has sender and receiver padded to 10
    // characters each, the type in 4, the date in 10, and then the table's name padded to 50.
    EXPECT_EQ(wd::gEDiv().Decrypt_Novo(rs(4).Value().toString()),
              QStringLiteral("LOJA1     0000      90092025-02-03") + QStringLiteral("Produtos").leftJustified(50, u' '));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Neither product has a FotoWeb, so the pictures file isn't even written, let alone posted.
    EXPECT_FALSE(QFile::exists(ficheiro(QStringLiteral("ProdutosImagens.xml"))));
}

TEST_F(TabelasNoCentral, PicturesAutomaticRequestsOtherKindsAndRefusals)
{
    auto &qcn = wd::exchange::gQueltComNet();
    produto("PRODUTOSC001", "P1", "0");
    produto("PRODUTOSC001", "P2", "0");
    // Only P2 gets a picture, so the pictures file must have one row although the table has two.
    exec(QStringLiteral("update Produtos set FotoWeb='p2.jpg' where Codigo='P2'"));
    // 'N' holds back the automatic requests for this key, while the same key still goes when a
    // user asks, as the two calls below show.
    exec(QStringLiteral("insert into QueltComNetTabelasEnviar (Chave,Automatico) values ('PRODUTOSC001','N')"));
    saida("P1", "2");

    // Asked automatically of a key that is sent on request only: nothing at all.
    EXPECT_FALSE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("PRODUTOS"), QStringLiteral("C001"), true));
    EXPECT_EQ(rows(QStringLiteral("select Existencia from QueltComNetTabelasEnviarRegistos where Codigo='P1'")),
              (QList<QStringList>{{QStringLiteral("0")}}));
    // The refusal comes before the file is written, so no stale XML is left in the temp folder.
    EXPECT_FALSE(QFile::exists(ficheiro(QStringLiteral("PRODUTOS.xml"))));
    EXPECT_TRUE(caixaSaida().isEmpty());

    // Asked by a user: the table and, as a product has a picture, the pictures.
    EXPECT_TRUE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("PRODUTOS"), QStringLiteral("C001"), false));
    EXPECT_TRUE(QFile::exists(ficheiro(QStringLiteral("PRODUTOS.xml"))));
    const wd::xmlpersist::Table imagens = wd::xmlpersist::loadAdoXml(ficheiro(QStringLiteral("PRODUTOSImagens.xml")));
    // Products without a picture are left out: just P2, with its code in the first column and the
    // picture in the second.
    ASSERT_EQ(imagens.rows.size(), 1);
    EXPECT_EQ(imagens.columns.value(1).name, QStringLiteral("Imagem"));
    EXPECT_EQ(imagens.rows[0][0], Variant(QStringLiteral("P2")));
    // Two messages of the same type, the table first and its pictures after it.
    EXPECT_EQ(caixaSaida(QStringLiteral("Tipo,NomeFicheiro1")),
              (QList<QStringList>{{QStringLiteral("9009"), QStringLiteral("PRODUTOS.xml")},
                                  {QStringLiteral("9009"), QStringLiteral("PRODUTOSImagens.xml")}}));

    // Customers: an empty taxpayer number last; a destination without a code.
    exec(QStringLiteral("insert into QueltComNetTabelasEnviarRegistos (Chave,Accao,Codigo,Descricao) values "
                        "('ClientesC002','A','C9','Cliente nove')"));
    // Sent although the request is automatic: this test gives ClientesC002 no row in
    // QueltComNetTabelasEnviar, and only a row that says 'N' held a key back above.
    EXPECT_TRUE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("Clientes"), QStringLiteral("C002"), true));
    const wd::xmlpersist::Table clientes = wd::xmlpersist::loadAdoXml(ficheiro(QStringLiteral("Clientes.xml")));
    // The insert names no taxpayer number, yet the file has the column as its fourth, with an
    // empty text.
    ASSERT_EQ(clientes.columns.size(), 4);
    EXPECT_EQ(clientes.columns[3].name, QStringLiteral("Contribuinte"));
    EXPECT_EQ(clientes.rows.value(0).value(3), Variant(QString()));

    // Bonus tiers: the destination's empty code as EntidadeDestino; Bonus renamed.
    exec(QStringLiteral("insert into QueltComNetTabelasEnviarRegistos (Chave,Codigo,LimiteMinimo,LimiteMaximo,Bonus) "
                        "values ('TabBonusPatamaresC002','B1',1,10,2)"));
    EXPECT_TRUE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("TabBonusPatamares"), QStringLiteral("C002"), false));
    const wd::xmlpersist::Table bonus = wd::xmlpersist::loadAdoXml(ficheiro(QStringLiteral("TabBonusPatamares.xml")));
    EXPECT_EQ(bonus.columns.value(0).name, QStringLiteral("EntidadeDestino"));
    // Counting from 0: EntidadeDestino, the code, the two limits, and then Bonus under its new
    // name.
    EXPECT_EQ(bonus.columns.value(4).name, QStringLiteral("BonusQuantidade"));
    EXPECT_EQ(bonus.rows.value(0).value(0), Variant(QString()));

    // A table of no known kind, and a key without rows: False, nothing posted.
    const int antes = caixaSaida().size();
    // "Fornecedores" fails as a kind, whatever rows there might be; the next table fails because
    // nothing was prepared under its key and C001.
    EXPECT_FALSE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("Fornecedores"), QStringLiteral("C001"), false));
    EXPECT_FALSE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("QueltComNetTabPortes"), QStringLiteral("C001"),
                                                  false));
    EXPECT_EQ(caixaSaida().size(), antes);

    // A refusal of the dispatcher is no success.
    exec(QStringLiteral("delete from QueltComNet_Config"));
    // The ClientesC002 row that was sent above is still there, so what fails now is the posting
    // without a configuration, and the method has to pass that on as False.
    EXPECT_FALSE(qcn.Enviar_Tabela_Para_QUELT_bln(QStringLiteral("Clientes"), QStringLiteral("C002"), false));
    EXPECT_EQ(caixaSaida().size(), antes);
}

// Fixture for the customer's product table. The products, the VAT table and the SELECT stored for
// the customer together decide the lines; the helpers build a product, the line expected for it,
// and the lines actually posted.
class TabelaPortal : public TrocaTest {
protected:
    void SetUp() override
    {
        TrocaTest::SetUp();
        // The warehouse whose discounts apply; the discount test stores its row for '001;'.
        wd::parametrosGerais().gArmazem = QStringLiteral("001");
        exec(QStringLiteral("insert into ParamGeral (TabDescontosMandaDataVazia) values ('0')"));
        exec(QStringLiteral("insert into UtilConfGeral (Utilizador,Precario,PVP,Descontos,Desconto1,Desconto2,"
                            "Desconto3) values ('01','P',1,'P','1','2','3')"));
        exec(QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet) values ('C001','PORTAL1'),('C002','')"));
        // The product's IvaTabVenda points here: under '1' the price already includes VAT, under
        // '2' it is added.
        exec(QStringLiteral("insert into TabIva (Codigo,Incluido) values ('1',1),('2',0)"));
        // The key is built the other way round from the central node's: customer first, then
        // table. The statement is stored as data, and its doubled quotes become the plain pattern
        // 'P%'.
        exec(QStringLiteral("insert into QueltComNetTabelasEnviar_EncoQEM (Chave,Activo,SelectEnviar) values "
                            "('C001PRODUTOS','sim','Select Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,"
                            "Medic,Medic_RetiraIvaCompras from Produtos where Codigo like ''P%'' order by Codigo')"));
        wd::exchange::gQueltComNet().setRelogio([] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); });
    }
    void TearDown() override
    {
        wd::exchange::gQueltComNet().setRelogio({});
        TrocaTest::TearDown();
    }
    static void produtoPortal(const char *codigo, const char *preco, const char *ivaTab, const char *taxa,
                              const char *medic = "NULL", const char *retira = "NULL", const char *taxaCompra = "NULL")
    {
        // The purchase rate is the fifth value here but the last parameter of the function, since
        // it is the one most calls leave out. Each product has the discounts 10, 0 and 2.5.
        exec(QStringLiteral("insert into Produtos (Codigo,Descricao,PrecoVenda1,DescontoVenda1,DescontoVenda2,"
                            "DescontoVenda3,IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,Medic,Medic_RetiraIvaCompras) "
                            "values (%1,'Produto do portal',%2,10,0,2.5,%3,%4,%5,%6,%7)")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(codigo)), QString::fromLatin1(preco),
                      wd::db::sqlQuote(QString::fromLatin1(ivaTab)), QString::fromLatin1(taxa),
                      QString::fromLatin1(taxaCompra), QString::fromLatin1(medic), QString::fromLatin1(retira)));
    }
    // The "<Pro>" line laid out from its table.
    static QString linha(const char *codigo, const char *liquido, const char *bruto, const char *d1, const char *d2,
                         const char *d3, const char *ivaTab, const char *taxa)
    {
        // Positions count from 1 and each field starts where the one before it ends. The last runs
        // from 130 to 135, so with the line end a line has 137 characters.
        return wd::test::monta({{1, 5, "L", QStringLiteral("<Pro>")},
                                {6, 10, "E", QStringLiteral("PORTAL1")},
                                {16, 15, "E", QString::fromLatin1(codigo)},
                                {31, 50, "E", QStringLiteral("Produto do portal")},
                                {81, 15, "D", QString::fromLatin1(liquido)},
                                {96, 15, "D", QString::fromLatin1(bruto)},
                                {111, 6, "D", QString::fromLatin1(d1)},
                                {117, 6, "D", QString::fromLatin1(d2)},
                                {123, 6, "D", QString::fromLatin1(d3)},
                                {129, 1, "E", QString::fromLatin1(ivaTab)},
                                {130, 6, "D", QString::fromLatin1(taxa)}})
               + wd::test::kCRLF;
    }
    bool envia(const char *cliente = "C001", const char *tabela = "PRODUTOS")
    {
        return wd::exchange::gQueltComNet().Enviar_Tabela_Para_EncoQEM_bln(QString::fromLatin1(cliente),
                                                                          QString::fromLatin1(tabela));
    }
    // The lines of the last 5019 posted, after its 44-character header.
    QString linhasPostadas()
    {
        // Takes the newest message in the outbox, so a test that sends several times must read it
        // after each sending.
        const QString m = wd::gEDiv().Decrypt_Novo(caixaSaida(QStringLiteral("Conteudo")).last().value(0));
        // Two names of 10, the type in 4, the date in 10, two spaces and the time in 8 make the 44
        // characters; the line end brings it to 46.
        EXPECT_EQ(m.left(46), QStringLiteral("LOJA1     PORTAL1   50192025-02-03  09:05:07\r\n"));
        return m.mid(46);
    }
};

TEST_F(TabelaPortal, PricesVatAndDiscountsOfTheCustomersProducts)
{
    produtoPortal("P1", "123", "1", "23");                 // VAT included: net 100, gross 123
    produtoPortal("P2", "100", "2", "23");                 // VAT excluded: net 100, gross 123
    // 106 at 6% gives the net 100, while the line still carries the sale rate of 13 and the gross
    // stays 106, not 113.
    produtoPortal("P3", "106", "2", "13", "'1'", "1", "6"); // a medicine: the purchase rate takes the VAT out
    // 1234.5 with 6.5% is 1314.7425, sent as 1,314.74: two decimals and a comma for the thousands.
    produtoPortal("P4", "1234.5", "2", "6.5");
    // What the user sees: the progress window's texts at each step.
    QStringList vistos;
    const auto texto = [] {
        // The window is read only while it is loaded; otherwise a fixed text goes into the list,
        // which is how the end of the sending is recognised below.
        if (!wd::forms::isLoaded(QStringLiteral("frmProcessando")))
            return QStringLiteral("(sem janela)");
        auto &w = wd::forms::global<wd::ui::frmProcessando>();
        return w.windowTitle() + QStringLiteral(" / ") + w.Label1()->text() + QStringLiteral(" / ")
               + QString::number(w.pgBar()->value());
    };
    wd::forms::ProgressBar barra;
    // Called when the sending asks for the menu's progress bar, which gives the test a look at the
    // window in the middle of the work.
    wd::gRavo().setMenuProgressBar([&] {
        vistos << texto();
        return &barra;
    });
    // Declared after the bar and the list, so it is destroyed before them, and no callback is left
    // holding references to locals that are gone.
    const auto semBarra = qScopeGuard([] { wd::gRavo().setMenuProgressBar({}); });
    // The report's observer is a second moment to look, recording the same text into the same
    // list.
    relatorio().setObservador([&] { vistos << texto(); });
    const auto semObservador = qScopeGuard([] { wd::exchange::gQueltComNet().relatorio().setObservador({}); });

    ASSERT_TRUE(envia());
    EXPECT_EQ(linhasPostadas(), linha("P1", "100.00", "123.00", "10.00", "0.00", "2.50", "1", "23")
                                    + linha("P2", "100.00", "123.00", "10.00", "0.00", "2.50", "2", "23")
                                    + linha("P3", "100.00", "106.00", "10.00", "0.00", "2.50", "2", "13")
                                    + linha("P4", "1,234.50", "1,314.74", "10.00", "0.00", "2.50", "2", "6.5"));
    // 135 characters and the line end. Fields left empty are still filled up to their width.
    EXPECT_EQ(linha("P1", "", "", "", "", "", "", "").size(), 137);
    ASSERT_FALSE(vistos.isEmpty());
    // Title, label and bar position together: the position is 1 while the table is being built and
    // 2 once the files are being sent.
    EXPECT_EQ(vistos.first(), QStringLiteral("Enviando dados para EncoQEM -> (PORTAL1) / Tabela de PRODUTOS / 1"));
    EXPECT_TRUE(vistos.contains(QStringLiteral("Enviando dados para EncoQEM -> (PORTAL1) / Enviando Ficheiros / 2")));
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProcessando")));
    // The last look found no window, so something was still reported after it had been closed.
    EXPECT_EQ(vistos.last(), QStringLiteral("(sem janela)"));
}

TEST_F(TabelaPortal, WhatIsNotSentAndWhatIsRefused)
{
    produtoPortal("P1", "100", "2", "23");
    // Preconditions: each fails silently.
    struct Caso {
        const char *nome;
        const char *cliente;
        const char *preparacao;
        bool envia;
    };
    // The order matters, as each preparation builds on the one before: the row is deleted, put
    // back with 'não', and then switched to 'sim', the only case that sends.
    const Caso casos[] = {
        {"a blank customer", "  ", "", false},
        {"a customer without an exchange code", "C002", "", false},
        {"a key without a row", "C001", "delete from QueltComNetTabelasEnviar_EncoQEM", false},
        {"not enabled", "C001",
         "insert into QueltComNetTabelasEnviar_EncoQEM (Chave,Activo,SelectEnviar) values ('C001PRODUTOS','não',"
         "'select Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,Medic,Medic_RetiraIvaCompras from Produtos')",
         false},
        {"\"sim\" enables", "C001", "update QueltComNetTabelasEnviar_EncoQEM set Activo='sim'", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty preparation means there is nothing to change. The others are read as UTF-8
        // because 'não' has a letter outside ASCII.
        if (*c.preparacao)
            exec(QString::fromUtf8(c.preparacao));
        EXPECT_EQ(envia(c.cliente), c.envia);
        EXPECT_TRUE(prompts().records().isEmpty());
    }
    // Only the last of the five cases posted; this one message is the count that the refusals
    // below must leave unchanged.
    EXPECT_EQ(caixaSaida().size(), 1);

    // An empty statement, another table, a statement without rows: nothing sent.
    exec(QStringLiteral("insert into QueltComNetTabelasEnviar_EncoQEM (Chave,Activo,SelectEnviar) values "
                        "('C001CLIENTES','SIM','select Codigo from Clientes'),('C001VAZIA','SIM','')"));
    // The row is there, enabled and with a statement that gives rows, but the table is not one
    // this sending knows how to lay out.
    EXPECT_FALSE(envia("C001", "CLIENTES"));
    EXPECT_FALSE(envia("C001", "VAZIA"));
    exec(QStringLiteral("update QueltComNetTabelasEnviar_EncoQEM set SelectEnviar='select Codigo,Descricao,"
                        "IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,Medic,Medic_RetiraIvaCompras from Produtos where 1=0' "
                        "where Chave='C001PRODUTOS'"));
    EXPECT_FALSE(envia());
    EXPECT_EQ(caixaSaida().size(), 1);

    // Statements that are not one plain SELECT are refused and change nothing.
    const char *recusadas[] = {
        "select Codigo from Produtos; delete from Produtos",
        "update Produtos set Descricao='mudada'",
        "select * into Copia from Produtos",
        "select Codigo from Produtos delete from Produtos",
    };
    for (const char *consulta : recusadas) {
        SCOPED_TRACE(consulta);
        exec(QStringLiteral("update QueltComNetTabelasEnviar_EncoQEM set SelectEnviar=%1 where Chave='C001PRODUTOS'")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(consulta))));
        // Drops the prompts of the previous statement, so that exactly one record belongs to this
        // one.
        prompts().clear();
        prompts().expectMessage(QStringLiteral("não é uma só instrução SELECT sem INTO"), wd::forms::vbOK);
        EXPECT_FALSE(envia());
        ASSERT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(prompts().records()[0].title, QStringLiteral("QueltComNet -> Enviar Tabela para QUELT"));
        // The delete and the update would each bring this count to 0, so the 1 shows that the
        // refused text was never run.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from Produtos where Descricao='Produto do portal'")),
                  (QList<QStringList>{{QStringLiteral("1")}}));
    }
    EXPECT_EQ(caixaSaida().size(), 1);

    // A product without a code stops the sending; a description that would
    // shift the line is refused by name.
    const QString consulta = QStringLiteral("select Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,IvaTaxaCompra,Medic,"
                                            "Medic_RetiraIvaCompras from Produtos order by NumRegisto");
    // This statement has no filter on the code, so it also returns the product inserted next,
    // whose code is Null and which the pattern 'P%' would leave out.
    exec(QStringLiteral("update QueltComNetTabelasEnviar_EncoQEM set SelectEnviar=%1").arg(wd::db::sqlQuote(consulta)));
    exec(QStringLiteral("insert into Produtos (Codigo,Descricao,IvaTabVenda,IvaTaxaVenda) values (NULL,'x','2',23)"));
    prompts().clear();
    prompts().expectMessage(QStringLiteral("não tem valor (Null) em Codigo"), wd::forms::vbOK);
    // P1 is read before the row without a code, yet nothing is posted: a table is sent whole or
    // not at all.
    EXPECT_FALSE(envia());
    // Fifty characters fill the description field exactly. The ten that the next statement adds
    // make 60, which would push the prices and all that follows ten places to the right.
    exec(QStringLiteral("update Produtos set Codigo='P2',Descricao=replicate('d',50) where Codigo is null"));
    exec(QStringLiteral("update QueltComNetTabelasEnviar_EncoQEM set SelectEnviar=%1")
             .arg(wd::db::sqlQuote(QStringLiteral("select Codigo,Descricao+replicate('e',10) as Descricao,IvaTabVenda,"
                                                  "IvaTaxaVenda,IvaTaxaCompra,Medic,Medic_RetiraIvaCompras from "
                                                  "Produtos where Codigo='P2'"))));
    prompts().clear();
    prompts().expectMessage(QStringLiteral("O produto P2 tem no campo Descricao o valor"), wd::forms::vbOK);
    EXPECT_FALSE(envia());
    EXPECT_EQ(caixaSaida().size(), 1);
    // Each refusal above left the method early, and the pointer must still have been put back.
    EXPECT_EQ(wd::forms::mousePointer(), wd::forms::MousePointer::Default);
}

TEST_F(TabelaPortal, TheDiscountTableGivesThePriceTheDiscountsOrBoth)
{
    produtoPortal("P1", "100", "2", "23");
    struct Caso {
        const char *modo;
        const char *liquido;
        const char *bruto;
        const char *d1;
        const char *d3;
    };
    // 'P' takes the table's price of 80 and keeps the product's discounts, 'D' keeps the price of
    // 100 and takes the discounts 5 and 1, 'T' takes both. With 23% VAT, 80 becomes 98.40.
    const Caso casos[] = {{"P", "80.00", "98.40", "10.00", "2.50"},
                          {"D", "100.00", "123.00", "5.00", "1.00"},
                          {"T", "80.00", "98.40", "5.00", "1.00"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        // One discount row at a time, so the mode under test is the only one that can apply.
        exec(QStringLiteral("delete from TabDescontos"));
        exec(QStringLiteral("insert into TabDescontos (Cliente,Produto,Armazem,Tipo,DataInicial,DataFinal,HoraIni,"
                            "HoraFim,ControloQuant,PrecoDesc,PrecoDigit,PrecoPro,Desc1Digit,Desc2Digit,Desc3Digit,"
                            "DescCli,DescPro,DescontoValor) values ('C001','P1','001;','','','','00:00','00:00',0,"
                            "%1,80,'',5,0,1,'','',0)")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(c.modo))));
        // An assertion, because without a new message the lines read next would be those of the
        // previous mode.
        ASSERT_TRUE(envia());
        const QString linha = linhasPostadas();
        // Offsets count from 0 here, so 80 is the field at position 81 of the layout. P1 is the
        // only product, so the first line is its line.
        EXPECT_EQ(linha.mid(80, 15).trimmed(), QString::fromLatin1(c.liquido));
        EXPECT_EQ(linha.mid(95, 15).trimmed(), QString::fromLatin1(c.bruto));
        EXPECT_EQ(linha.mid(110, 6).trimmed(), QString::fromLatin1(c.d1));
        EXPECT_EQ(linha.mid(122, 6).trimmed(), QString::fromLatin1(c.d3));
    }
}

} // namespace
