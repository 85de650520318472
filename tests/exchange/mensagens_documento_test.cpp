// The document messages byte for byte, each built and posted through the
// dispatcher; the expected texts are laid out from the position tables.

#include "documentos_fixture.h"

namespace {

using wd::test::brancos;
using wd::test::DocumentosTest;
using wd::test::Envio;
using wd::test::linhaExemplo;
using wd::test::LinhaTeste;
using wd::test::monta;

using wd::test::kCRLF;

// Fills in the four values that pick a document and leaves the rest of Envio at its defaults; a
// salesman's order needs vendedores set by the caller afterwards. The texts are read as Latin-1,
// so the arguments here are plain ASCII.
Envio documento(const char *codigo, const char *tipo, const char *numero, const char *ano)
{
    Envio e;
    e.tipoTrans = QString::fromLatin1(codigo);
    e.tipoDoc = QString::fromLatin1(tipo);
    e.numeroDoc = QString::fromLatin1(numero);
    e.anoDoc = QString::fromLatin1(ano);
    return e;
}

// The part of the 0002 header after column 697: 300 + 10 + 100 + 54 = 464 characters. 0002 carries
// the certification text but leaves the signature, the number after it and the closing date field
// blank, where 5001 and 5002 fill them.
QString cauda0002()
{
    return brancos(300) + brancos(10)
           + QStringLiteral("aBcD-Processado por programa certificado n.º 0000/AT").leftJustified(100, u' ')
           + brancos(54);
}

TEST_F(DocumentosTest, SalesDocumentWithoutLines)
{
    documentoVenda();
    Envio e = documento("0002", "FAC", "00000001", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    const QString esperado = cabecalhoVenda(QStringLiteral("CLI01"), QStringLiteral("0002")) + cauda0002() + kCRLF
                             + totaisVenda();
    // Header 697 + 464, line break 2, totals 90: 1253. With no lines, a single break joins header
    // and totals.
    EXPECT_EQ(esperado.size(), 1253);
    EXPECT_EQ(mensagem(), esperado);
    // Comparing the whole result also proves that exactly one row was posted, addressed to the
    // customer's exchange code and not to the customer code C001.
    EXPECT_EQ(caixaSaida(QStringLiteral("Receptor,NumDocumento,Tipo")),
              (QList<QStringList>{{QStringLiteral("CLI01"), QStringLiteral("00000001"), QStringLiteral("0002")}}));
}

TEST_F(DocumentosTest, SalesDocumentWithThreeLinesInTheirOrder)
{
    documentoVenda();
    const LinhaTeste linhas[] = {linhaExemplo(1), linhaExemplo(2), linhaExemplo(3)};
    for (const LinhaTeste &l : linhas)
        linhaVenda(l);
    Envio e = documento("0002", "FAC", "00000001", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    QString esperado = cabecalhoVenda(QStringLiteral("CLI01"), QStringLiteral("0002")) + cauda0002() + kCRLF;
    const QString zero = QStringLiteral("0.0000");
    // The three zeros stand for the other taxes, as none were entered in this test. The last text
    // is empty because 0002 does not carry it; 5001 sends V1 there for the same sample line.
    for (const LinhaTeste &l : linhas)
        esperado += linhaMensagem(l, zero, zero, zero, QString()) + kCRLF;
    esperado += totaisVenda();
    // 1253 as without lines, plus three records of 685 characters with a break of 2 after each:
    // 1253 + 3 × 687 = 3314.
    EXPECT_EQ(esperado.size(), 3314);
    EXPECT_EQ(mensagem(), esperado);
}

// The message is built before the receiver is judged: the text exists with ten blanks from column
// 11, yet nothing enters the outbox. Returning early on a missing exchange code would break the
// check on the text.
TEST_F(DocumentosTest, SalesDocumentOfACustomerWithoutExchangeCodeIsNotPosted)
{
    documentoVenda();
    exec(QStringLiteral("update Clientes set ID_QueltComNet='' where Codigo='C001'"));
    Envio e = documento("0002", "FAC", "00000001", "2025");
    EXPECT_FALSE(e.posta());
    EXPECT_EQ(mensagem().mid(10, 10), brancos(10));
    EXPECT_TRUE(relatorio().linhas().endsWith(wd::test::kRecusada + kCRLF));
    EXPECT_TRUE(caixaSaida().isEmpty());

    // No such document: no message at all.
    Envio outro = documento("0002", "FAC", "00000009", "2025");
    // The text of the previous send must not linger: a document that is not found leaves it empty,
    // unlike the missing exchange code above.
    EXPECT_FALSE(outro.posta());
    EXPECT_TRUE(mensagem().isEmpty());
}

// A purchase document with VAT groups 1 to 3 filled and group 4 left out of the insert, so that it
// stays Null. Stored zeros and Nulls can thus be told apart in one totals record.
class DocumentoCompra : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        exec(QStringLiteral(
            "insert into MovFornece (Tipo,Numero,Ano,Data,Codigo,Descricao,Morada,Local,CodPostal,Deferencia,"
            "Contribuinte,CondPag,DataVenc,DescFinPer,PagaComo,ObservaExt,Observa,Utilizador,Armazem,Carga,Descarga,"
            "Matricula,CodigoMorada,Valor,Desconto,Iva,TotalDoc,Valor1,Desconto1,TabIva1,TaxIva1,ValIva1,Valor2,"
            "Desconto2,TabIva2,TaxIva2,ValIva2,Valor3,Desconto3,TabIva3,TaxIva3,ValIva3) values ('VFA','00000007',"
            "'2025','2025-01-20','F001','Fornecedor Um','Rua F','Braga','4700-001','Caros','555666777',60,"
            "'2025-03-21',0,'T','ext','nota','02','002','Carga F','Descarga F','XX-11-22','001',300,10,60.35,"
            "350.35,200,10,'NO',23,43.7,100,0,'IN',13.5,13.5,0,0,'IS',0,0)"));
        // Lines of a purchase document never travel in 0004.
        exec(QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,Codigo) values ('VFA','00000007','2025','P1')"));
    }
};

TEST_F(DocumentoCompra, HeaderTotalsAndFourVatGroups)
{
    // The row holds XX-11-22 in Matricula, yet columns 584 to 613 are expected blank, so the
    // purchase header must not pick that value up.
    Envio e = documento("0004", "VFA", "00000007", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // An entry is a start column counted from 1, a width, a mode and the text. E pads after the
    // text, D pads before it, and L takes a text that already has the full width. A start must
    // equal the previous start plus its width: 1 + 10 gives 11, 250 + 10 gives 260, and 684 + 14
    // ends the header at column 697.
    const QString cabecalho = monta({{1, 10, "E", QStringLiteral("LOJA1")},
                                     {11, 10, "E", QStringLiteral("FOR01")},
                                     {21, 10, "E", QStringLiteral("2025-01-20")},
                                     {31, 4, "L", QStringLiteral("0004")},
                                     {35, 10, "E", QStringLiteral("00000007")},
                                     {45, 10, "E", QStringLiteral("F001")},
                                     {55, 50, "E", QStringLiteral("Fornecedor Um")},
                                     {105, 50, "E", QStringLiteral("Rua F")},
                                     {155, 50, "E", QStringLiteral("Braga")},
                                     {205, 10, "E", QStringLiteral("4700-001")},
                                     {215, 20, "E", QStringLiteral("Caros")},
                                     {235, 12, "E", QStringLiteral("555666777")},
                                     {247, 3, "E", QStringLiteral("VFA")},
                                     {250, 10, "D", QStringLiteral("60")},
                                     {260, 10, "E", QStringLiteral("2025-03-21")},
                                     {270, 20, "D", QStringLiteral("0")},
                                     {290, 20, "D", QStringLiteral("0")},
                                     {310, 1, "E", QStringLiteral("T")},
                                     {311, 30, "E", QStringLiteral("ext")},
                                     {341, 100, "E", QStringLiteral("nota")},
                                     {441, 20, "E", QStringLiteral("02")},
                                     {461, 3, "E", QStringLiteral("002")},
                                     {464, 60, "E", QStringLiteral("Carga F")},
                                     {524, 60, "E", QStringLiteral("Descarga F")},
                                     {584, 30, "E", QString()},
                                     {614, 2, "E", QString()},
                                     {616, 3, "E", QStringLiteral("001")},
                                     {619, 3, "E", QString()},
                                     {622, 1, "E", QStringLiteral("F")},
                                     {623, 1, "E", QStringLiteral("N")},
                                     {624, 50, "E", QStringLiteral("Factura de Compra")},
                                     {674, 10, "L", brancos(10)},
                                     {684, 14, "L", brancos(14)}});
    // Totals record: a marker of 10 characters, four amounts of 20, then four VAT groups of 13 +
    // 13 + 2 + 6 + 13 = 47. Group g starts at column 91 + 47 × (g - 1), so group 4 starts at 232
    // and the record ends at 278.
    const QString totais = monta({{1, 10, "L", QStringLiteral("TOTAIS$$$$")},
                                  {11, 20, "D", QStringLiteral("300")},
                                  {31, 20, "D", QStringLiteral("10")},
                                  {51, 20, "D", QStringLiteral("60.35")},
                                  {71, 20, "D", QStringLiteral("350.35")},
                                  // Group 1: the rate of 23 as four blanks and "23".
                                  {91, 13, "D", QStringLiteral("200")},
                                  {104, 13, "D", QStringLiteral("10")},
                                  {117, 2, "E", QStringLiteral("NO")},
                                  {119, 6, "L", QStringLiteral("    23")},
                                  {125, 13, "D", QStringLiteral("43.7")},
                                  // Group 2: 13.5 as two blanks and "13.5".
                                  {138, 13, "D", QStringLiteral("100")},
                                  {151, 13, "D", QStringLiteral("0")},
                                  {164, 2, "E", QStringLiteral("IN")},
                                  {166, 6, "L", QStringLiteral("  13.5")},
                                  {172, 13, "D", QStringLiteral("13.5")},
                                  // Group 3: stored zeros are a right-aligned 0.
                                  {185, 13, "D", QStringLiteral("0")},
                                  {198, 13, "D", QStringLiteral("0")},
                                  {211, 2, "E", QStringLiteral("IS")},
                                  {213, 6, "D", QStringLiteral("0")},
                                  {219, 13, "D", QStringLiteral("0")},
                                  // Group 4 unused: Nulls are blanks.
                                  {232, 47, "L", brancos(47)}});
    const QString esperado = cabecalho + kCRLF + totais;
    // 697 + 2 + 278 = 977; a detail record for the MovProduto row would show here as 687 more.
    EXPECT_EQ(esperado.size(), 977);
    EXPECT_EQ(mensagem(), esperado);
}

// A supplier order whose name, address and tax number differ from those kept for F001, which shows
// that the header takes them from the order. 0001 and 0011 are tested with the same rows, as they
// differ in the transaction code alone.
class EncomendaFornecedor : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        exec(QString::fromUtf8(
            "insert into ForMovEnc (NumEnc,CodFornece,DataPedido,Descricao,Morada,Local,CodPostal,Deferencia,"
            "Contribuinte,Observa,Utilizador,Armazem) values ('0000000042','F001','2025-01-31','Nome na encomenda',"
            "'Rua da Encomenda','Faro','8000-001','Sr.','999888777','Entregar\r\nde manhã','03','001')"));
    }
    // Adds one row to the order; a row with TipoMov T must stay out of the message. The three
    // values go in through a single arg call, which replaces the markers in one pass, so a percent
    // sign and digit inside a value is not taken for a marker.
    static void linha(const char *tipoMov, const char *produto, const char *observa)
    {
        exec(QStringLiteral("insert into ForLinEnc (NumEnc,TipoMov,CodProduto,Descricao,Quantidade,DescC1,DescC2,"
                            "DescC3,IvaTabCompra,IvaTaxaCompra,UnidadeCompra,Observa) values ('0000000042',%1,%2,"
                            "'Descrição da linha',2,12.5,0,0,'NO',23,'KG',%3)")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(tipoMov)), wd::db::sqlQuote(QString::fromLatin1(produto)),
                      wd::db::sqlQuote(QString::fromLatin1(observa))));
    }
    static QString cabecalho(const char *codigo)
    {
        // Columns 247 to 269 stay blank whatever type the caller names, and the empty D text at
        // 250 gives blanks, not a 0. The note is stored with a carriage return and a line feed;
        // each becomes one blank, hence the two blanks after Entregar, since a break inside a
        // field would look like the end of the record.
        return monta({{1, 10, "E", QStringLiteral("LOJA1")},
                      {11, 10, "E", QStringLiteral("FOR01")},
                      {21, 10, "E", QStringLiteral("2025-01-31")},
                      {31, 4, "L", QString::fromLatin1(codigo)},
                      {35, 10, "E", QStringLiteral("0000000042")},
                      {45, 10, "E", QStringLiteral("F001")},
                      {55, 50, "E", QStringLiteral("Nome na encomenda")},
                      {105, 50, "E", QStringLiteral("Rua da Encomenda")},
                      {155, 50, "E", QStringLiteral("Faro")},
                      {205, 10, "E", QStringLiteral("8000-001")},
                      {215, 20, "E", QStringLiteral("Sr.")},
                      {235, 12, "E", QStringLiteral("999888777")},
                      {247, 3, "E", QString()},
                      {250, 10, "D", QString()},
                      {260, 10, "E", QString()},
                      {270, 20, "D", QStringLiteral("0")},
                      {290, 20, "D", QStringLiteral("0")},
                      {310, 1, "E", QString()},
                      {311, 30, "E", QString()},
                      {341, 100, "E", QString::fromUtf8("Entregar  de manhã")},
                      {441, 20, "E", QStringLiteral("03")},
                      {461, 3, "E", QStringLiteral("001")},
                      {464, 158, "L", brancos(158)},
                      {622, 1, "E", QStringLiteral("F")},
                      {623, 1, "E", QStringLiteral("N")},
                      {624, 50, "E", QStringLiteral("Encomenda ao Fornecedor")},
                      {674, 24, "L", brancos(24)}});
    }
    // Builds one detail record of 685 characters: 187 in the positioned fields, 11 × 20 of zeros,
    // 100 around the note, 7 × 20 of zeros and 38 blanks. Column 106 holds zero, as linha stores
    // no price.
    static QString linhaEsperada(const char *produto, const QString &observa)
    {
        const QString zero = QStringLiteral("0.0000");
        QString l = monta({{1, 15, "E", QString::fromLatin1(produto)},
                           {16, 70, "E", QString::fromUtf8("Descrição da linha")},
                           {86, 20, "D", QStringLiteral("2.0000")},
                           {106, 20, "D", zero},
                           {126, 10, "D", QStringLiteral("12.50")},
                           {136, 10, "D", QStringLiteral("0.00")},
                           {146, 10, "D", QStringLiteral("0.00")},
                           {156, 2, "E", QStringLiteral("NO")},
                           {158, 10, "D", QStringLiteral("23.00")},
                           {168, 20, "E", QStringLiteral("KG")}});
        for (int i = 0; i < 11; ++i)
            l += zero.rightJustified(20, u' ');
        // The note field is 20 wide and longer text is cut: the 30-character sample ends as "uma
        // nota de trinta c". left is needed because leftJustified does not shorten a longer text
        // by default, and the fields behind it would move.
        l += observa.left(20).leftJustified(20, u' ') + brancos(20) + zero.rightJustified(20, u' ') + brancos(40);
        for (int i = 0; i < 7; ++i)
            l += zero.rightJustified(20, u' ');
        return l + brancos(38);
    }
    static QString totais()
    {
        // 0001 and 0011 write the marker in 6 characters, without the $$$$ that 0003, 0004 and
        // 5000 have. The amounts therefore start at column 7 and the record has 6 + 4 × 20 = 86
        // characters, not 90.
        QString t = QStringLiteral("TOTAIS");
        for (int i = 0; i < 4; ++i)
            t += brancos(19) + QLatin1Char('0');
        return t;
    }
};

