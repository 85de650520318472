// Reading back and deleting posted other taxes: a line's and a document's
// taxes with and without VAT, per VAT code of the header's slots, as an
// expense, and the deleters.

#include "impostos_fixture.h"

#include "platform/db/ado/read_cache.h"
#include "platform/runtime/rt_error.h"

#include <functional>

namespace impostos_leituras_test {

using wd::Currency;
using wd::test::dinheiro;
using wd::test::ImpostosTest;

class ImpostosLeituras : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        // A customer's and a supplier's document FAC 1/2024, an open line
        // (no number yet) and an annulled copy.
        exec(QStringLiteral(
            "insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,CodigoImposto,TabIVA,"
            "Imposto,ValorIVA,Processa,Act_UPC) values "
            "('FAC','00000001','2024','C','C1','P1','L1','T1','23',1.5,0.345,'S','N'),"
            "('FAC','00000001','2024','C','C1','P1','L1','T2','',0.25,0,'S','N'),"
            "('FAC','00000001','2024','C','C1','P2','L1','T1','23',10,2.3,'S','N'),"
            "('FAC','00000001','2024','C','C1','P1','L2','T1','06',2,0.12,'S','N'),"
            "('FAC','00000001','2024','C','C1','P1','L3','T1',NULL,100,0,'S','N'),"
            "('FAC','00000001','2024','F','F1','P1','L1','T1','23',3,0.69,'S','S'),"
            "('FAC','00000001','2024','F','F1','P1','L1','T2','23',4,0.92,'N','S'),"
            "('FAC','00000001','2024','F','F1','P1','L1','T3','',5,0,'N','N'),"
            "('FAC','','2024','C','C1','P1','L9','T1','23',7,1.61,'S','N'),"
            "('FAC','00000002','2024','C','C1','P1','L1','T1','23',1000,230,'S','N')"));
        exec(QStringLiteral("insert into LOG_ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                            "CodigoImposto,TabIVA,Imposto,ValorIVA,Processa) values "
                            "('FAC','00000001','2024','C','C1','P1','L1','T1','23',8,1.84,'S')"));
    }
    Currency linha(const char *produto, const char *identifica, const char *cliFor, const char *terceiro,
                   bool comIva, const char *numero = "00000001", bool anulado = false)
    {
        wd::ado::Connection nenhuma;
        return impostos().Get_Imposto_ImpostosMovProduto(
            QLatin1String(produto), QLatin1String(identifica), QLatin1String(cliFor), QLatin1String(terceiro),
            QStringLiteral("FAC"), QLatin1String(numero), QStringLiteral("2024"), comIva, {}, nenhuma, anulado);
    }
    Currency ivaLinha(const char *produto, const char *identifica, const char *cliFor, const char *terceiro,
                      bool anulado = false)
    {
        wd::ado::Connection nenhuma;
        return impostos().Get_IVA_ImpostosMovProduto(QLatin1String(produto), QLatin1String(identifica),
                                                     QLatin1String(cliFor), QLatin1String(terceiro),
                                                     QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                     QStringLiteral("2024"), nenhuma, anulado);
    }
};

TEST_F(ImpostosLeituras, ALinesTaxesWithAndWithoutVat)
{
    struct Caso {
        const char *produto, *identifica, *cliFor, *terceiro;
        bool comIva;
        const char *numero;
        bool anulado;
        const char *esperado;
    };
    const Caso casos[] = {
        {"P1", "L1", "C", "C1", true, "00000001", false, "1.5"},
        {"P1", "L1", "C", "C1", false, "00000001", false, "0.25"},
        // The whole document: a Null VAT code is neither kind.
        {"", "", "C", "C1", true, "00000001", false, "13.5"},
        {"", "", "C", "C1", false, "00000001", false, "0.25"},
        {"", "L1", "C", "C1", true, "00000001", false, "11.5"},
        {"P1", "", "C", "C1", true, "00000001", false, "3.5"},
        // A supplier's rows count only when processed; "f" finds the same
        // rows (the database compares without case) but adds no such condition.
        {"", "", "F", "F1", true, "00000001", false, "3"},
        {"", "", "F", "F1", false, "00000001", false, "0"},
        {"", "", "f", "F1", true, "00000001", false, "7"},
        // The open lines of a closing, and the annulled copy.
        {"", "", "C", "C1", true, "", false, "7"},
        {"P1", "L1", "C", "C1", true, "00000001", true, "8"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.produto) + "/" + c.identifica + "/" + c.cliFor + "/" + c.numero);
        EXPECT_EQ(linha(c.produto, c.identifica, c.cliFor, c.terceiro, c.comIva, c.numero, c.anulado),
                  dinheiro(c.esperado));
    }
    // Without a connection the company's is used and written back.
    wd::ado::Connection fechada;
    impostos().Get_Imposto_ImpostosMovProduto({}, {}, QStringLiteral("C"), QStringLiteral("C1"),
                                              QStringLiteral("FAC"), QStringLiteral("00000001"),
                                              QStringLiteral("2024"), true, QStringLiteral(" and Produto='P2'"),
                                              fechada);
    EXPECT_EQ(fechada, wd::gConnEmpresa());
    EXPECT_EQ(impostos().Get_Imposto_ImpostosMovProduto({}, {}, QStringLiteral("C"), QStringLiteral("C1"),
                                                        QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                        QStringLiteral("2024"), true, QStringLiteral(" and Produto='P2'")),
              dinheiro("10"));
}

