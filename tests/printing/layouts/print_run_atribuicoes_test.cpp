// A print stores the document's linked documents before it reads the layout,
// so a header field of the column shows them on the first print.

#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

class PrintRunAtribuicoesTest : public LayoutTest {};

TEST_F(PrintRunAtribuicoesTest, TheLinkedDocumentsAreStoredAndShownOnTheFirstPrint)
{
    documento(2);
    layoutFactura();
    campo(QStringLiteral("FA"), 0, 1, 10, 60, QStringLiteral("MovCliente.Atribuicoes"), 120);
    exec(QStringLiteral("insert into TabTipoMov (Codigo, TipoMovClassifica, CopiaDocumentoOriginal) values "
                        "('REC', 'RC', 0)"));
    exec(QStringLiteral("insert into MovCliente (Tipo, Numero, Ano) values ('REC', '00000003', '2024')"));
    exec(QStringLiteral("insert into Atribui (Tipo0, Num0, Ano0, Tipo1, Num1, Ano1) values "
                        "('REC', '00000003', '2024', 'FAC', '00000015', '2024')"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("FA"));
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_NE(findText(paginas[0], QStringLiteral("REC 2024/00000003")), nullptr) << dump(paginas[0]);
    EXPECT_EQ(valor(QStringLiteral("select Atribuicoes from MovCliente where Tipo='FAC'")),
              QStringLiteral("REC 2024/00000003"));
}

} // namespace
