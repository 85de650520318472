// Fitting pictures, measuring them, cycling chart types and renaming a
// button with the right mouse button.

#include "rules/ravo/ravo.h"

#include "platform/app_info.h"
#include "platform/forms/chart_control.h"
#include "platform/forms/form.h"
#include "platform/settings/settings_store.h"
#include "support/company_session.h"
#include "support/screenshot.h"

#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using wd::forms::ChartControl;
using wd::gRavo;
using wd::Ravo;

class PicturesCharts : public wd::test::CompanySessionTest {};

TEST_F(PicturesCharts, APictureIsFittedInsideItsFrame)
{
    struct Caso {
        const char *nome;
        int largura, altura;      // the picture
        long larguraMax, alturaMax; // the frame
        double factor;
    };
    const Caso casos[] = {
        {"already fits: still ends smaller", 100, 50, 200, 200, 0.8 * 1.2 * 0.99},
        {"twice as wide", 400, 100, 200, 200, 0.0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QLabel imagem;
        QPixmap p(c.largura, c.altura);
        p.fill(Qt::darkCyan);
        imagem.setPixmap(p);
        gRavo().Imagem_Ajustrar(imagem, c.alturaMax, c.larguraMax);
        EXPECT_TRUE(imagem.hasScaledContents());
        EXPECT_FALSE(imagem.isHidden());
        if (c.factor > 0) {
            EXPECT_EQ(imagem.width(), std::lround(c.largura * c.factor));
            EXPECT_EQ(imagem.height(), std::lround(c.altura * c.factor));
        } else {
            EXPECT_LE(imagem.width(), c.larguraMax);
            EXPECT_GT(imagem.width(), c.larguraMax * 0.96);
            EXPECT_NEAR(double(imagem.height()) / imagem.width(), 0.25, 0.01);
        }
    }
    // Centred in the frame, moved by the offsets.
    QLabel imagem;
    QPixmap p(100, 100);
    p.fill(Qt::red);
    imagem.setPixmap(p);
    gRavo().Imagem_Ajustrar(imagem, 200, 300, 10, 20);
    EXPECT_NEAR(imagem.x(), 150 - imagem.width() / 2.0 + 10, 1);
    EXPECT_NEAR(imagem.y(), 100 - imagem.height() / 2.0 + 20, 1);
    // No picture: told, and the label as it was.
    QLabel vazia;
    vazia.setGeometry(5, 6, 70, 80);
    prompts().expectMessage(QStringLiteral("A imagem não é válida."), wd::forms::vbOK);
    gRavo().Imagem_Ajustrar(vazia, 10, 10);
    EXPECT_EQ(vazia.geometry(), QRect(5, 6, 70, 80));
    EXPECT_EQ(prompts().records().size(), 1);
}

TEST_F(PicturesCharts, PicturesAreMeasuredInMillimetres)
{
    QImage imagem(100, 200, QImage::Format_RGB32);
    // 26.4 mm and 26.6 mm wide at 100 dots a centimetre.
    imagem = QImage(264, 266, QImage::Format_RGB32);
    imagem.setDotsPerMeterX(10000);
    imagem.setDotsPerMeterY(10000);
    EXPECT_EQ(Ravo::Imagem_Largura(imagem), 26);
    EXPECT_EQ(Ravo::Imagem_Altura(imagem), 27);
    // No resolution of its own: 96 dots per inch.
    QImage semResolucao(96, 192, QImage::Format_RGB32);
    semResolucao.setDotsPerMeterX(0);
    semResolucao.setDotsPerMeterY(0);
    EXPECT_EQ(Ravo::Imagem_Largura(semResolucao), 25);
    EXPECT_EQ(Ravo::Imagem_Altura(semResolucao), 51);
    EXPECT_EQ(Ravo::Imagem_Largura(QImage()), 0);
}

TEST_F(PicturesCharts, ChartTypesCycleOverWhatTheChartDraws)
{
    ChartControl grafico;
    grafico.setData({{1, 2}, {3, 1}, {2, 4}});
    struct Caso {
        int de;
        int seguinte;
        int serie;
    };
    const Caso casos[] = {
        {ChartControl::Combination2d, ChartControl::Pie2d, ChartControl::Pie2d},
        {ChartControl::Pie2d, ChartControl::Bar2d, ChartControl::Bar2d}, // 15 and 0 refused
        {ChartControl::Bar2d, ChartControl::Line2d, ChartControl::Line2d},
        {ChartControl::Line2d, ChartControl::Area2d, ChartControl::Combination2d},
        {ChartControl::Area2d, ChartControl::Combination2d, ChartControl::Area2d}, // not of the 2D cycle: kept
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.de);
        grafico.setChartType(c.de);
        ASSERT_EQ(grafico.chartType(), c.de);
        gRavo().Grafico_MudaTipo(grafico);
        EXPECT_EQ(grafico.chartType(), c.seguinte);
        grafico.setChartType(c.de);
        gRavo().GraficoSeries_MudaTipo(grafico);
        EXPECT_EQ(grafico.chartType(), c.serie);
    }
    // A type it cannot draw is refused: the type reads back unchanged.
    grafico.setChartType(ChartControl::Bar2d);
    grafico.setChartType(2);
    EXPECT_EQ(grafico.chartType(), ChartControl::Bar2d);
    grafico.resize(360, 240);
    grafico.setChartType(ChartControl::Combination2d);
    wd::test::saveScreenshot(grafico, QStringLiteral("rules_chart_combination"));
}

