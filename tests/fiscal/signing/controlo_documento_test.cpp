// The internal control value: golden clear texts written here by the
// format's rules, compared after deciphering (never the hex), the older form
// signed over its Windows-1252 bytes, and the check with its warning.

#include "assinatura_fixture.h"

#include "platform/forms/constants.h"

#include "core/ciphers/crypt_blowfish.h"
#include "core/ediv/ediv.h"
#include "fiscal/signing/controlo_documento_antigo.h"
#include "fiscal/signing/validar_controlo_documento.h"
#include "fiscal/signing/valores_controlo.h"

#include <QScopeGuard>

#include <ctime>
#include <map>

namespace {

using wd::gConnEmpresa;
using wd::gUltimaMensagemErro;
using wd::test::AssinaturaTest;
using wd::test::u8;

// Built from its code point, so the separator does not depend on the encoding this source is
// compiled with. In Windows-1252 it is one byte, which GoldenClearTexts checks on the raw bytes.
const QString S = QString(QChar(0xA7));

// A record of n items, the given ones set, the others empty or, at the
// amount and integer positions, "0".
QString registo(int n, const std::set<int> &numericos, const std::map<int, QString> &itens)
{
    // Example: registo(2, {2}, {{1, "A"}}) gives "[A]§[0]§" and then the closing "#§§§§§#". An
    // item is written even when it is empty, as "[]§", so its position alone tells what it holds.
    QString texto;
    // Items count from 1, to match the keys of the maps and of numericos.
    for (int i = 1; i <= n; ++i) {
        const auto it = itens.find(i);
        // A given value wins over the default, so an entry in numericos matters only for an item
        // the caller left out.
        const QString v = it != itens.end() ? it->second : (numericos.count(i) ? QStringLiteral("0") : QString());
        texto += u'[' + v + u']' + S;
    }
    // The closing mark follows the last item directly. A search for "[1]§#" therefore finds the
    // value of a record's last item and nothing earlier.
    return texto + u'#' + S + S + S + S + S + u'#';
}

std::set<int> numericosCabecalho()
{
    // These are the header positions where a missing value is written as "0" and not as an empty
    // item. A new amount or integer item in the header must be added here, or every golden header
    // expects "[]" in its place.
    std::set<int> s;
    for (int i = 25; i <= 54; ++i)
        s.insert(i);
    s.insert(59);
    s.insert(97);
    return s;
}

QString cabecalho(const std::map<int, QString> &itens)
{
    // A header has 97 items, and the last one is the number of line records that follow. It is
    // numeric, so a document with no lines ends in "[0]§" before the closing mark.
    return registo(97, numericosCabecalho(), itens);
}

QString linha(const std::map<int, QString> &itens)
{
    // A line record has 39 items. Position 10 is left out of the numeric run from 7 to 21, so it
    // stays empty when not given.
    return registo(39, {7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 26, 27, 28}, itens);
}

// Fixture for the control value tests. The helpers come in pairs: cabecalhoCliente and
// linhaProduto write rows, itensCliente and itensLinha give the items those rows must produce, and
// cabecalho and linha turn the items into clear text. A change to an inserted value needs the same
// change in its partner.
class ControloDocumento : public AssinaturaTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the types are added. The tests also use FAC, NCR and VFA,
        // which are not added here and so have to be there already.
        AssinaturaTest::SetUp();
        // The second argument is the module a document falls back to when its own Modulo is NULL.
        // STK gets ST, a module for which no control value is computed, and the tests rely on
        // that.
        tipo(QStringLiteral("REC"), QStringLiteral("CL"), 1, 0, 0, QStringLiteral("RC"), 1);
        tipo(QStringLiteral("RCF"), QStringLiteral("FO"), 1, 0, 0, QStringLiteral("RC"), 1);
        tipo(QStringLiteral("GTR"), QStringLiteral("FC"), 1, 0, 0, QStringLiteral("GT"), 0, 1);
        tipo(QStringLiteral("STK"), QStringLiteral("ST"), 0);
    }

    // Golden texts are compared through this, because two runs over the same document give
    // different hex.
    static QString decifra(const QString &hex) { return wd::gEDiv().Decrypt_Novo(hex); }

    static QString gera(const QString &tipo, const QString &numero, const QString &ano = QStringLiteral("2024"),
                        bool gravar = true, bool anulado = false)
    {
        // The call works on local copies, so nothing it does to its arguments can reach the
        // caller's strings.
        QString t = tipo, n = numero;
        return wd::fiscal::GerarControloDocumento(gravar, gConnEmpresa(), t, n, ano, anulado);
    }

    static QString guardado(const QString &tipo, const QString &numero, const QString &tabela = QStringLiteral("MovCliente"))
    {
        // A NULL value reads as an empty string, the same as a value never stored. The row is
        // found by Tipo and Numero without Ano, so a test must not keep the same number in two
        // years.
        return campo(QStringLiteral("Select IsNull(Hash_Quelt,'') from ") + tabela + QStringLiteral(" where Tipo=")
                     + wd::db::sqlQuote(tipo) + QStringLiteral(" and Numero=") + wd::db::sqlQuote(numero));
    }

    // A customer header with the values the golden texts expect.
    static void cabecalhoCliente(const QString &tipo, const QString &numero, const QString &versao,
                                 const QString &tabela = QStringLiteral("MovCliente"))
    {
        // Modulo is left NULL so that the type's module is used. Several amounts are chosen for
        // how they are written: 7.10 must come out as "7.1", -12.3456 keeps its four decimals and
        // its sign, and CondPag 30.5 is expected as "30".
        exec(QStringLiteral("Insert Into ") + tabela
             + QStringLiteral(" (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Modulo,Utilizador,Armazem,"
                              "NotaCertificacao,VersaoApp,TabIva1,TaxIva1,Valor1,ValIva1,Valor,Iva,TotalDoc,CondPag,"
                              "DataVenc,Observa,DescFinPer,ValCambio,DataSys,Matricula) Values (")
             + wd::db::sqlQuote(tipo) + u',' + wd::db::sqlQuote(numero)
             + QStringLiteral(",'2024','2024-03-15','C001','João Silva','123456789',NULL,'01','001','abcd-Nota',")
             + wd::db::sqlQuote(versao)
             + QStringLiteral(",'1',23,0.5,-12.3456,7.10,1.6,23,30.5,'2024-04-15',NULL,NULL,1,"
                              "'2024-03-15T10:42:07',NULL)"));
    }

    static std::map<int, QString> itensCliente(const QString &tipo, const QString &numero, const QString &modulo,
                                               const QString &versao)
    {
        // Item numbers are positions in the header record. Whatever is not listed is expected
        // empty or "0", so a column filled by cabecalhoCliente but forgotten here makes the
        // comparison fail. The module is a parameter because the row holds NULL and the expected
        // text holds the type's module.
        return {{1, tipo},           {2, numero},          {3, QStringLiteral("2024-03-15")},
                {4, QStringLiteral("2024")}, {5, QStringLiteral("C001")}, {6, u8("João Silva")},
                {7, QStringLiteral("123456789")}, {13, modulo}, {14, QStringLiteral("01")},
                {15, QStringLiteral("001")}, {19, QStringLiteral("abcd-Nota")}, {20, versao},
                {21, QStringLiteral("1")}, {25, QStringLiteral("23")}, {29, QStringLiteral("0.5")},
                {37, QStringLiteral("-12.3456")}, {48, QStringLiteral("7.1")}, {49, QStringLiteral("1.6")},
                {51, QStringLiteral("23")}, {54, QStringLiteral("30")}, {55, QStringLiteral("2024-04-15")},
                {59, QStringLiteral("1")}, {60, QStringLiteral("2024-03-15T10:42:07")}};
    }

    static void linhaProduto(const QString &tabela, const QString &tipo, const QString &numero, const QString &codigo,
                             const QString &data, const QString &preco)
    {
        // An empty data is stored as NULL, to test the line date that is carried over. The price
        // goes into the statement unquoted, so it must be a plain number such as -1.5. ObsLinha
        // holds "[x]§", the record's own delimiters, to show that they pass through unchanged.
        exec(QStringLiteral("Insert Into ") + tabela
             + QStringLiteral(" (Tipo,Numero,Ano,Data,Codigo,Descricao,Preco,QuantNormal,IvaTaxa,Armazem,ObsLinha) "
                              "Values (")
             + wd::db::sqlQuote(tipo) + u',' + wd::db::sqlQuote(numero) + QStringLiteral(",'2024',")
             + (data.isEmpty() ? QStringLiteral("NULL") : wd::db::sqlQuote(data)) + u',' + wd::db::sqlQuote(codigo)
             + QStringLiteral(",'Produto ") + codigo + QStringLiteral("',") + preco
             + QStringLiteral(",2,23,'001','[x]")
             + S + QStringLiteral("')"));
    }

    static std::map<int, QString> itensLinha(const QString &tipo, const QString &numero, const QString &data,
                                             const QString &codigo, const QString &preco)
    {
        // The date is the one expected in the text, not always the one inserted: for a line stored
        // with a NULL date the caller passes the date of the line before. Item 37 keeps "[x]§" as
        // it is, so the record contains "[[x]§]§".
        return {{1, tipo},
                {2, numero},
                {3, data},
                {4, QStringLiteral("2024")},
                {5, codigo},
                {6, QStringLiteral("Produto ") + codigo},
                {7, preco},
                {9, QStringLiteral("2")},
                {11, QStringLiteral("23")},
                {25, QStringLiteral("001")},
                {37, QStringLiteral("[x]") + S}};
    }
};

