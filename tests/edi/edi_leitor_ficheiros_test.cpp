// Received EDI flat files: read from disk as Windows-1252, split into lines,
// and every field of both readers read from lines built column by column.

#include "edi_fixture.h"

#include "edi/reader/ficheiro_recebido.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// A line of `largura` blanks with each text placed at its column (from 1).
QString linha(const char *etiqueta, const QList<std::pair<int, QString>> &pedacos, int largura = 1200)
{
    // Columns count from 1 as the readers' do, hence the -1 below. Each text overwrites as many
    // blanks as it is long, so everything after it keeps its column; a later piece overwrites an
    // earlier one where they overlap.
    QString l(largura, u' ');
    l.replace(0, 3, QLatin1String(etiqueta));
    for (const auto &[coluna, texto] : pedacos)
        l.replace(coluna - 1, texto.size(), texto);
    return l;
}

class LeitorFicheiros : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // The rows cover each way a product can be found: P1 by its own EAN, P2 by supplier F1's
        // reference REF-F1, and P9 by an EAN whose product is not in Produtos.
        exec(QStringLiteral("insert into Clientes (Codigo, Descricao) values ('C1', 'Cliente Um')"));
        exec(QStringLiteral("insert into Fornece (Codigo, Descricao) values ('F1', 'Fornecedor Um')"));
        exec(QStringLiteral("insert into Produtos (Codigo, Descricao) values ('P1', 'Produto Um'), ('P2', 'Dois')"));
        exec(QStringLiteral("insert into EDI_Clientes (Cliente, Cliente_EAN) values ('C1', '5600000000011')"));
        exec(QStringLiteral("insert into EDI_Fornece (Fornece, Fornece_EAN) values ('F1', '5600000000500')"));
        exec(QStringLiteral("insert into EDI_Produtos (Produto, Produto_EAN) values ('P1', '5601234567890'), "
                            "('P9', '5609999999999')"));
        exec(QStringLiteral("insert into EDI_ProdutosCliFor (Produto, ProdutoEquivalente, CliFor, Terceiro) values "
                            "('P2', 'REF-F1', 'F', 'F1')"));
    }
    void TearDown() override
    {
        // The separators are shared by the whole process, and the order test changes them; left
        // so, they would alter how later tests format numbers.
        RegionalSettings::current().reset();
        EdiTest::TearDown();
    }

    // The lines as the file on disk gives them.
    QStringList lidas(const QStringList &linhas)
    {
        // Written in the one-byte code page and read back through the real reader, so an accented
        // letter takes one column, as in a received file.
        const QString caminho =
            writeTempFile(QStringLiteral("recebido.txt"), ansi::fromUnicode(linhas.join(QStringLiteral("\r\n"))));
        const std::optional<QString> texto = edi::leFicheiroRecebido(caminho);
        EXPECT_TRUE(texto.has_value());
        QStringList separadas;
        // Index 0 of the result stays empty and the first line of the file is at 1.
        edi().Separa_Ficheiro_em_Linhas(texto.value_or(QString()), separadas);
        return separadas;
    }
};

struct Esperado {
    const char *etiqueta;
    int campo;
    Variant valor;
};

