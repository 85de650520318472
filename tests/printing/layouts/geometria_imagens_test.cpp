#include "layout_fixture.h"

#include <QBuffer>
#include <QImage>

using namespace wd;
using namespace wd::test;

namespace {

// Where pictures and barcodes land: the top-left corner at (x, y) in the
// header, a barcode of lines A 3 mm above its line, a picture without a box
// at its natural size.
class GeometriaImagensTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        documento(2);
        layout(QStringLiteral("GI"));
        campo(QStringLiteral("GI"), 1, 1, 10, 0, QStringLiteral("MovProduto.Codigo"), 25);
    }
    // A picture of 120 × 60 dots at 96 dots per inch: 31.75 × 15.875 mm.
    static QString png()
    {
        QImage imagem(120, 60, QImage::Format_RGB32);
        imagem.fill(Qt::darkBlue);
        imagem.setDotsPerMeterX(3780);
        imagem.setDotsPerMeterY(3780);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        imagem.save(&buffer, "PNG");
        return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
    }
    void imagem(int posdoc, int x, int y, double comprimento, const QString &altura)
    {
        campo(QStringLiteral("GI"), posdoc, 4, x, y, QString(), comprimento, 0, QStringLiteral("Altura=") + altura);
        exec(QStringLiteral("update PCampos set Imagem=%1 where ID=(select max(ID) from PCampos)").arg(png()));
    }
    // The pictures of a page whose left edge is at x mm, top to bottom.
    static std::vector<QRectF> figurasEm(const print::Page &pg, double x)
    {
        std::vector<QRectF> found;
        for (const print::Item *i : itemsOf(pg, print::ItemKind::Picture)) {
            const QRectF r = deviceBox(*i);
            if (std::abs(r.left() - x) < 0.05)
                found.push_back(r);
        }
        std::sort(found.begin(), found.end(), [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
        return found;
    }
};

TEST_F(GeometriaImagensTest, APictureWithoutAHeightIsDrawnAtItsNaturalSize)
{
    imagem(0, 20, 50, 30, QStringLiteral("0"));
    imagem(0, 80, 50, 30, QStringLiteral("NULL"));
    // With both sizes the picture keeps its proportions inside the box.
    imagem(0, 140, 50, 30, QStringLiteral("20"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("GI"));
    ASSERT_EQ(paginas.size(), 1u);
    const print::Page &pg = paginas.front();
    for (double x : {20.0, 80.0}) {
        SCOPED_TRACE(x);
        const std::vector<QRectF> figuras = figurasEm(pg, x);
        ASSERT_EQ(figuras.size(), 1u) << dump(pg);
        EXPECT_NEAR(figuras[0].top(), 50, 0.05);
        EXPECT_NEAR(figuras[0].width(), 31.75, 0.05);
        EXPECT_NEAR(figuras[0].height(), 15.875, 0.05);
    }
    const auto caixa = itemsOf(pg, print::ItemKind::Picture);
    const auto naCaixa = std::find_if(caixa.begin(), caixa.end(), [](const print::Item *i) {
        return std::abs(deviceRun(*i).left() - 140) < 0.05;
    });
    ASSERT_NE(naCaixa, caixa.end()) << dump(pg);
    EXPECT_NEAR(deviceRun(**naCaixa).width(), 30, 0.05);
    EXPECT_NEAR(deviceRun(**naCaixa).height(), 20, 0.05);
    EXPECT_NEAR(deviceBox(**naCaixa).width(), 30, 0.05);
    EXPECT_NEAR(deviceBox(**naCaixa).height(), 15, 0.05);
    EXPECT_NEAR(deviceBox(**naCaixa).top(), 52.5, 0.05);
}

TEST_F(GeometriaImagensTest, ABarcodeOfLinesAIsDrawnThreeMillimetresAboveItsLine)
{
    const QString barras = QStringLiteral("'[#]' + MovProduto.Codigo");
    campo(QStringLiteral("GI"), 1, 1, 150, 0, barras, 30);
    // The same barcode in the header sits at its own y.
    campo(QStringLiteral("GI"), 0, 1, 100, 60, QStringLiteral("'[#]' + MovCliente.Codigo"), 30);
    // A picture of lines A sits on the line position itself.
    imagem(1, 60, 0, 0, QStringLiteral("NULL"));
    const std::vector<print::Page> paginas = paginasNoEcran(QStringLiteral("GI"));
    ASSERT_EQ(paginas.size(), 1u);
    const print::Page &pg = paginas.front();
    const std::vector<QRectF> linhas = figurasEm(pg, 150);
    ASSERT_EQ(linhas.size(), 2u) << dump(pg);
    // Rows at 100 and 105.
    EXPECT_NEAR(linhas[0].top(), 97, 0.05);
    EXPECT_NEAR(linhas[1].top(), 102, 0.05);
    EXPECT_GT(linhas[0].width(), 0);
    EXPECT_GT(linhas[0].height(), 0);
    const std::vector<QRectF> cabecalho = figurasEm(pg, 100);
    ASSERT_EQ(cabecalho.size(), 1u) << dump(pg);
    EXPECT_NEAR(cabecalho[0].top(), 60, 0.05);
    const std::vector<QRectF> fotos = figurasEm(pg, 60);
    ASSERT_EQ(fotos.size(), 2u) << dump(pg);
    EXPECT_NEAR(fotos[0].top(), 100, 0.05);
    EXPECT_NEAR(fotos[1].top(), 105, 0.05);
    // The row's texts have their bottom edge on the line.
    const print::Item *codigo = findText(pg, QStringLiteral("P001"));
    ASSERT_NE(codigo, nullptr);
    EXPECT_NEAR(deviceRun(*codigo).bottom(), 100, 0.05);
}

} // namespace