TEST_F(ControloDocumento, GoldenClearTexts)
{
    // CL: a header record only; a NULL module gives the type's, no transport row.
    cabecalhoCliente(QStringLiteral("NCR"), QStringLiteral("00000001"), QStringLiteral("000400000350"));
    // The tested call both returns the value and stores it, and the two must be the same text.
    const QString valor = gera(QStringLiteral("NCR"), QStringLiteral("00000001"));
    ASSERT_FALSE(valor.isEmpty()) << gUltimaMensagemErro().toStdString();
    EXPECT_EQ(guardado(QStringLiteral("NCR"), QStringLiteral("00000001")), valor);
    const QString esperadoCl =
        cabecalho(itensCliente(QStringLiteral("NCR"), QStringLiteral("00000001"), QStringLiteral("CL"),
                               QStringLiteral("000400000350")));
    EXPECT_EQ(decifra(valor), esperadoCl);

    // FC with three lines and a transport row; the NULL line date repeats the one before.
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("000400000350"));
    // An explicit module, in contrast to the NULL one above. With FC the line records are added
    // after the header.
    exec(QStringLiteral("Update MovCliente set Modulo='FC' where Numero='00000002'"));
    // The transport row fills header items from 69 on: the start date in 69, the hour in 70, the
    // loading address in 82 and the unloading country in 96. Without such a row these stay empty,
    // as in the CL case.
    exec(QStringLiteral("Insert Into DadosTransporte (Tipo,Numero,Ano,Data_Inicio,Hora_Inicio,Carga_Morada,Descarga_Pais) "
                        "Values ('FAC','00000002','2024','2024-03-15','10:00','Rua A','PT')"));
    linhaProduto(QStringLiteral("MovProduto"), QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("P1"),
                 QStringLiteral("2024-03-14"), QStringLiteral("10"));
    // P2 has no date. It must show 2024-03-14, taken from P1, and not the header's 2024-03-15,
    // which is why the first line's date differs from the header's.
    linhaProduto(QStringLiteral("MovProduto"), QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("P2"), {},
                 QStringLiteral("0.25"));
    linhaProduto(QStringLiteral("MovProduto"), QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("P3"),
                 QStringLiteral("2024-03-15"), QStringLiteral("-1.5"));
    std::map<int, QString> fc = itensCliente(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("FC"),
                                             QStringLiteral("000400000350"));
    fc[69] = QStringLiteral("2024-03-15");
    fc[70] = QStringLiteral("10:00");
    fc[82] = QStringLiteral("Rua A");
    fc[96] = QStringLiteral("PT");
    // Three lines were inserted, so the count in the last header item is 3.
    fc[97] = QStringLiteral("3");
    // The records follow one another with nothing between them: one header and then the lines in
    // the order they were inserted.
    const QString esperadoFc =
        cabecalho(fc)
        + linha(itensLinha(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024-03-14"),
                           QStringLiteral("P1"), QStringLiteral("10")))
        + linha(itensLinha(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024-03-14"),
                           QStringLiteral("P2"), QStringLiteral("0.25")))
        + linha(itensLinha(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024-03-15"),
                           QStringLiteral("P3"), QStringLiteral("-1.5")));
    const QString valorFc = gera(QStringLiteral("FAC"), QStringLiteral("00000002"));
    EXPECT_EQ(decifra(valorFc), esperadoFc);

    // The deciphered bytes are Windows-1252: "§" is the one byte 0xA7.
    QByteArray bytes = QByteArray::fromHex(valorFc.toLatin1());
    // This deciphers the bytes directly instead of through decifra, which returns a QString and
    // would hide the encoding. The key must be the one the fixture runs with.
    wd::clsCrypBlowfish cifra;
    ASSERT_TRUE(cifra.DecryptByte(bytes, QStringLiteral("ChaveGeralTeste17")));
    // A hex escape in C++ takes every hex digit after it. "[" and the "o" in the last check are
    // not hex digits, so each escape ends where it should. "\xC2\xA7" is how UTF-8 would write the
    // separator.
    EXPECT_TRUE(bytes.contains("]\xA7[") );
    EXPECT_FALSE(bytes.contains("\xC2\xA7"));
    EXPECT_TRUE(bytes.contains("Jo\xE3o"));

    // Two runs: two hex texts, one clear text.
    const QString outra = gera(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024"), false);
    // With gravar false the value is only returned. The last check shows that the first run's hex
    // is still the stored one.
    EXPECT_NE(outra, valorFc);
    EXPECT_EQ(decifra(outra), esperadoFc);
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000002")), valorFc);
}