TEST_F(LeitorFicheiros, EveryFieldOfAReceivedInvoice)
{
    // Several values are awkward on purpose. "12345abc" is read up to the letters, "1,5" stops at
    // the comma and gives 1, and "3e2" gives 300. The lot loses its leading blanks and is then cut
    // to ten characters, "LOTE-ABCDE". The date 20241399 has no such month and comes back empty.
    const QStringList linhas = lidas({
        // An accented name before the free texts keeps them in their columns.
        linha("CAB", {{4, "12345abc"}, {39, "FT "}, {42, "20240307"}, {60, "Açúcar & Pão, Lda"},
                      {155, "  5600000000500"}, {642, "7"}, {645, "20241399"}, {831, "Texto um"},
                      {901, "Texto dois"}, {971, "Três"}, {1041, "Quatro"}, {1111, "Cinco"}}),
        linha("DSC", {{8, "5"}, {17, "12.5"}}),
        linha("DET", {{10, "5601234567890"}, {100, "Descrição"}, {135, "2.5"}, {168, "10.25"}, {183, "4"},
                      {211, "23"}, {217, "1,5"}, {253, "3e2"}, {283, "  LOTE-ABCDEFGHIJ-XYZ"}, {318, "202412310000"},
                      {330, "-7.5"}}),
        linha("DSL", {{8, "3"}, {32, "9.75"}}),
        linha("TOT", {{10, "100"}, {25, "23"}, {40, "123"}, {55, "0.5"}, {85, "122.5"}}),
        linha("IMP", {{4, "23"}, {10, "100"}, {25, "23"}}),
    });
    // Numeric fields are expected as numbers and the others as text. CAB 3 and DET 22 are
    // translated codes: the EAN 5600000000500 becomes F1 and 5601234567890 becomes P1. DET 38 is a
    // product, 4 times 2.5, which gives 10.
    const Esperado esperados[] = {
        {"CAB", 0, 12345.0},     {"CAB", 1, "FT"},          {"CAB", 2, "2024-03-07"}, {"CAB", 3, "F1"},
        {"CAB", 4, 7.0},         {"CAB", 5, ""},            {"CAB", 14, "Texto um"},  {"CAB", 15, "Texto dois"},
        {"CAB", 16, "Três"},     {"CAB", 17, "Quatro"},     {"CAB", 18, "Cinco"},     {"DSC", 19, 5.0},
        {"DSC", 20, 12.5},       {"DET", 22, "P1"},         {"DET", 25, "Descrição"}, {"DET", 26, 2.5},
        {"DET", 29, 10.25},      {"DET", 30, 4.0},          {"DET", 33, 23.0},        {"DET", 34, 1.0},
        {"DET", 37, 300.0},      {"DET", 38, 10.0},         {"DET", 39, "LOTE-ABCDE"}, {"DET", 40, "31-12-2024"},
        {"DET", 41, -7.5},       {"DSL", 42, 3.0},          {"DSL", 43, 9.75},        {"TOT", 44, 100.0},
        {"TOT", 45, 23.0},       {"TOT", 46, 123.0},        {"TOT", 47, 0.5},         {"TOT", 48, 122.5},
        {"IMP", 49, 23.0},       {"IMP", 50, 100.0},        {"IMP", 51, 23.0},
        // Fields the invoice reader does not read, or read under another tag.
        {"CAB", 7, ""},          {"CAB", 22, ""},           {"DET", 0, ""},           {"DET", 21, ""},
        {"CAB", 6, ""},          {"cab", 1, ""},
    };
    const QStringList etiquetas = {"CAB", "DSC", "DET", "DSL", "TOT", "IMP"};
    for (const Esperado &e : esperados) {
        // The line is looked up by the upper-case tag, but the reader gets the tag as written. So
        // "cab" comes with a proper CAB line and still reads as empty: the tag is matched by case.
        const QString l = linhas.value(etiquetas.indexOf(QString::fromLatin1(e.etiqueta).toUpper()) + 1);
        const Variant lido = edi().Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"),
                                                            QLatin1String(e.etiqueta), e.campo, l);
        EXPECT_EQ(lido, e.valor) << e.etiqueta << ' ' << e.campo << ": " << lido.toStringOrEmpty().toStdString();
    }
}

TEST_F(LeitorFicheiros, EveryFieldOfAReceivedOrder)
{
    // With a decimal comma set, fields 26, 27 and 30 come back as text in the regional form:
    // "1,234.50" in the file, always with a decimal point, becomes "1234,5" with no thousands
    // separator. Fields such as 31 remain numbers.
    RegionalSettings::current().setDecimalSeparator(u',');
    RegionalSettings::current().setThousandsSeparator(u'.');
    const QStringList linhas = lidas({
        linha("CAB", {{4, " ENC-001 "}, {45, "20240310"}, {81, "5600000000011"}, {121, "REF-CLI"},
                      {196, "5600000000999"}, {216, "Armazém Norte"}, {251, "Rua da Estação, 5"}, {321, "Braga"},
                      {356, "4700-001"}, {365, "PT"}, {558, "Livre um"}, {628, "Livre dois"}, {698, "Livre três"},
                      {768, "Livre quatro"}, {838, "Livre cinco"}}),
        linha("DET", {{10, "REF-F1"}, {100, "Parafuso"}, {135, "2.5"}, {183, "4"}, {194, "1,234.50"},
                      {209, "0.1000"}, {242, "          12.50"}, {272, "6"}, {282, "UN"}, {315, "3"}}),
        linha("DET", {{10, "XPTO"}}),
        linha("DET", {{10, "5609999999999"}}),
        linha("DET", {}),
    });
    // Both lambdas below address lines by index, so a shifted list has to stop the test here.
    ASSERT_EQ(linhas.value(1).left(3), QStringLiteral("CAB"));
    const auto cab = [&](int campo) {
        return edi().Retorna_Campo_Encomenda_EDI(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("CAB"),
                                                 campo, linhas.value(1));
    };
    const auto det = [&](int n, int campo) {
        return edi().Retorna_Campo_Encomenda_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("DET"),
                                                 campo, linhas.value(n));
    };
    const std::pair<int, Variant> cabecalho[] = {
        {0, "ENC-001"},        {2, "2024-03-10"},    {3, "C1"},           {6, "--"},
        {7, "REF-CLI"},        {8, "5600000000999"}, {9, "Armazém Norte"}, {10, "Rua da Estação, 5"},
        {11, "Braga"},         {12, "4700-001"},     {13, "PT"},          {14, "Livre um"},
        {15, "Livre dois"},    {16, "Livre três"},   {17, "Livre quatro"}, {18, "Livre cinco"},
        {1, ""},               {4, ""},              {5, ""},
    };
    for (const auto &[campo, valor] : cabecalho)
        EXPECT_EQ(cab(campo), valor) << "CAB " << campo;
    // 37 overlaps field 30's columns; 38 multiplies the invoice's columns of 30 and 26,
    // here "4" and the head of field 26 ("4 ... 1,23" reads 41) times 2.5.
    const std::pair<int, Variant> linhaDet[] = {
        {22, "P2"}, {25, "Parafuso"}, {26, "1234,5"}, {27, "0,1"}, {30, "12,5"}, {31, 6.0},
        {32, "UN"}, {33, 3.0},        {37, 2.5},      {38, 102.5},  {29, ""},
    };
    for (const auto &[campo, valor] : linhaDet)
        EXPECT_EQ(det(2, campo), valor) << "DET " << campo;
    // A reference that matches nothing is handed on as it stands behind the mark "§§_", so the
    // caller can still show it.
    EXPECT_EQ(det(3, 22), Variant("§§_XPTO"));
    // Known by its EAN, gone from the products: the translated code is marked.
    EXPECT_EQ(det(4, 22), Variant("§§_P9"));
    EXPECT_EQ(det(5, 22), Variant("§§_"));
    // A blank quantity is the text "0", not an empty one.
    EXPECT_EQ(det(5, 26), Variant("0"));
}