TEST_F(ImpostosLeituras, TheVatOnOneLinesTaxes)
{
    EXPECT_EQ(ivaLinha("P1", "L1", "C", "C1"), dinheiro("0.345"));
    EXPECT_EQ(ivaLinha("P1", "L1", "F", "F1"), dinheiro("0.69"));
    EXPECT_EQ(ivaLinha("P1", "L1", "C", "C1", true), dinheiro("1.84"));
    // Product and line are always conditions: blank ones match blank rows.
    EXPECT_EQ(ivaLinha("P1", "", "C", "C1"), Currency());
    EXPECT_EQ(ivaLinha("", "L1", "C", "C1"), Currency());
    EXPECT_EQ(impostos().Get_IVA_ImpostosMovProduto(QStringLiteral("P2"), QStringLiteral("L1"), QStringLiteral("C"),
                                                    QStringLiteral("C1"), QStringLiteral("FAC"),
                                                    QStringLiteral("00000001"), QStringLiteral("2024")),
              dinheiro("2.3"));
}

TEST_F(ImpostosLeituras, ANullAmountIsAConversionError)
{
    exec(QStringLiteral("update ImpostosMovProduto set Imposto=NULL where Identifica='L2'"));
    EXPECT_THROW(linha("", "", "C", "C1", true), wd::RtError);
    // Rows that do not match are not read.
    EXPECT_EQ(linha("P1", "L1", "C", "C1", true), dinheiro("1.5"));
}

TEST_F(ImpostosLeituras, TaxesAsTheExpenseOfASuppliersStockEntry)
{
    exec(QStringLiteral("insert into TabTipoMov (Codigo,AfectaStk) values ('FAC','E+'),('VFA','S+')"));
    const auto despesa = [&](const char *tipo, const char *cliFor, const char *produto, const char *identifica) {
        return impostos().Get_Imposto_ImpostosMovProduto_Como_Despesa(
            QLatin1String(produto), QLatin1String(identifica), QLatin1String(cliFor), QStringLiteral("F1"),
            QLatin1String(tipo), QStringLiteral("00000001"), QStringLiteral("2024"));
    };
    // Act_UPC "S", processed or not.
    EXPECT_EQ(despesa("FAC", "F", "", ""), dinheiro("7"));
    EXPECT_EQ(despesa("FAC", "F", "P1", "L1"), dinheiro("7"));
    EXPECT_EQ(despesa("FAC", "F", "P2", ""), Currency());
    EXPECT_EQ(despesa("FAC", "C", "", ""), Currency());
    EXPECT_EQ(despesa("FAC", "f", "", ""), Currency());
    EXPECT_EQ(despesa("VFA", "F", "", ""), Currency());
    EXPECT_EQ(despesa("XYZ", "F", "", ""), Currency());
}