TEST_F(ControloDocumento, ReceiptsOnBothSides)
{
    cabecalhoCliente(QStringLiteral("REC"), QStringLiteral("00000001"), QStringLiteral("000400000350"));
    // For a customer receipt DataPrint and TotalDocPrint take the place of Data and TotalDoc, in
    // items 3 and 51.
    exec(QStringLiteral("Update MovCliente set DataPrint='2024-03-20', TotalDocPrint=50 where Tipo='REC'"));
    std::map<int, QString> itens =
        itensCliente(QStringLiteral("REC"), QStringLiteral("00000001"), QStringLiteral("CL"), QStringLiteral("000400000350"));
    itens[3] = QStringLiteral("2024-03-20");
    itens[51] = QStringLiteral("50");
    EXPECT_EQ(decifra(gera(QStringLiteral("REC"), QStringLiteral("00000001"))), cabecalho(itens));

    // With both print columns NULL the receipt falls back to Data and TotalDoc, so item 3 returns
    // to 2024-03-15 and item 51 to 23.
    exec(QStringLiteral("Update MovCliente set DataPrint=NULL, TotalDocPrint=NULL where Tipo='REC'"));
    itens[3] = QStringLiteral("2024-03-15");
    itens[51] = QStringLiteral("23");
    EXPECT_EQ(decifra(gera(QStringLiteral("REC"), QStringLiteral("00000001"))), cabecalho(itens));

    // The supplier receipt has a Data and a TotalDoc of 80 but no print values. Neither shows in
    // the expected text: item 3 is empty and item 51 is "0". The fallback of the customer receipt
    // does not apply on this side.
    exec(QStringLiteral("Insert Into MovFornece (Tipo,Numero,Ano,Data,Codigo,VersaoApp,TotalDoc,Modulo) "
                        "Values ('RCF','00000001','2024','2024-03-15','F001','000400000350',80,'FO')"));
    const QString valor = gera(QStringLiteral("RCF"), QStringLiteral("00000001"));
    EXPECT_EQ(decifra(valor), cabecalho({{1, QStringLiteral("RCF")},
                                         {2, QStringLiteral("00000001")},
                                         {4, QStringLiteral("2024")},
                                         {5, QStringLiteral("F001")},
                                         {13, QStringLiteral("FO")},
                                         {20, QStringLiteral("000400000350")}}));
    EXPECT_EQ(guardado(QStringLiteral("RCF"), QStringLiteral("00000001"), QStringLiteral("MovFornece")), valor);
}

