// EAN codes and partners' product codes to the company's codes and back,
// and the XML document kind of a movement type.

#include "edi_fixture.h"

#include "ui/dialogs/msg_informa.h"

#include <functional>

#include <gtest/gtest.h>

namespace wd::test {
namespace {

// Rows chosen so that a near miss gives a different answer from the right one: EANs listed with
// and without a closing ";", codes holding SQL pattern characters, coordinates that are NULL,
// zero, negative and valid, and one partner code that means two products.
class MapeamentoCodigos : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // C6 comes before C3: an unescaped pattern "77'%" would find it first.
        exec(QStringLiteral(
            "insert into EDI_Clientes (Cliente, Cliente_EAN, Cliente_EAN_Outros, CoordenadaIDCliente) values "
            "('C1', '5600000000011', '5600000000099; 560000000077 ;5600000000105', NULL),"
            "('C2', '5600000000028', '1234567890123;', 0),"
            "('C4', '', NULL, NULL),"
            "('C5', '5600000000035', NULL, 11),"
            "('C6', '5600000000042', '77''ABC;', -3),"
            "('C3', '5600000000059', '77''%;', NULL),"
            "('C7', '5600000000066', '88[1]_;', NULL)"));
        exec(QStringLiteral("insert into EDI_Fornece (Fornece, Fornece_EAN) values ('F1', '5600000000500')"));
        // The second row has an EAN but no product code; the test of NULL codes looks it up.
        exec(QStringLiteral("insert into EDI_Produtos (Produto, Produto_EAN) values ('P1', '5601234567890'), "
                            "(NULL, '5609999999999')"));
        // The same outside code means P1 for customer C1 and P2 for supplier F1, so a lookup that
        // ignored the partner or its kind would be noticed.
        exec(QStringLiteral("insert into EDI_ProdutosCliFor (Produto, ProdutoEquivalente, CliFor, Terceiro) values "
                            "('P1', 'EXT-1', 'C', 'C1'), ('P2', 'EXT-1', 'F', 'F1')"));
        // The blank and the tail in ' 381xx' check that the code is recognised by its three digits
        // once the blank is skipped.
        exec(QStringLiteral("insert into TabTipoMov (Codigo, CodigoEDI) values ('FAC', '380'), ('NCR', ' 381xx'), "
                            "('NDB', '383'), ('XXX', '999'), ('NUL', NULL)"));
    }
};

TEST_F(MapeamentoCodigos, EveryTranslationByOneTableOfCases)
{
    // Held by reference in the cases below, whose calls run later, in the loop.
    auto &e = edi();
    // The header line of a received order with C2's EAN at column 11.
    const QString linha = QStringLiteral("CAB       5600000000028       resto");
    // The call is stored, not its result, so each translation runs inside its own check and a
    // failure carries the case's name.
    struct Caso {
        const char *nome;
        std::function<QString()> chamada;
        QString esperado;
    };
    // An entry of the other EANs counts when it matches whole and is closed by ";": "560000000077"
    // is found despite the blanks around it, but C1's last entry and the tail "4567890123" are
    // not. In the coordinate case, C5 has the one positive coordinate, 11; the EAN read there in
    // the header line is C2's, so C2 is the answer. A line too short for it gives nothing. A blank
    // EAN finds nobody, although C4's is empty. Equivalencias_Produtos_str accepts "CLI" for "C"
    // but does not trim the product, and Produto_to_ProdutoGestao_str does the reverse.
    const Caso casos[] = {
        {"EAN exacto", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", " 5600000000011 ", {}); }, "C1"},
        {"minuscula", [&] { return e.CodigoEAN_to_CodigoGestao_str("cliente", "5600000000011", {}); }, "C1"},
        {"outros com ;", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "560000000077", {}); }, "C1"},
        {"outros primeiro", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "5600000000099", {}); }, "C1"},
        {"outros sem ;", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "5600000000105", {}); }, ""},
        {"outros cauda", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "4567890123", {}); }, ""},
        {"outros ' e %", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "77'%", {}); }, "C3"},
        {"outros ' e A", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "77'ABC", {}); }, "C6"},
        // "[" and "_" stand for themselves, not for a set or any character.
        {"outros [ e _", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "88[1]_", {}); }, "C7"},
        {"coordenada", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "9999", linha); }, "C2"},
        {"coordenada fora", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "9999", "CAB"); }, ""},
        {"EAN em branco", [&] { return e.CodigoEAN_to_CodigoGestao_str("C", "  ", {}); }, ""},
        {"fornecedor", [&] { return e.CodigoEAN_to_CodigoGestao_str("F", "5600000000500", {}); }, "F1"},
        {"PRO", [&] { return e.CodigoEAN_to_CodigoGestao_str("PRO", "5601234567890", {}); }, "P1"},
        {"p", [&] { return e.CodigoEAN_to_CodigoGestao_str("p", "5601234567890", {}); }, "P1"},
        {"outro tipo", [&] { return e.CodigoEAN_to_CodigoGestao_str("X", "5600000000011", {}); }, ""},
        {"gestao C", [&] { return e.CodigoGestao_to_CodigoEAN_str("C", " C1 "); }, "5600000000011"},
        {"gestao F", [&] { return e.CodigoGestao_to_CodigoEAN_str("f", "F1"); }, "5600000000500"},
        {"gestao PRO", [&] { return e.CodigoGestao_to_CodigoEAN_str("PRO", "P1"); }, "5601234567890"},
        {"gestao EAN vazio", [&] { return e.CodigoGestao_to_CodigoEAN_str("C", "C4"); }, ""},
        {"gestao sem linha", [&] { return e.CodigoGestao_to_CodigoEAN_str("C", "C9"); }, ""},
        {"parceiro C", [&] { return e.Produto_to_ProdutoGestao_str("C", "C1", " EXT-1 "); }, "P1"},
        {"parceiro F", [&] { return e.Produto_to_ProdutoGestao_str("F", "F1", "EXT-1"); }, "P2"},
        {"parceiro CLI", [&] { return e.Produto_to_ProdutoGestao_str("CLI", "C1", "EXT-1"); }, ""},
        {"equivalencia CLI", [&] { return e.Equivalencias_Produtos_str("CLI", "C1", "EXT-1"); }, "P1"},
        {"equivalencia por aparar", [&] { return e.Equivalencias_Produtos_str("C", "C1", " EXT-1"); }, ""},
        // Not upper-cased, but the database compares without regard to case.
        {"equivalencia c", [&] { return e.Equivalencias_Produtos_str("c", "C1", "EXT-1"); }, "P1"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.chamada(), c.esperado) << c.nome;
}