// The date shown from columns 318-329: calendar dates, a leap day, a year
// of two digits widened, no date at all, a short or blank column.
TEST_F(LeitorFicheiros, TheShownDateOfALineInEveryForm)
{
    // Blanks around the date are trimmed before it is cut into year, month and day. "2024123" thus
    // leaves a day of one digit, 3 December. Year 0024 is widened to 2024 while 0100 stays as it
    // is. 29 February passes in 2024 but not in 2023, and whatever is no date gives an empty text.
    const std::pair<const char *, const char *> casos[] = {
        {"202412310000", "31-12-2024"}, {"20240229", "29-02-2024"}, {"20230229", ""},
        {"20241301", ""},               {"00240101", "01-01-2024"}, {"01000101", "01-01-0100"},
        {"2024123", "03-12-2024"},      {"2024ab31", ""},           {"", ""},
        {"  20240307  ", "07-03-2024"},
    };
    for (const auto &[colunas, esperado] : casos) {
        const QString l = linha("DET", {{318, QString::fromLatin1(colunas)}});
        const Variant lido =
            edi().Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("DET"), 40, l);
        EXPECT_EQ(lido, Variant(QString::fromLatin1(esperado))) << colunas;
    }
}

TEST_F(LeitorFicheiros, SplittingByEveryLineEnd)
{
    struct Caso {
        const char *nome;
        QString texto;
        QStringList linhas;
    };
    const QString pilcrow(QChar(0x00B6));
    // CR, LF, the pair and the pilcrow each end a line. Lines of only blanks or tabs are dropped
    // and leave no gap, yet the leading blanks of "  DET 2" are kept, since fields are found by
    // column. A last line without an end still counts.
    const Caso casos[] = {
        {"CR LF", "CAB 1\r\nDET 2\r\n", {"CAB 1", "DET 2"}},
        {"LF, CR e ¶", "CAB 1\nDET 2\rDET 3" + pilcrow + "TOT 4\n", {"CAB 1", "DET 2", "DET 3", "TOT 4"}},
        {"linhas em branco", "\r\n   \r\nCAB 1\r\n\t\r\n\r\n  DET 2\n", {"CAB 1", "  DET 2"}},
        {"sem fim de linha", "CAB 1\r\nTOT 9", {"CAB 1", "TOT 9"}},
        {"vazio", "", {}},
    };
    for (const Caso &c : casos) {
        // Starts with old content to show that the list is replaced, not added to.
        QStringList linhas{"antes"};
        edi().Separa_Ficheiro_em_Linhas(c.texto, linhas);
        // The size is fixed whatever the file holds: 2000 places for lines plus the unused index
        // 0. Callers must therefore look for the first empty entry, not at the size, to find the
        // end.
        ASSERT_EQ(linhas.size(), 2001) << c.nome;
        EXPECT_EQ(linhas.at(0), QString()) << c.nome;
        EXPECT_EQ(linhas.mid(1, c.linhas.size()), c.linhas) << c.nome;
        EXPECT_EQ(linhas.value(c.linhas.size() + 1), QString()) << c.nome;
        EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
    }
}