TEST_F(ControloDocumento, VersionsYearsModulesAndTables)
{
    // 2010 and types of no document module: nothing computed or stored.
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("000400000350"));
    // A marker value: if any of the calls below stored something, even an empty text, "antes"
    // would be gone.
    exec(QStringLiteral("Update MovCliente set Hash_Quelt='antes'"));
    EXPECT_TRUE(gera(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("2010")).isEmpty());
    EXPECT_TRUE(gera(QStringLiteral("STK"), QStringLiteral("00000001")).isEmpty());
    EXPECT_TRUE(gera(QStringLiteral("XYZ"), QStringLiteral("00000001")).isEmpty());
    // An empty result with no message means that there is nothing to compute. A failure also
    // returns an empty text but leaves a message, as AFailureStoresNothing shows.
    EXPECT_TRUE(gUltimaMensagemErro().isEmpty());
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001")), QStringLiteral("antes"));

    // 345: the server's order; 350: ordered by NumRegisto (the line rows of
    // a document inserted out of order show the difference).
    for (const char *versao : {"000400000345", "000400000350"}) {
        SCOPED_TRACE(versao);
        // Both versions give a result that deciphers to the new form. With 344 below, this pins
        // the limit between the two forms: 345 is the first version of the new one.
        exec(QStringLiteral("Update MovCliente set VersaoApp='%1'").arg(QLatin1String(versao)));
        const QString clear = decifra(gera(QStringLiteral("FAC"), QStringLiteral("00000001")));
        EXPECT_TRUE(clear.startsWith(QStringLiteral("[FAC]") + S + QStringLiteral("[00000001]") + S));
    }

    // 344: the older form, stored as its signature; the result is empty.
    exec(QStringLiteral("Update MovCliente set VersaoApp='000400000344'"));
    EXPECT_TRUE(gera(QStringLiteral("FAC"), QStringLiteral("00000001")).isEmpty());
    const QString antigo = guardado(QStringLiteral("FAC"), QStringLiteral("00000001"));
    // Only the length is checked here. OlderFormIsSignedOverItsWindows1252Bytes compares the
    // content with a signature made apart from the tested code.
    EXPECT_EQ(antigo.size(), 172);

    // A transport guide's lines come from HistoricoGuias; annulled, from
    // LOG_MovProduto into LOG_MovCliente.
    cabecalhoCliente(QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("000400000350"));
    cabecalhoCliente(QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("000400000350"),
                     QStringLiteral("LOG_MovCliente"));
    // Each table gets its own product codes, so the code found in the clear text tells which table
    // was read: H for HistoricoGuias, M for MovProduto, L for LOG_MovProduto.
    linhaProduto(QStringLiteral("HistoricoGuias"), QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("H1"),
                 QStringLiteral("2024-03-15"), QStringLiteral("1"));
    linhaProduto(QStringLiteral("MovProduto"), QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("M1"),
                 QStringLiteral("2024-03-15"), QStringLiteral("1"));
    linhaProduto(QStringLiteral("LOG_MovProduto"), QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("L1"),
                 QStringLiteral("2024-03-15"), QStringLiteral("1"));
    linhaProduto(QStringLiteral("LOG_MovProduto"), QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("L2"),
                 QStringLiteral("2024-03-15"), QStringLiteral("1"));
    const QString vivo = decifra(gera(QStringLiteral("GTR"), QStringLiteral("00000001")));
    EXPECT_TRUE(vivo.contains(QStringLiteral("[H1]")));
    EXPECT_FALSE(vivo.contains(QStringLiteral("[M1]")));
    // A line record made here ends in an empty item, so "[1]§#" can match only the end of the
    // header, the line count. One row in HistoricoGuias gives 1, and the two LOG_MovProduto rows
    // below give 2.
    EXPECT_TRUE(vivo.contains(QStringLiteral("[1]") + S + u'#')); // item 97
    const QString anulado = gera(QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("2024"), true, true);
    EXPECT_TRUE(decifra(anulado).contains(QStringLiteral("[L2]")));
    EXPECT_TRUE(decifra(anulado).contains(QStringLiteral("[2]") + S + u'#'));
    EXPECT_EQ(guardado(QStringLiteral("GTR"), QStringLiteral("00000001"), QStringLiteral("LOG_MovCliente")), anulado);
    // The annulled run writes to the LOG_ row alone; the live row keeps the value of the run
    // before.
    EXPECT_NE(guardado(QStringLiteral("GTR"), QStringLiteral("00000001")), anulado);
}