class ImpostosLeiturasDocumento : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        // Two tax codes; VAT code "X" in slot 3 of the first and slot 1 of the second.
        exec(QStringLiteral(
            "insert into ImpostosMovTerceiro (Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto,Imposto,ValorIVA,"
            "TabIVA1,IncidIVA1,ValIVA1,TabIVA2,IncidIVA2,ValIVA2,TabIVA3,IncidIVA3,ValIVA3,TabIVA4,IncidIVA4,"
            "ValIVA4) values "
            "('FAC','00000001','2024','C','C1','T1',10,1.5,'23',3,0.69,'06',2,0.12,'X',4,0.69,'',0,0),"
            "('FAC','00000001','2024','C','C1','T2',5,0.46,'X',2,0.46,'',0,0,'',0,0,'',0,0),"
            "('FAC','00000001','2024','C','C2','T1',99,9,'X',99,9,'',0,0,'',0,0,'',0,0)"));
    }
    Currency imposto(const char *tabIva, qint16 coluna, const QString &extra = {})
    {
        wd::ado::Connection c = wd::gConnEmpresa();
        return impostos().Get_Imposto_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                          QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                          QStringLiteral("2024"), QLatin1String(tabIva), coluna,
                                                          extra, c);
    }
    Currency iva(const char *tabIva, qint16 coluna)
    {
        wd::ado::Connection c = wd::gConnEmpresa();
        return impostos().Get_IVA_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                      QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                      QStringLiteral("2024"), QLatin1String(tabIva), coluna, c);
    }
};

TEST_F(ImpostosLeiturasDocumento, ByHeaderSlotAndVatCode)
{
    struct Caso {
        const char *tabIva;
        qint16 coluna;
        const char *imposto, *iva;
    };
    const Caso casos[] = {
        {"", 0, "15", "1.96"},   // the whole document
        {"  ", 0, "15", "1.96"}, // a code blank once trimmed
        {"", 2, "0", "0"},       // a header slot without a code: nothing read
        {"", -1, "0", "0"},
        {"X", 1, "6", "1.15"},   // code X wherever it sits: slot 3 of T1, slot 1 of T2
        {"X", 0, "6", "1.15"},
        {"23", 4, "3", "0.69"},
        {"06", 2, "2", "0.12"},
        {"99", 1, "0", "0"},
        {"", 5, "0", "0"}, // past the slots: the free slots, which hold 0
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string("[") + c.tabIva + "] " + std::to_string(c.coluna));
        EXPECT_EQ(imposto(c.tabIva, c.coluna), dinheiro(c.imposto));
        EXPECT_EQ(iva(c.tabIva, c.coluna), dinheiro(c.iva));
    }
    // The extra condition restricts every read; a slot without a code reads nothing.
    EXPECT_EQ(imposto("X", 1, QStringLiteral(" and CodigoImposto='T2'")), dinheiro("2"));
    EXPECT_EQ(imposto("", 0, QStringLiteral(" and CodigoImposto='T2'")), dinheiro("5"));
    EXPECT_EQ(imposto("", 3, QStringLiteral(" and Coluna_Que_Nao_Existe=1")), Currency());
    EXPECT_THROW(imposto("", 0, QStringLiteral(" and Coluna_Que_Nao_Existe=1")), std::exception);
}

TEST_F(ImpostosLeiturasDocumento, AConnectionOfItsOwnIsClosedAndLeftEmpty)
{
    wd::ado::Connection fechada;
    EXPECT_EQ(impostos().Get_Imposto_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                         QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                         QStringLiteral("2024"), QStringLiteral("X"), 1, {}, fechada),
              dinheiro("6"));
    EXPECT_EQ(fechada.State(), wd::ado::adStateClosed);
    EXPECT_FALSE(fechada == wd::gConnEmpresa());
    EXPECT_EQ(impostos().Get_IVA_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                     QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                     QStringLiteral("2024"), {}, 0),
              dinheiro("1.96"));
    // An open connection passed in stays open.
    wd::ado::Connection aberta;
    aberta.Open(connectionText());
    EXPECT_EQ(impostos().Get_IVA_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                     QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                     QStringLiteral("2024"), QStringLiteral("23"), 1, aberta),
              dinheiro("0.69"));
    EXPECT_EQ(aberta.State(), wd::ado::adStateOpen);
    aberta.Close();
    // No server: 0 without a word.
    wd::gServidor().clear();
    EXPECT_EQ(impostos().Get_Imposto_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"),
                                                         QStringLiteral("FAC"), QStringLiteral("00000001"),
                                                         QStringLiteral("2024"), {}, 0),
              Currency());
}