TEST_F(PicturesCharts, ARightClickRenamesTheButton)
{
    wd::forms::Form form(QStringLiteral("frmBotoes"));
    auto *box = new QVBoxLayout(&form);
    auto *botao = new QPushButton(QStringLiteral("Gravar"), &form);
    botao->setObjectName(QStringLiteral("cmdGravar"));
    box->addWidget(botao);
    // The form's own handler of the button's mouse up.
    struct Rato : QObject {
        QPushButton *b;
        explicit Rato(QPushButton *botao) : b(botao) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonRelease) {
                const auto *m = static_cast<QMouseEvent *>(e);
                gRavo().AlterarCaptions(*b, m->button() == Qt::RightButton ? 2 : 1);
            }
            return false;
        }
    } rato(botao);
    botao->installEventFilter(&rato);
    form.show();
    const auto limpa = qScopeGuard(
        [] { wd::settings::deleteSetting(wd::appName(), QStringLiteral("frmBotoes"), QStringLiteral("cmdGravar")); });

    // The left button asks nothing.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(prompts().records().isEmpty());

    struct Caso {
        const char *nome;
        const char *escrito; // nullptr: Cancelar
        const char *caption;
    };
    const Caso casos[] = {
        {"renamed", "Guardar Tudo", "Guardar Tudo"},
        {"blank changes nothing", "   ", "Guardar Tudo"},
        {"cancel changes nothing", nullptr, "Guardar Tudo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prompts().clear();
        auto proposto = std::make_shared<QString>();
        prompts().expectWindow(QStringLiteral("InputBox"), [c, proposto](QWidget &w) {
            auto &dialogo = static_cast<QInputDialog &>(w);
            *proposto = dialogo.textValue();
            EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Alteração de Nomes"));
            EXPECT_EQ(dialogo.labelText(), QStringLiteral("Nome do Botão seleccionado"));
            if (QLatin1String(c.nome) == QLatin1String("renamed"))
                wd::test::saveScreenshot(w, QStringLiteral("rules_alterar_captions"));
            if (!c.escrito) {
                dialogo.reject();
                return;
            }
            auto *linha = dialogo.findChild<QLineEdit *>();
            linha->selectAll();
            QTest::keyClicks(linha, QString::fromLatin1(c.escrito));
            QTest::keyClick(linha, Qt::Key_Return);
        });
        QTest::mouseClick(botao, Qt::RightButton);
        EXPECT_EQ(prompts().records().size(), 1);
        EXPECT_EQ(botao->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(wd::settings::getSetting(wd::appName(), QStringLiteral("frmBotoes"), QStringLiteral("cmdGravar")),
                  QStringLiteral("Guardar Tudo"));
        const QString esperado = QLatin1String(c.nome) == QLatin1String("renamed") ? QStringLiteral("Gravar")
                                                                                   : QStringLiteral("Guardar Tudo");
        EXPECT_EQ(*proposto, esperado);
    }
}

} // namespace