// The value is stored on its own document only, whatever its key holds.
TEST_F(ControloDocumento, StoredUnderItsOwnKeyOnly)
{
    // The number with an apostrophe ends the SQL text early if it is not quoted, both when the
    // document is read and when the value is stored. 00000001 is the neighbour for which nothing
    // is generated.
    for (const QString &numero : {QStringLiteral("0000'001"), QStringLiteral("00000001"), QStringLiteral("00000002")})
        cabecalhoCliente(QStringLiteral("NCR"), numero, QStringLiteral("000400000350"));
    exec(QStringLiteral("Update MovCliente set Hash_Quelt='antes'"));
    for (const QString &numero : {QStringLiteral("0000'001"), QStringLiteral("00000002")}) {
        const QString valor = gera(QStringLiteral("NCR"), numero);
        ASSERT_FALSE(valor.isEmpty()) << gUltimaMensagemErro().toStdString();
        EXPECT_EQ(guardado(QStringLiteral("NCR"), numero), valor);
        // Item 2 must hold the number with its single apostrophe. The doubling needed in SQL must
        // not reach the clear text.
        EXPECT_EQ(decifra(valor), cabecalho(itensCliente(QStringLiteral("NCR"), numero, QStringLiteral("CL"),
                                                          QStringLiteral("000400000350"))));
    }
    EXPECT_EQ(guardado(QStringLiteral("NCR"), QStringLiteral("00000001")), QStringLiteral("antes"));
}