TEST_F(LeitorFicheiros, TwoThousandLinesAreTakenAndOneMoreRefusesTheFileWhole)
{
    QString texto;
    // Exactly the limit: the last line lands at index 2000, the last place there is.
    for (int i = 1; i <= 2000; ++i)
        texto += QStringLiteral("DET %1\n").arg(i);
    QStringList linhas;
    edi().Separa_Ficheiro_em_Linhas(texto, linhas);
    EXPECT_EQ(linhas.value(2000), QStringLiteral("DET 2000"));

    QString titulo;
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    edi().Separa_Ficheiro_em_Linhas(texto + QStringLiteral("TOT"), linhas);
    EXPECT_EQ(titulo, QStringLiteral("Separação do Ficheiro em Linhas"));
    EXPECT_EQ(linhas.size(), 2001);
    // All entries are empty, including those filled by the call before: a file that is too long is
    // not cut to its first 2000 lines, and nothing from the earlier one is left over.
    EXPECT_EQ(linhas.count(QString()), 2001);
    EXPECT_EQ(forms::mousePointer(), forms::MousePointer::Default);
}

TEST_F(LeitorFicheiros, AFileThatIsNoTextOrCannotBeReadGivesNothingAndSaysSo)
{
    // The length is given because the constructor would otherwise stop at the zero byte, which is
    // what makes this file count as no text.
    const QString binario = writeTempFile(QStringLiteral("binario.txt"), QByteArray("CAB\0DET", 7));
    for (const QString &caminho : {binario, tempFile(QStringLiteral("falta.txt"))}) {
        // A binary file and a missing one give the same message, and the empty optional tells the
        // caller apart from a file that was read.
        prompts().expectMessage(QStringLiteral("O ficheiro EDI ") + caminho
                                    + QStringLiteral(" não pode ser lido ou não é um ficheiro de texto."),
                                forms::vbOK);
        EXPECT_FALSE(edi::leFicheiroRecebido(caminho).has_value());
    }
    // One character per byte: 0xE7 0x80 0xB6 are "ç€¶".
    const QString texto = writeTempFile(QStringLiteral("texto.txt"), QByteArray("\xE7\x80\xB6"));
    EXPECT_EQ(edi::leFicheiroRecebido(texto), std::optional<QString>(QStringLiteral("ç€¶")));
}

TEST_F(LeitorFicheiros, TheVatCodeOfAProductOrOfTheVatTable)
{
    // For purchases at 23 there are three codes that differ only in the service and freight flags,
    // so the result shows which flags were used for the search.
    exec(QStringLiteral("insert into TabIva (Codigo, Taxa, CompraVenda, IvaServicos, IvaPortes) values "
                        "('V1', 23, 'V', 0, 0), ('C1', 23, 'C', 0, 0), ('C2', 23, 'C', 1, 0), ('C3', 23, 'C', 0, 1), "
                        "('C4', 6, 'C', 0, 0)"));
    // S1 is a service with codes and rates of its own; T1 is freight without them. Flags left NULL
    // count as 0.
    exec(QStringLiteral("insert into Produtos (Codigo, IvaTabCompra, IvaTaxaCompra, IvaTabVenda, IvaTaxaVenda, "
                        "servico, portes) values ('S1', 'PC', 13, 'PV', 23, '1', NULL), ('T1', NULL, NULL, NULL, NULL, "
                        "NULL, '1')"));
    // The side may be a letter or a word in either case: "compra", "C" and "c" all select
    // purchases.
    const auto iva = [&](const char *lado, const char *produto, int taxa) {
        return edi().Anexar_TabIva_str(QLatin1String(lado), QLatin1String(produto), Currency::fromInt(taxa));
    };
    EXPECT_EQ(iva("V", "S1", 23), Variant("PV"));  // the product's own code of that rate
    EXPECT_EQ(iva("compra", "S1", 13), Variant("PC"));
    // S1's own purchase code is for 13, so at 23 it is passed over and the table is searched with
    // the service flag set, which finds C2 and not C1.
    EXPECT_EQ(iva("C", "S1", 23), Variant("C2"));  // another rate: the service's code
    EXPECT_EQ(iva("c", "T1", 23), Variant("C3"));  // freight
    EXPECT_EQ(iva("C", "P1", 6), Variant("C4"));   // no flags: both 0
    // An unknown product is treated as one without flags and still gets a code from the table.
    EXPECT_EQ(iva("C", "NAOHA", 23), Variant("C1"));
    // The only sales row has the rate 23, so at 6 nothing fits and the result is an empty text.
    EXPECT_EQ(iva("V", "NAOHA", 6), Variant(""));
}

} // namespace
} // namespace wd::test