TEST_F(EncomendaFornecedor, OrderWithoutLines)
{
    Envio e = documento("0001", "ENC", "0000000042", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    const QString esperado = cabecalho("0001") + kCRLF + totais();
    // Header 697, line break 2 and the short totals record of 86 make 785.
    EXPECT_EQ(esperado.size(), 785);
    EXPECT_EQ(mensagem(), esperado);
}

TEST_F(EncomendaFornecedor, ThreeProductLinesAsZeroOneAndZeroElevenDifferOnlyInTheCode)
{
    linha("P", "PRODUTO-COM-15C", "uma nota de trinta caracteres!");
    // A T row between P rows: no record is expected for it, and the order of the others stays.
    linha("T", "TEXTO", "não vai");
    linha("P", "B", "");
    linha("P", "C", "");
    Envio e = documento("0001", "ENC", "0000000042", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    const QString esperado = cabecalho("0001") + kCRLF
                             + linhaEsperada("PRODUTO-COM-15C", QStringLiteral("uma nota de trinta caracteres!"))
                             + kCRLF + linhaEsperada("B", QString()) + kCRLF + linhaEsperada("C", QString()) + kCRLF
                             + totais();
    // 785 as without lines, plus 3 × 687; a record for the T row would make it 3533.
    EXPECT_EQ(esperado.size(), 2846);
    EXPECT_EQ(mensagem(), esperado);
    // The text is kept here because the next send replaces what mensagem returns.
    const QString de0001 = mensagem();

    // The type and year given change nothing; the code is the only difference.
    Envio onze = documento("0011", "XYZ", "0000000042", "1999");
    ASSERT_TRUE(onze.posta());
    const QString de0011 = mensagem();
    // The test stops here if the lengths differ, since comparing by offset would then mean little.
    // Offsets 30 to 33 are columns 31 to 34, the transaction code; the text before and after it
    // must be equal.
    ASSERT_EQ(de0011.size(), de0001.size());
    EXPECT_EQ(de0011.mid(30, 4), QStringLiteral("0011"));
    EXPECT_EQ(de0011.left(30), de0001.left(30));
    EXPECT_EQ(de0011.mid(34), de0001.mid(34));
}

// Here the document has no header row of its own: date, number and user come from the requisition
// rows, name and address from the supplier's record. The supplier therefore decides whether a
// header can be built.
class EncomendaRequisicoes : public DocumentosTest {
protected:
    static void requisicao(const char *fornecedor, const char *produto)
    {
        // datasys carries a time of 17:45, while the header is expected to show the day alone.
        // PrecoCompra 1234.5 comes back as 1,234.5000 with a thousands comma, a form used in
        // detail records but not in totals.
        exec(QStringLiteral("insert into ReqPedidos (TipoSTK,NumSTK,AnoSTK,Fornece,Produto,Descricao,Quantidade,"
                            "PrecoCompra,DescC1,DescC2,DescC3,IvaTabC,IvaTxC,Utilizador,datasys) values ('REQ',"
                            "'00000005','2024',%1,%2,'Pedido',3,1234.5,0,5,0,'NO',6,'04','2024-01-05 17:45:00')")
                 .arg(wd::db::sqlQuote(QString::fromLatin1(fornecedor)),
                      wd::db::sqlQuote(QString::fromLatin1(produto))));
    }
    static QString linhaEsperada(const char *produto, const QString &unidade)
    {
        const QString zero = QStringLiteral("0.0000");
        QString l = monta({{1, 15, "E", QString::fromLatin1(produto)},
                           {16, 70, "E", QStringLiteral("Pedido")},
                           {86, 20, "D", QStringLiteral("3.0000")},
                           {106, 20, "D", QStringLiteral("1,234.5000")},
                           {126, 10, "D", QStringLiteral("0.00")},
                           {136, 10, "D", QStringLiteral("5.00")},
                           {146, 10, "D", QStringLiteral("0.00")},
                           {156, 2, "E", QStringLiteral("NO")},
                           {158, 10, "D", QStringLiteral("6.00")},
                           {168, 20, "E", unidade}});
        for (int i = 0; i < 11; ++i)
            l += zero.rightJustified(20, u' ');
        l += brancos(40) + zero.rightJustified(20, u' ') + brancos(40);
        for (int i = 0; i < 6; ++i)
            l += zero.rightJustified(20, u' ');
        // The last amount before the closing 38 blanks repeats the price. With the six zeros
        // before it, it fills the place of the seven zeros in the 0001 record, so the length stays
        // 685.
        return l + QStringLiteral("1,234.5000").rightJustified(20, u' ') + brancos(38);
    }
    static QString totais()
    {
        // The price does not reach the totals: the four amounts are a plain 0 even for a quantity
        // of 3 at 1,234.5000. With the full marker the record has 90 characters.
        QString t = QStringLiteral("TOTAIS$$$$");
        for (int i = 0; i < 4; ++i)
            t += brancos(19) + QLatin1Char('0');
        return t;
    }
};

TEST_F(EncomendaRequisicoes, OneRequisitionToItsSupplier)
{
    // The requisition row has no unit, so CX has to come from Produtos; without a product row the
    // unit is expected empty, as the next test shows.
    exec(QStringLiteral("insert into Produtos (Codigo,UnidadeCompra) values ('P1','CX')"));
    requisicao("F001", "P1");
    Envio e = documento("0003", "REQ", "00000005", "2024");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    const QString cabecalho = monta({{1, 10, "E", QStringLiteral("LOJA1")},
                                     {11, 10, "E", QStringLiteral("FOR01")},
                                     {21, 10, "E", QStringLiteral("2024-01-05")},
                                     {31, 4, "L", QStringLiteral("0003")},
                                     {35, 10, "E", QStringLiteral("00000005")},
                                     {45, 10, "E", QStringLiteral("F001")},
                                     {55, 50, "E", QStringLiteral("Fornecedor Um")},
                                     {105, 50, "E", QStringLiteral("Rua F")},
                                     {155, 50, "E", QStringLiteral("Braga")},
                                     {205, 10, "E", QStringLiteral("4700-001")},
                                     {215, 20, "E", QStringLiteral("Caros")},
                                     {235, 12, "E", QStringLiteral("555666777")},
                                     {247, 23, "L", brancos(23)},
                                     {270, 20, "D", QStringLiteral("0")},
                                     {290, 20, "D", QStringLiteral("0")},
                                     {310, 131, "L", brancos(131)},
                                     {441, 20, "E", QStringLiteral("04")},
                                     {461, 161, "L", brancos(161)},
                                     {622, 1, "E", QStringLiteral("F")},
                                     {623, 1, "E", QStringLiteral("N")},
                                     {624, 50, "E", QStringLiteral("Encomenda ao Fornecedor (Req.)")},
                                     {674, 24, "L", brancos(24)}});
    const QString esperado = cabecalho + kCRLF + linhaEsperada("P1", QStringLiteral("CX")) + kCRLF + totais();
    // Header 697, its break 2, one detail record with its break 687 and totals 90 make 1476.
    EXPECT_EQ(esperado.size(), 1476);
    EXPECT_EQ(mensagem(), esperado);
}

TEST_F(EncomendaRequisicoes, SupplierMissingOrTwoSuppliers)
{
    // A supplier Fornece does not hold: no header, no receiver, nothing posted.
    requisicao("F999", "P1");
    Envio e = documento("0003", "REQ", "00000005", "2024");
    EXPECT_FALSE(e.posta());
    // Without a header the text starts directly at the detail record, with no blank line in its
    // place. Lines and totals are still built although the send is refused.
    EXPECT_EQ(mensagem(), linhaEsperada("P1", QString()) + kCRLF + totais());
    EXPECT_TRUE(caixaSaida().isEmpty());

    // Rows naming two suppliers go in one message to the first row's.
    exec(QStringLiteral("delete from ReqPedidos"));
    requisicao("F001", "P1");
    requisicao("F999", "P2");
    ASSERT_TRUE(e.posta());
    // 789 is header, break and totals without lines (697 + 2 + 90). Two records of 687 follow, so
    // the row naming F999 is kept in the message to FOR01 and not dropped.
    EXPECT_EQ(mensagem().size(), 789 + 2 * 687);
    EXPECT_EQ(mensagem().mid(10, 10), QStringLiteral("FOR01     "));
    EXPECT_EQ(caixaSaida(QStringLiteral("Receptor")), (QList<QStringList>{{QStringLiteral("FOR01")}}));
}

class DocumentoSede : public DocumentosTest {
protected:
    void SetUp() override
    {
        DocumentosTest::SetUp();
        documentoVenda();
    }
    // The 5001 and 5002 header: the sales header with the signature fields.
    static QString cabecalho(const char *codigo)
    {
        // The positions of the second table start again at 1 because it is appended: its column 1
        // is header column 698. It adds 300 + 10 + 100 + 54 = 464 characters, as long as the tail
        // of 0002, so these headers also have 1161.
        return cabecalhoVenda(QStringLiteral("SEDE"), QString::fromLatin1(codigo))
               + monta({{1, 300, "E", QStringLiteral("aBcD")},
                        {301, 10, "D", QStringLiteral("1")},
                        {311, 100, "E", QStringLiteral("aBcD-Processado por programa certificado n.º 0000/AT")},
                        {411, 54, "E", QStringLiteral("15-01-2025 10:20:30")}});
    }
};

TEST_F(DocumentoSede, SalesDocumentWithOneLineAndItsOtherTaxes)
{
    const LinhaTeste l = linhaExemplo(1);
    linhaVenda(l);
    // A tax with a VAT code and its VAT, one without; another line's is not counted.
    exec(QStringLiteral("insert into ImpostosMovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Produto,Identifica,"
                        "CodigoImposto,Imposto,ValorIVA,TabIVA) values ('FAC','00000001','2025','C','C001','P1',"
                        "'{L1}','A',1.5,0.35,'NO'),('FAC','00000001','2025','C','C001','P1','{L1}','B',2,0,''),"
                        "('FAC','00000001','2025','C','C001','P1','{L9}','A',50,9,'NO')"));
    Envio e = documento("5001", "FAC", "00000001", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // Tax A gives 1.5 and its VAT 0.35; tax B, without a VAT code, gives 2 to a separate amount.
    // Matching tax rows by product instead of by line identifier would let the {L9} row in and
    // turn the first two into 51.5 and 9.35.
    const QString esperado = cabecalho("5001") + kCRLF
                             + linhaMensagem(l, QStringLiteral("1.5000"), QStringLiteral("0.3500"),
                                             QStringLiteral("2.0000"), QStringLiteral("V1"))
                             + kCRLF + totaisVenda();
    // 1161 + 2 for the header, 687 for the line and 90 for the totals: 1940.
    EXPECT_EQ(esperado.size(), 1940);
    EXPECT_EQ(mensagem(), esperado);
    EXPECT_EQ(caixaSaida(QStringLiteral("Receptor,Tipo")),
              (QList<QStringList>{{QStringLiteral("SEDE"), QStringLiteral("5001")}}));
}

TEST_F(DocumentoSede, TotalsMessageWithoutLinesAndANullTotalAsBlanks)
{
    // The line is there so that its absence from the 5002 text means something; a document without
    // lines would pass either way.
    linhaVenda(linhaExemplo(1));
    exec(QStringLiteral("update MovCliente set Desconto=NULL"));
    Envio e = documento("5002", "FAC", "00000001", "2025");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // A Null discount gives 20 blanks, where a stored zero gives a right-aligned 0 as in 0004. The
    // other amounts have no thousands comma and no padding zeros: 1234.5, not 1,234.5000.
    const QString totais = monta({{1, 10, "L", QStringLiteral("TOTAIS$$$$")},
                                  {11, 20, "D", QStringLiteral("1234.5")},
                                  {31, 20, "L", brancos(20)},
                                  {51, 20, "D", QStringLiteral("283.94")},
                                  {71, 20, "D", QStringLiteral("1518.44")}});
    const QString esperado = cabecalho("5002") + kCRLF + totais;
    EXPECT_EQ(esperado.size(), 1253);
    EXPECT_EQ(mensagem(), esperado);
}

TEST_F(DocumentoSede, TheHeadOfficeMustBeAnotherCompany)
{
    // loja1 differs from the company's own LOJA1 in case alone, so the refusal depends on a
    // comparison that ignores case. The receiver still appears in the message as it was stored, so
    // the text is built before the refusal.
    exec(QStringLiteral("update QueltComNet_Config set CodigoSEDE='loja1'"));
    Envio e = documento("5002", "FAC", "00000001", "2025");
    EXPECT_FALSE(e.posta());
    EXPECT_EQ(mensagem().mid(10, 10), QStringLiteral("loja1     "));
    EXPECT_TRUE(caixaSaida().isEmpty());
}

// Transaction 5000 reads from two places: with vendedores set, from VendEncCab and VendEncCli,
// otherwise from CliMovEnc and CliLinEnc. The helpers hold what the two forms share and take the
// differences as parameters.
class EncomendaInterna : public DocumentosTest {
protected:
    static QString linhaEsperada(const char *produto, const QString &descricao, const char *quantidade,
                                 const char *desc1, const char *ivaTabela, const char *ivaTaxa, const char *unidade,
                                 const QString &observa)
    {
        const QString zero = QStringLiteral("0.0000");
        QString l = monta({{1, 15, "E", QString::fromLatin1(produto)},
                           {16, 70, "E", descricao},
                           {86, 20, "D", QString::fromLatin1(quantidade)},
                           {106, 20, "D", zero},
                           {126, 10, "D", QString::fromLatin1(desc1)},
                           {136, 10, "D", QStringLiteral("0.00")},
                           {146, 10, "D", QStringLiteral("0.00")},
                           {156, 2, "E", QString::fromLatin1(ivaTabela)},
                           {158, 10, "D", QString::fromLatin1(ivaTaxa)},
                           {168, 20, "E", QString::fromLatin1(unidade)}});
        for (int i = 0; i < 11; ++i)
            l += zero.rightJustified(20, u' ');
        // The note is padded but not cut here, so callers must pass at most 20 characters, or the
        // fields behind it move and the record grows past 685.
        l += observa.leftJustified(20, u' ') + brancos(20) + zero.rightJustified(20, u' ') + brancos(40);
        for (int i = 0; i < 7; ++i)
            l += zero.rightJustified(20, u' ');
        return l + brancos(38);
    }
    // Closes the header from column 622 on. The salesman's form ends with 10 blanks and the
    // customer's with 24, so after the 621 characters before it the header has 621 + 52 + 10 = 683
    // or 621 + 52 + 24 = 697.
    static QString cauda(bool vendedores)
    {
        return monta({{1, 1, "E", QStringLiteral("C")},
                      {2, 1, "E", vendedores ? QStringLiteral("S") : QStringLiteral("N")},
                      {3, 50, "E",
                       vendedores ? QStringLiteral("Encomenda de Cliente (Interna - Vend.)")
                                  : QStringLiteral("Encomenda de Cliente (Interna)")}})
               + brancos(vendedores ? 10 : 24);
    }
    static QString totais()
    {
        QString t = QStringLiteral("TOTAIS$$$$");
        for (int i = 0; i < 4; ++i)
            t += brancos(19) + QLatin1Char('0');
        return t;
    }
};

TEST_F(EncomendaInterna, SalesmansOrderWithTwoLines)
{
    exec(QString::fromUtf8("insert into Produtos (Codigo,Descricao,IvaTabVenda,IvaTaxaVenda,UnidadeVenda) values "
                           "('P1','Primeiro produto','NO',23,'UN')"));
    // This order row holds no name or address, so the expected João Cliente, Porto and the rest
    // come from the customer's record. Its lines hold no description, unit or VAT either and take
    // them from Produtos.
    exec(QStringLiteral("insert into VendEncCab (NumEnc,Data,Cliente,Observa,Utilizador) values ('0000000077',"
                        "'2025-02-01','C001','Ligar antes','05')"));
    exec(QStringLiteral("insert into VendEncCli (NumEnc,Produto,Quantidade,Desc1,Desc2,Desc3,Observa) values "
                        "('0000000077','P1',2.5,10,0,0,'primeira'),('0000000077','P9',1,0,0,0,'')"));
    // The same number as a customer order is not looked for.
    exec(QStringLiteral("insert into CliMovEnc (NumEnc,CodCliente) values ('0000000078','C001')"));
    Envio e = documento("5000", "", "0000000077", "");
    e.vendedores = true;
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    const QString cabecalho = monta({{1, 10, "E", QStringLiteral("LOJA1")},
                                     {11, 10, "E", QStringLiteral("SEDE")},
                                     {21, 10, "E", QStringLiteral("2025-02-01")},
                                     {31, 4, "L", QStringLiteral("5000")},
                                     {35, 10, "E", QStringLiteral("0000000077")},
                                     {45, 10, "E", QStringLiteral("C001")},
                                     {55, 50, "E", QString::fromUtf8("João Cliente")},
                                     {105, 50, "E", QStringLiteral("Rua do Cliente")},
                                     {155, 50, "E", QStringLiteral("Porto")},
                                     {205, 10, "E", QStringLiteral("4000-001")},
                                     {215, 20, "E", QStringLiteral("Exmo.")},
                                     {235, 12, "E", QStringLiteral("222333444")},
                                     {247, 23, "L", brancos(23)},
                                     {270, 20, "D", QStringLiteral("0")},
                                     {290, 20, "D", QStringLiteral("0")},
                                     {310, 31, "L", brancos(31)},
                                     {341, 100, "E", QStringLiteral("Ligar antes")},
                                     {441, 20, "E", QStringLiteral("05")},
                                     {461, 161, "L", brancos(161)}})
                              + cauda(true);
    // A product the table does not hold: empty texts and a rate of 0.00.
    const QString esperado =
        cabecalho + kCRLF
        + linhaEsperada("P1", QStringLiteral("Primeiro produto"), "2.5000", "10.00", "NO", "23.00", "UN",
                        QStringLiteral("primeira"))
        + kCRLF + linhaEsperada("P9", QString(), "1.0000", "0.00", "", "0.00", "", QString()) + kCRLF + totais();
    EXPECT_EQ(cabecalho.size(), 683);
    // 683 + 2 for the shorter header, 2 × 687 for the lines and 90 for the totals: 2149.
    EXPECT_EQ(esperado.size(), 2149);
    EXPECT_EQ(mensagem(), esperado);

    // 0000000078 exists here just as a customer order. With vendedores set it must not be found,
    // and the failed search also empties the text left by the previous send.
    Envio outra = documento("5000", "", "0000000078", "");
    outra.vendedores = true;
    EXPECT_FALSE(outra.posta());
    EXPECT_TRUE(mensagem().isEmpty());
}

TEST_F(EncomendaInterna, CustomerOrderWithItsOwnAddress)
{
    exec(QStringLiteral("insert into CliMovEnc (NumEnc,DataPedido,CodCliente,Descricao,Morada,Local,CodPostal,"
                        "Deferencia,Contribuinte,Observa,Utilizador,Armazem) values ('0000000078','2025-02-02','C001',"
                        "'Nome da encomenda','Rua E','Aveiro','3800-001','Dr.','111222333','nota','06','003')"));
    // Of three rows one is expected: the T row is left out by its type, and the P row of
    // 0000000079 by its number. The line brings its own description, VAT and unit.
    exec(QStringLiteral("insert into CliLinEnc (NumEnc,TipoMov,CodProduto,Descricao,Quantidade,Desc1,Desc2,Desc3,"
                        "IvaTabVenda,IvaTaxaVenda,UnidadeVenda,ObsLinha) values ('0000000078','P','P2','Segundo',1,5,"
                        "0,0,'NO',23,'UN','obs'),('0000000078','T','X','texto',0,0,0,0,'','0','',''),"
                        "('0000000079','P','P3','outra',1,0,0,0,'NO',23,'UN','')"));
    Envio e = documento("5000", "", "0000000078", "");
    ASSERT_TRUE(e.posta()) << relatorio().linhas().toStdString();
    // Name and address are those stored in the order, not those of customer C001. Armazem 003
    // fills columns 461 to 463, which stay blank in the salesman's form.
    const QString cabecalho = monta({{1, 10, "E", QStringLiteral("LOJA1")},
                                     {11, 10, "E", QStringLiteral("SEDE")},
                                     {21, 10, "E", QStringLiteral("2025-02-02")},
                                     {31, 4, "L", QStringLiteral("5000")},
                                     {35, 10, "E", QStringLiteral("0000000078")},
                                     {45, 10, "E", QStringLiteral("C001")},
                                     {55, 50, "E", QStringLiteral("Nome da encomenda")},
                                     {105, 50, "E", QStringLiteral("Rua E")},
                                     {155, 50, "E", QStringLiteral("Aveiro")},
                                     {205, 10, "E", QStringLiteral("3800-001")},
                                     {215, 20, "E", QStringLiteral("Dr.")},
                                     {235, 12, "E", QStringLiteral("111222333")},
                                     {247, 23, "L", brancos(23)},
                                     {270, 20, "D", QStringLiteral("0")},
                                     {290, 20, "D", QStringLiteral("0")},
                                     {310, 31, "L", brancos(31)},
                                     {341, 100, "E", QStringLiteral("nota")},
                                     {441, 20, "E", QStringLiteral("06")},
                                     {461, 3, "E", QStringLiteral("003")},
                                     {464, 158, "L", brancos(158)}})
                              + cauda(false);
    const QString esperado = cabecalho + kCRLF
                             + linhaEsperada("P2", QStringLiteral("Segundo"), "1.0000", "5.00", "NO", "23.00", "UN",
                                             QStringLiteral("obs"))
                             + kCRLF + totais();
    EXPECT_EQ(cabecalho.size(), 697);
    EXPECT_EQ(mensagem(), esperado);
}

// The reader gives back every field of a built message: 5001's header,
// line and totals, and 0004's totals with their VAT groups.
TEST_F(DocumentoSede, FieldReaderReadsBackEveryField)
{
    using wd::Currency;
    using wd::Variant;
    linhaVenda(linhaExemplo(1));
    Envio e = documento("5001", "FAC", "00000001", "2025");
    ASSERT_TRUE(e.posta());
    // The split gives header, one detail record and totals, which works as long as no text carries
    // a line break of its own. The size is asserted because the pieces are indexed below.
    const QStringList linhas = mensagem().split(kCRLF);
    ASSERT_EQ(linhas.size(), 3);
    auto &troca = wd::exchange::gQueltComNet();
    // Field numbers run through the whole message: 0 to 36 for the header, 37 to 78 for a detail
    // record, 79 to 102 for the totals. The caller must pass the record that matches the number.
    const auto campo = [&](const QString &linha, int n) { return troca.Campo_var(linha, n, 0); };
    const auto txt = [](const char *s) { return Variant(QString::fromUtf8(s)); };
    // Amounts are given in ten-thousandths: 12345000 is 1234.5 and 125000 is 12.5. Header fields
    // 14 and 34 are expected as doubles instead.
    const auto cur = [](qint64 dezMilesimas) { return Variant(Currency::fromScaled(dezMilesimas)); };

    // Field 0 joins number, code and name, the first two padded to 10 characters, as they stand in
    // columns 35 to 104. The other texts come back without their padding, and field 20 holds at
    // most the 100 characters of its column range.
    const QList<Variant> cabecalho = {
        txt("00000001  C001      João Silva"),
        txt("LOJA1"), txt("SEDE"), txt("15-01-2025"), txt("5001"), txt("00000001"), txt("C001"), txt("João Silva"),
        txt("Rua A, 1"), txt("Lisboa"), txt("1000-001"), txt("Exmo. Sr."), txt("123456789"), txt("FAC"),
        Variant(30.0), txt("14-02-2025"), cur(25000), cur(0), txt("N"), txt("externa"),
        Variant(QString::fromUtf8("Primeira linha  segunda linha e o resto de uma observação muito comprida que "
                                  "passa dos cem caracteres do seu campo")
                    .left(100)),
        txt("01"), txt("001"), txt("Armazém central"), txt("Morada do cliente"), txt("AA-00-00"), txt("01"),
        txt("000"), txt("002"), txt("C"), txt("N"), txt("Factura"), txt(""), txt("aBcD"), Variant(1.0),
        txt("aBcD-Processado por programa certificado n.º 0000/AT"), txt("15-01-2025 10:20:30")};
    // The whole message as text: the header fields come from its first line.
    for (int n = 0; n <= 36; ++n)
        EXPECT_EQ(campo(mensagem(), n), cabecalho[n]) << "field " << n;

    // The index is the field number minus 37: field 39 is detalhe[2], the quantity 2, and field 78
    // is the last of the 42 entries.
    const QList<Variant> detalhe = {
        txt("P1"), txt("Produto número 1"), cur(20000), cur(12345000), cur(125000), cur(0), cur(10000), txt("NO"),
        cur(230000), txt("UN"), cur(5678700), cur(15000), cur(32500), cur(3086300), cur(0), cur(100),
        cur(3118900), cur(40000), cur(5000), cur(21571100), cur(75000), txt("obs 1"), txt("CX"), cur(5000),
        txt("L1"), txt("2024-12-01"), txt("2026-01-01"), cur(0), cur(1000000), cur(-25000), cur(0), cur(0),
        cur(0), cur(12345000), txt("V1"), txt("A1"), txt("001"), cur(0), txt(""), txt(""), txt(""), txt("")};
    for (int n = 37; n <= 78; ++n)
        EXPECT_EQ(campo(linhas[1], n), detalhe[n - 37]) << "field " << n;
    // A totals field of a detail line, and a detail field of the totals line, are empty.
    EXPECT_EQ(campo(linhas[1], 82), txt(""));
    EXPECT_EQ(campo(linhas[2], 39), txt(""));
    EXPECT_EQ(campo(linhas[2], 79), cur(12345000));
    EXPECT_EQ(campo(linhas[2], 82), cur(15184400));
    // 103 is one past the last totals field, and -1 in the next check lies before the first; a
    // number out of range yields an empty text.
    EXPECT_EQ(campo(linhas[2], 103), txt(""));
    EXPECT_EQ(campo(linhas[2], -1), txt(""));

    // 0004: its header ends at 697, so fields 33 to 36 are empty; its groups.
    exec(QStringLiteral("insert into MovFornece (Tipo,Numero,Ano,Codigo,Valor,Desconto,Iva,TotalDoc,Valor1,Desconto1,"
                        "TabIva1,TaxIva1,ValIva1,Valor4,TaxIva4) values ('VFA','00000002','2025','F001',100,0,23,123,"
                        "100,0,'NO',23,23,5,13.5)"));
    Envio compra = documento("0004", "VFA", "00000002", "2025");
    ASSERT_TRUE(compra.posta());
    const QStringList partes = mensagem().split(kCRLF);
    ASSERT_EQ(partes.size(), 2);
    // Field 34 is a number, so its absence reads as 0.0, while the three texts around it read as
    // empty.
    for (int n = 33; n <= 36; ++n)
        EXPECT_EQ(campo(mensagem(), n), n == 34 ? Variant(0.0) : txt("")) << "field " << n;
    EXPECT_EQ(campo(mensagem(), 29), txt("F"));
    // Four document amounts, then five values per VAT group: group g starts at field 83 + 5 × (g -
    // 1), so group 4 starts at 98 with 5 and has its rate 13.5 at 101. Groups 2 and 3 were not
    // stored; read back, their amounts are 0 and their codes empty, so a Null can no longer be
    // told from a stored zero.
    const QList<Variant> totais = {cur(1000000), cur(0), cur(230000), cur(1230000),
                                   cur(1000000), cur(0), txt("NO"), cur(230000), cur(230000),
                                   cur(0), cur(0), txt(""), cur(0), cur(0),
                                   cur(0), cur(0), txt(""), cur(0), cur(0),
                                   cur(50000), cur(0), txt(""), cur(135000), cur(0)};
    for (int n = 79; n <= 102; ++n)
        EXPECT_EQ(campo(partes[1], n), totais[n - 79]) << "field " << n;
}

} // namespace