TEST_F(ControloDocumento, AFailureStoresNothing)
{
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("000400000350"));
    exec(QStringLiteral("Update MovCliente set Hash_Quelt='antes'"));
    // Without the general key the value cannot be enciphered. This failure comes at the last step,
    // so it shows that nothing is stored before the cipher has succeeded.
    qunsetenv(wd::cipherkeys::GeneralKeyVariable);
    gUltimaMensagemErro().clear();
    EXPECT_TRUE(gera(QStringLiteral("FAC"), QStringLiteral("00000001")).isEmpty());
    EXPECT_TRUE(gUltimaMensagemErro().startsWith(u8("Não foi possível gerar o valor de controlo do documento FAC "
                                                    "nº00000001 de 2024")));
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001")), QStringLiteral("antes"));
    // The failure is also written to the Erros table, once. The count is taken before the second
    // failure below, which may add to it.
    EXPECT_EQ(campo(QStringLiteral("Select Count(*) from Erros")), QStringLiteral("1"));

    // The older form without a signing key: the same.
    qputenv(wd::cipherkeys::GeneralKeyVariable, "ChaveGeralTeste17");
    exec(QStringLiteral("Update MovCliente set VersaoApp='000400000300'"));
    configuraChave({});
    gUltimaMensagemErro().clear();
    EXPECT_TRUE(gera(QStringLiteral("FAC"), QStringLiteral("00000001")).isEmpty());
    EXPECT_FALSE(gUltimaMensagemErro().isEmpty());
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001")), QStringLiteral("antes"));
}

TEST_F(ControloDocumento, OlderFormIsSignedOverItsWindows1252Bytes)
{
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("000400000300"));
    // 12.50 must be written as "12.5", at value 33, and the NULL Portes as "0", like any other
    // amount with nothing in it.
    exec(QStringLiteral("Update MovCliente set Desconto1=12.50, Portes=NULL where Tipo='FAC'"));
    // Named strings, since the call is repeated with them and t is changed at the end to a
    // supplier type.
    QString t = QStringLiteral("FAC"), n = QStringLiteral("00000001"), a = QStringLiteral("2024");
    const QString valor = wd::fiscal::GerarControloDocumentoAntigo(true, gConnEmpresa(), t, n, a, false);
    // Values 1 to 24 as text (NULL module: the type's), 25 to 54 amounts.
    const QString esperado =
        u8("FAC;00000001;2024-03-15;2024;C001;João Silva;123456789;;;;;;FC;01;001;;;;abcd-Nota;000400000300;1;;;;"
           "23;0;0;0;0.5;0;0;0;12.5;0;0;0;-12.3456;0;0;0;0;0;0;0;0;0;0;0;0;0;7.1;1.6;0;23;");
    // The expected signature is made by a separate route over the same bytes. It can be compared
    // directly because this signature is the same on each run, unlike the hex of the newer form.
    // Signed as UTF-8, the "ã" would be two bytes and the signature would differ.
    EXPECT_EQ(valor, wd::test::assinaturaOpenssl(wd::ansi::fromUnicode(esperado)));
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001")), valor);

    // An annulled one is computed from its LOG_ copy and stored in both rows.
    exec(QStringLiteral("Update MovCliente set Estado='A'"));
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("000400000300"),
                     QStringLiteral("LOG_MovCliente"));
    // The copy differs from the live row in its description alone. A signature unlike the first
    // one therefore proves that the copy was read.
    exec(QStringLiteral("Update LOG_MovCliente set Descricao='Cópia'"));
    const QString copia = wd::fiscal::GerarControloDocumentoAntigo(true, gConnEmpresa(), t, n, a, false);
    EXPECT_NE(copia, valor);
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001")), copia);
    EXPECT_EQ(guardado(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral("LOG_MovCliente")), copia);

    // A supplier document has no older value.
    t = QStringLiteral("VFA");
    EXPECT_TRUE(wd::fiscal::GerarControloDocumentoAntigo(true, gConnEmpresa(), t, n, a, false).isEmpty());
}