TEST_F(ImpostosLeituras, TheDeletersRemoveOneLineOrOneDocument)
{
    exec(QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Codigo,Identifica) values "
                        "('FAC','00000001','2024','C','C1','P1','L1'),('FAC','00000001','2024','C','C1','P1',NULL)"));
    exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                        "CodigoImposto,Imposto) values ('FAC','00000001','2024','C','C1','P1','','T1',1),"
                        "('FAC','00000001','2024','C','C1','P1',NULL,'T1',1)"));
    const auto numeros = rows(QStringLiteral("select NumRegisto from MovProduto order by NumRegisto"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    const long antes = contagem(QStringLiteral("ImpostosMovProduto"));
    impostos().Delete_Produto_ImpostosMovProduto(conn, 9999);
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), antes);
    // The line's rows of its product only: P2 under L1 and the line L2 stay.
    impostos().Delete_Produto_ImpostosMovProduto(conn, numeros[0][0].toInt());
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto where Identifica='L1' and CliFor='C' "
                                      "and Numero='00000001'")),
              1);
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto")), antes - 2);
    // A Null Identifica in the line is an empty text: the '' row goes, the Null one stays.
    impostos().Delete_Produto_ImpostosMovProduto(conn, numeros[1][0].toInt());
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto where Identifica=''")), 0);
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovProduto where Identifica is null and CodigoImposto='T1' "
                                      "and Imposto=1")),
              1);
    // No fallback connection for the line's deleter.
    wd::ado::Connection fechada;
    EXPECT_THROW(impostos().Delete_Produto_ImpostosMovProduto(fechada, numeros[0][0].toInt()), std::exception);

    exec(QStringLiteral("insert into ImpostosMovTerceiro (Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto) values "
                        "('FAC','00000001','2024','C','C1','T1'),('FAC','00000001','2024','C','C1','T2'),"
                        "('FAC','00000001','2024','C','C2','T1'),('FAC','00000002','2024','C','C1','T1')"));
    impostos().Delete_Produto_ImpostosMovTerceiro(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("FAC"),
                                                  QStringLiteral("00000001"), QStringLiteral("2024"));
    EXPECT_EQ(contagem(QStringLiteral("ImpostosMovTerceiro")), 2);
}

