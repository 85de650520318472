#include "layout_fixture.h"

using namespace wd;
using namespace wd::test;

namespace {

const QString kCaixaFalha = QStringLiteral("O Documento não deverá estar devidamente configurado.");

// A layout expression the embedded engine cannot run fails the run with the
// failure box, which names the construct. A header query fails before the
// print history is written; lines B fail when the run opens their query.
class ConstrucaoNaoTraduzidaTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(3);
        layoutFactura();
    }
    // The box's lines, the run printing nothing.
    QStringList caixa()
    {
        QString texto;
        prompts().expectMessage(kCaixaFalha, [&](const forms::Prompt &p) {
            texto = p.text;
            return forms::vbOK;
        });
        imprime(QStringLiteral("FA"));
        return texto.split(u'\r');
    }
};

TEST_F(ConstrucaoNaoTraduzidaTest, TheBoxNamesTheConstructAndItsSection)
{
    struct Caso {
        int posdoc;
        const char *fieldid;
        const char *texto;
        const char *seccao;
    };
    const Caso casos[] = {
        {0, "dbo.Calcula(MovCliente.Codigo)",
         "The embedded server does not support user-defined functions (dbo.Calcula).", ""},
        {1, "(select top 50 percent Codigo from MovProduto)", "The embedded server does not support TOP ... PERCENT.", ""},
        {3, "MovCliente.Codigo + dbo.Sufixo()", "The embedded server does not support user-defined functions (dbo.Sufixo).",
         "Linhas B"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fieldid);
        exec(QStringLiteral("delete from PCampos where codigodoc='FA' and (fieldid like '%dbo.%' or fieldid like "
                            "'%percent%')"));
        if (c.posdoc == 3)
            exec(QStringLiteral("update PDocumentos set MainTable2='MovCliente', ligacoes2='' where Codigo='FA'"));
        campo(QStringLiteral("FA"), c.posdoc, 1, 10, 60, QString::fromUtf8(c.fieldid), 50);
        const QStringList linhas = caixa();
        ASSERT_EQ(linhas.size(), 4) << linhas.join(u'|').toStdString();
        EXPECT_EQ(linhas[0], kCaixaFalha);
        EXPECT_EQ(linhas[2], QString::fromUtf8(c.texto));
        EXPECT_EQ(linhas[3], QString::fromUtf8(c.seccao));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from MovHistPrintDoc")),
                  QString::fromLatin1(c.posdoc == 3 ? "1" : "0"));
    }
}

} // namespace