TEST_F(ControloDocumento, TheCheckFindsEveryChange)
{
    wd::test::Documento d;
    d.numero = QStringLiteral("00000002");
    // The rest of the test needs a posted document, so a failure here stops it.
    ASSERT_TRUE(lanca(d).ok) << gUltimaMensagemErro().toStdString();
    // This line is added after posting, so the value stored then does not cover it. It has to be
    // generated again before the first check can pass.
    linhaProduto(QStringLiteral("MovProduto"), QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("P1"),
                 QStringLiteral("2024-03-15"), QStringLiteral("10"));
    gera(QStringLiteral("FAC"), QStringLiteral("00000002")); // the closing stores it again with the lines
    // By default no message is asked for, so the calls without an argument need no expected
    // prompt.
    const auto valida = [](bool mensagem = false) {
        return wd::fiscal::ValidarControloDocumento(gConnEmpresa(), QStringLiteral("FAC"), QStringLiteral("00000002"),
                                                    QStringLiteral("2024"), mensagem);
    };
    EXPECT_TRUE(valida(true));

    exec(QStringLiteral("Update MovProduto set Preco=10.01"));
    // The prompt is announced before the call that raises it. The valid check above also asks for
    // messages but has none announced, since a sound document shows nothing.
    prompts().expectMessage(u8("Foi detectada uma anomalia no documento FAC nº00000002 de 2024!\r\n"
                               "Favor de contactar o fornecedor do programa."),
                            wd::forms::vbOK);
    EXPECT_FALSE(valida(true));
    // Putting the old price back makes the document valid again without a new value. What counts
    // is the content, since hex made afresh would differ from the stored one even for an unchanged
    // document.
    exec(QStringLiteral("Update MovProduto set Preco=10"));
    EXPECT_TRUE(valida());
    exec(QStringLiteral("Update MovCliente set Observa='mudou'"));
    EXPECT_FALSE(valida());
    exec(QStringLiteral("Update MovCliente set Observa=NULL"));
    // The document has no transport row, so this update touches nothing and the check still
    // passes. The insert that follows does add one, which fills header items that were empty when
    // the value was made.
    exec(QStringLiteral("Update DadosTransporte set Carga_Morada='x'"));
    EXPECT_TRUE(valida());
    exec(QStringLiteral("Insert Into DadosTransporte (Tipo,Numero,Ano,Carga_Morada) Values ('FAC','00000002','2024','x')"));
    EXPECT_FALSE(valida());
    exec(QStringLiteral("Delete from DadosTransporte"));
    EXPECT_TRUE(valida());

    // Annulled: the LOG_ copy must be there and sound too.
    exec(QStringLiteral("Update MovCliente set Estado='A'"));
    EXPECT_FALSE(valida());
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("000400000350"),
                     QStringLiteral("LOG_MovCliente"));
    // The copy needs a value of its own, made with anulado true so that it is read from and stored
    // in the LOG_ tables.
    gera(QStringLiteral("FAC"), QStringLiteral("00000002"), QStringLiteral("2024"), true, true);
    EXPECT_TRUE(valida());
    // Only the copy changes here. The live row is still sound, so the failure shows that both rows
    // are checked.
    exec(QStringLiteral("Update LOG_MovCliente set TotalDoc=24"));
    EXPECT_FALSE(valida());
}