TEST_F(MapeamentoCodigos, TheXmlDocumentKindOfAMovementType)
{
    // An unknown code (XXX), a NULL one (NUL) and a movement type without a row (ZZZ) all end in
    // the same fallback, with no error.
    const std::pair<const char *, const char *> casos[] = {{"FAC", "invoice"},       {"NCR", "creditNote"},
                                                           {"NDB", "debitNote"},     {"XXX", "DESCONHECIDO"},
                                                           {"NUL", "DESCONHECIDO"},  {"ZZZ", "DESCONHECIDO"}};
    for (const auto &[tipo, esperado] : casos)
        EXPECT_EQ(edi().TipoDocumento_XML_V2(gConnEmpresa(), QLatin1String(tipo)), QLatin1String(esperado)) << tipo;
    // Codes 382 and 383 both stand for a debit note, so the answer must stay the same after the
    // change.
    exec(QStringLiteral("update TabTipoMov set CodigoEDI='382' where Codigo='NDB'"));
    EXPECT_EQ(edi().TipoDocumento_XML_V2(gConnEmpresa(), QStringLiteral("NDB")), QStringLiteral("debitNote"));
}

TEST_F(MapeamentoCodigos, ANullCodeIsReportedAndGivesNothingOrReachesTheCaller)
{
    QString titulo;
    // Here the NULL is caught inside the translation: the person sees a message titled with the
    // module and the routine, and the caller gets an empty text, just as for an unknown EAN.
    prompts().expectWindow(QStringLiteral("frmMsgINFORMA"), [&titulo](QWidget &w) {
        titulo = w.windowTitle();
        w.close();
    });
    EXPECT_EQ(edi().CodigoEAN_to_CodigoGestao_str(QStringLiteral("PRO"), QStringLiteral("5609999999999"), {}),
              QString());
    EXPECT_EQ(titulo, QStringLiteral("Passagem do Código EAN para Código Interno -> Código EAN para Código Gestão"));
    exec(QStringLiteral("insert into EDI_ProdutosCliFor (Produto, ProdutoEquivalente, CliFor, Terceiro) values "
                        "(NULL, 'EXT-N', 'C', 'C1')"));
    // This lookup has no handler of its own: the error leaves it, no window is queued, and whoever
    // calls it must be ready to catch.
    EXPECT_THROW(edi().Equivalencias_Produtos_str(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("EXT-N")),
                 RtError);
}

} // namespace
} // namespace wd::test