// The closing asks each open line's taxes in turn within one document: each
// answer is the sum the line's own read gives, kept until this program
// writes anything, a rollback or procedure runs, or the document ends.
// Another workstation's writes (made here on the file itself) are not seen
// until then.
TEST_F(ImpostosLeituras, EachLineWithinADocumentSumsItsOwnRowsUntilThisProgramWrites)
{
    wd::test::OutroPosto outro(ficheiroDaEmpresa());
    ASSERT_TRUE(outro.aberto());
    const auto noOutroPosto = [&](const char *sql) { outro.executa(sql); };
    struct Pergunta {
        const char *produto, *identifica, *cliFor, *terceiro;
        bool comIva;
        const char *esperado; // nullptr: the read fails
    };
    struct Passo {
        const char *nome;
        std::function<void()> faz;
        std::vector<Pergunta> perguntas;
    };
    const Passo passos[] = {
        {"the first lines",
         [] {},
         {{"P1", "L1", "C", "C1", true, "1.5"},
          {"P2", "L1", "C", "C1", true, "10"},
          {"P1", "L2", "C", "C1", true, "2"},
          {"P1", "L1", "C", "C1", false, "0.25"},
          {"P1", "L2", "C", "C1", false, "0"},
          {"P1", "L3", "C", "C1", true, "0"}, // a Null VAT code is neither kind
          {"P1", "L3", "C", "C1", false, "0"},
          {"P9", "L1", "C", "C1", true, "0"}}},
        // Money is stored as ten-thousandths: 500000 is 50.
        {"another workstation's change",
         [&] { noOutroPosto("update ImpostosMovProduto set Imposto=500000 where Identifica='L2'"); },
         {{"P1", "L1", "C", "C1", true, "1.5"}, {"P1", "L2", "C", "C1", true, "2"}}},
        {"another customer's document", [] {}, {{"P1", "L1", "C", "C2", true, "0"}, {"P1", "L1", "C", "C2", true, "0"}}},
        {"this program's write of the taxes",
         [&] { exec(QStringLiteral("update ImpostosMovProduto set Imposto=3 where Identifica='L1' and Produto='P1' "
                                   "and CodigoImposto='T1' and CliFor='C'")); },
         {{"P1", "L1", "C", "C1", true, "3"}, {"P1", "L2", "C", "C1", true, "50"}, {"P2", "L1", "C", "C1", true, "10"}}},
        // The database compares the texts without case: both spellings are
        // one line (and from here on every line reads itself).
        {"a line spelt two ways",
         [&] { exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                                   "CodigoImposto,TabIVA,Imposto,ValorIVA,Processa,Act_UPC) values "
                                   "('FAC','00000001','2024','C','C1','p2','L1','T3','23',0.5,0,'S','N')")); },
         {{"P1", "L1", "C", "C1", true, "3"},
          {"P2", "L1", "C", "C1", true, "10.5"},
          {"p2", "L1", "C", "C1", true, "10.5"},
          {"P2", "l1", "C", "C1", true, "10.5"}}},
        {"a Null amount on one line",
         [&] { exec(QStringLiteral("update ImpostosMovProduto set Imposto=NULL where Identifica='L2'")); },
         {{"P1", "L1", "C", "C1", true, "3"}, {"P1", "L2", "C", "C1", true, nullptr}, {"P2", "L1", "C", "C1", true, "10.5"},
          {"P1", "L2", "C", "C1", false, "0"}}},
        // Only an "F" adds the processed rows' condition.
        {"a supplier's lines",
         [] {},
         {{"P1", "L1", "F", "F1", true, "3"},
          {"P1", "L1", "F", "F1", true, "3"},
          {"P1", "L1", "F", "F1", false, "0"},
          {"P1", "L1", "f", "F1", true, "7"},
          {"P1", "L1", "f", "F1", true, "7"},
          {"P1", "L1", "f", "F1", false, "5"}}},
    };
    {
        const wd::ado::ReadCacheScope documento;
        for (const Passo &passo : passos) {
            SCOPED_TRACE(passo.nome);
            passo.faz();
            for (const Pergunta &p : passo.perguntas) {
                SCOPED_TRACE(std::string(p.produto) + "/" + p.identifica + "/" + p.cliFor + "/" + p.terceiro
                             + (p.comIva ? " with VAT" : " without"));
                if (!p.esperado) {
                    EXPECT_THROW(linha(p.produto, p.identifica, p.cliFor, p.terceiro, p.comIva), wd::RtError);
                    continue;
                }
                EXPECT_EQ(linha(p.produto, p.identifica, p.cliFor, p.terceiro, p.comIva), dinheiro(p.esperado));
            }
        }
    }
    // Outside a document every line reads itself: the same answers.
    EXPECT_EQ(linha("P2", "L1", "C", "C1", true), dinheiro("10.5"));
    EXPECT_EQ(linha("p2", "L1", "C", "C1", true), dinheiro("10.5"));
    EXPECT_THROW(linha("P1", "L2", "C", "C1", true), wd::RtError);
}

// Within a document, a row whose line differs from another's only by
// trailing blanks, or whose line has no identifier, leaves each line the sum
// its own read gives: the database takes "L1 " for "L1" and tells a Null apart.
TEST_F(ImpostosLeituras, WithinADocumentLinesTheDatabaseTakesForOneSumTogether)
{
    struct Caso {
        const char *nome, *linhaExtra;
        const char *produto, *identifica;
        const char *esperado;
    };
    const Caso casos[] = {
        {"a trailing blank", "'P2','L1 ','T3','23',0.5", "P2", "L1", "10.5"},
        {"a trailing blank asked", "'P2','L1 ','T3','23',0.5", "P2", "L1 ", "10.5"},
        {"a Null identifier", "'P1',NULL,'T3','23',0.5", "P1", "L1", "1.5"},
        {"an upper and a lower case", "'P1','l1','T3','23',0.5", "P1", "L1", "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("begin transaction"));
        exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                            "CodigoImposto,TabIVA,Imposto,ValorIVA,Processa,Act_UPC) values "
                            "('FAC','00000001','2024','C','C1',%1,0,'S','N')")
                 .arg(QLatin1String(c.linhaExtra)));
        {
            const wd::ado::ReadCacheScope documento;
            // The first line under the scope reads itself; the next ones the document.
            for (int vez = 0; vez < 3; ++vez)
                EXPECT_EQ(linha(c.produto, c.identifica, "C", "C1", true), dinheiro(c.esperado)) << vez;
            EXPECT_EQ(linha("P1", "L2", "C", "C1", true), dinheiro("2"));
        }
        exec(QStringLiteral("rollback transaction"));
    }
}

} // namespace impostos_leituras_test