TEST_F(ControloDocumento, TheCheckOfWhatItDoesNotCompute)
{
    const auto valida = [](const char *tipo, const char *numero, const char *ano, bool mensagem = false) {
        return wd::fiscal::ValidarControloDocumento(gConnEmpresa(), QLatin1String(tipo), QLatin1String(numero),
                                                    QLatin1String(ano), mensagem);
    };
    // Document 00000009 does not exist. For 2010 and for STK no value is computed, so the check
    // passes without asking for the row.
    EXPECT_TRUE(valida("FAC", "00000009", "2010"));
    EXPECT_TRUE(valida("STK", "00000009", "2024"));
    // This receipt has no header row, only a row in LinRec, and it still passes. The invoice below
    // has neither and is reported.
    exec(QStringLiteral("Insert Into LinRec (TipoRec,NumRec,AnoRec) Values ('REC','00000004','2024')"));
    EXPECT_TRUE(valida("REC", "00000004", "2024"));
    prompts().expectMessage(u8("Foi detectada uma anomalia no documento FAC nº00000009 de 2024!\r\n"
                               "Favor de contactar o fornecedor do programa."),
                            wd::forms::vbOK);
    EXPECT_FALSE(valida("FAC", "00000009", "2024", true));

    // Older documents: the customer's older value, the supplier's empty one.
    cabecalhoCliente(QStringLiteral("FAC"), QStringLiteral("00000001"), QStringLiteral(""));
    gera(QStringLiteral("FAC"), QStringLiteral("00000001"));
    EXPECT_TRUE(valida("FAC", "00000001", "2024"));
    exec(QStringLiteral("Update MovCliente set TotalDoc=24 where Numero='00000001'"));
    EXPECT_FALSE(valida("FAC", "00000001", "2024"));
    // No older value exists for a supplier document, so the check expects an empty one. The row
    // passes while Hash_Quelt is unset, and any text in it, such as "x", makes it fail.
    exec(QStringLiteral("Insert Into MovFornece (Tipo,Numero,Ano,Data,VersaoApp,Modulo) "
                        "Values ('VFA','00000001','2024','2024-03-15','000400000300','FF')"));
    EXPECT_TRUE(valida("VFA", "00000001", "2024"));
    exec(QStringLiteral("Update MovFornece set Hash_Quelt='x'"));
    EXPECT_FALSE(valida("VFA", "00000001", "2024"));
}

// The moment written is the one stored, to the nearest second, whatever the
// machine's time zone does at that hour (Lisbon skips 01:00-02:00 on the last
// Sunday of March and repeats 01:00-02:00 on the last Sunday of October).
TEST(ValoresControlo, DateAndTimeRoundedOnTheStoredClock)
{
    // qgetenv gives a null array when the variable is not set and an empty one when it is set to
    // nothing. The guard below needs that difference to put back exactly what was there.
    const QByteArray zonaAntes = qgetenv("TZ");
    qputenv("TZ", "Europe/Lisbon");
    // Changing the variable is not enough: the C library takes the new zone in tzset.
    tzset();
    // The zone belongs to the whole process, so it is restored on leaving the test by any path.
    // Otherwise later tests would run in Lisbon time.
    const auto repoe = qScopeGuard([&] {
        if (zonaAntes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zonaAntes);
        tzset();
    });
    struct Caso {
        QDate dia;
        QTime hora;
        const char *texto;
    };
    // The first two cases sit on either side of the half second: .499 stays at 09 and .500 goes to
    // 10. At 23:59:59.700 the carry runs through day, month and year. Midnight keeps its
    // "T00:00:00". The last two fall in the skipped and the repeated hour, where a conversion
    // through local time could move the result by an hour.
    const Caso casos[] = {
        {QDate(2024, 3, 10), QTime(14, 5, 9, 499), "2024-03-10T14:05:09"},
        {QDate(2024, 3, 10), QTime(14, 5, 9, 500), "2024-03-10T14:05:10"},
        {QDate(2024, 12, 31), QTime(23, 59, 59, 700), "2025-01-01T00:00:00"},
        {QDate(2024, 3, 10), QTime(0, 0), "2024-03-10T00:00:00"},
        {QDate(2024, 3, 31), QTime(1, 30, 0, 600), "2024-03-31T01:30:01"},
        {QDate(2024, 10, 27), QTime(1, 30, 0, 200), "2024-10-27T01:30:00"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(wd::fiscal::controlo::formaDataHora(wd::Variant(wd::Date::fromDate(c.dia, c.hora))),
                  QString::fromLatin1(c.texto))
            << c.texto;
    // An empty Variant gives an empty text, not some default date, so a NULL date column can
    // become an empty item.
    EXPECT_EQ(wd::fiscal::controlo::formaDataHora(wd::Variant()), QString());
}

} // namespace
