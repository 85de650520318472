#include "rules/ravo/ravo.h"

#include "core/errors/error_reporter.h"
#include "platform/app_info.h"
#include "platform/forms/chart_control.h"
#include "platform/forms/constants.h"
#include "platform/forms/form.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/rt_error.h"
#include "platform/settings/settings_store.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>

#include <array>
#include <cmath>

namespace wd {

namespace ravo_pictures_charts {

// How many types the chart's cycle runs through, and the 2D cycle.
constexpr int kTiposGrafico = 16;
constexpr std::array<int, 4> kCiclo2d{forms::ChartControl::Bar2d, forms::ChartControl::Line2d,
                                      forms::ChartControl::Combination2d, forms::ChartControl::Pie2d};

// A picture without a resolution of its own counts as 96 dots per inch.
double pontosPorMetro(int dpm)
{
    return dpm > 0 ? double(dpm) : 96.0 / 0.0254;
}

// The picture's side in hundredths of a millimetre.
double centesimosDeMm(int pixels, int dpm)
{
    return double(pixels) / pontosPorMetro(dpm) * 100000.0;
}

QString nomeDoForm(const QWidget &w)
{
    for (const QWidget *p = w.parentWidget(); p; p = p->parentWidget())
        if (const auto *form = qobject_cast<const forms::Form *>(p))
            return form->formName();
    return w.window()->objectName();
}

} // namespace ravo_pictures_charts

Variant Ravo::Imagem_Ajustrar(QLabel &ImgImagemm, long lngAltura_Max, long lngLargura_Max, long lngCentrar_Left,
                              long lngCentrar_Top)
{
    const forms::MousePointer antes = forms::mousePointer();
    const QRect geometriaAntes = ImgImagemm.geometry();
    const bool visivelAntes = !ImgImagemm.isHidden();
    try {
        // The picture's natural size, then stretched to the control's.
        ImgImagemm.setScaledContents(false);
        const QPixmap imagem = ImgImagemm.pixmap();
        if (imagem.isNull())
            throw RtError(481, QStringLiteral("A imagem não é válida."));
        double largura = imagem.width();
        double altura = imagem.height();
        ImgImagemm.setScaledContents(true);
        // Steps of 0.2, then one back up and steps of 0.01.
        for (const Currency passo : {*Currency::parse(QStringLiteral("0.2")), *Currency::parse(QStringLiteral("0.01"))}) {
            forms::setMousePointer(forms::MousePointer::Hourglass);
            ImgImagemm.setVisible(false);
            const double p = passo.toDouble();
            do {
                largura -= p * largura;
                altura -= p * altura;
            } while (largura > double(lngLargura_Max) || altura > double(lngAltura_Max));
            if (passo == *Currency::parse(QStringLiteral("0.2"))) {
                largura += p * largura;
                altura += p * altura;
            }
        }
        ImgImagemm.resize(int(std::lround(largura)), int(std::lround(altura)));
        ImgImagemm.setVisible(true);
        QPoint posicao = ImgImagemm.pos();
        if (lngCentrar_Left > 0)
            posicao.setX(int(std::lround(double(lngLargura_Max) / 2 - largura / 2 + double(lngCentrar_Left))));
        if (lngCentrar_Top > 0)
            posicao.setY(int(std::lround(double(lngAltura_Max) / 2 - altura / 2 + double(lngCentrar_Top))));
        ImgImagemm.move(posicao);
        forms::setMousePointer(antes);
    } catch (const std::exception &e) {
        forms::setMousePointer(antes);
        ImgImagemm.setGeometry(geometriaAntes);
        ImgImagemm.setVisible(visivelAntes);
        forms::msgBox(errorDescription(e), forms::vbOKOnly);
    }
    return {};
}

long Ravo::Imagem_Largura(const QImage &ImgImagemm)
{
    using namespace ravo_pictures_charts;
    if (ImgImagemm.isNull())
        return 0;
    return std::lround(centesimosDeMm(ImgImagemm.width(), ImgImagemm.dotsPerMeterX()) * 0.01);
}

long Ravo::Imagem_Altura(const QImage &ImgImagemm)
{
    using namespace ravo_pictures_charts;
    if (ImgImagemm.isNull())
        return 0;
    return std::lround(centesimosDeMm(ImgImagemm.height(), ImgImagemm.dotsPerMeterY()) * 0.01);
}

Variant Ravo::Grafico_MudaTipo(forms::ChartControl &chkGraficco)
{
    using namespace ravo_pictures_charts;
    // A type the chart refuses is passed over; a chart that takes none keeps
    // its type after one whole turn.
    int tipo = chkGraficco.chartType();
    for (int passo = 0; passo < kTiposGrafico; ++passo) {
        tipo = tipo + 1 >= kTiposGrafico ? 0 : tipo + 1;
        chkGraficco.setChartType(tipo);
        if (chkGraficco.chartType() == tipo)
            break;
    }
    return {};
}

Variant Ravo::GraficoSeries_MudaTipo(forms::ChartControl &chkGraficco)
{
    using namespace ravo_pictures_charts;
    const int tipo = chkGraficco.chartType();
    for (std::size_t i = 0; i < kCiclo2d.size(); ++i)
        if (kCiclo2d[i] == tipo) {
            chkGraficco.setChartType(kCiclo2d[(i + 1) % kCiclo2d.size()]);
            return {};
        }
    chkGraficco.setChartType(tipo);
    return {};
}

Variant Ravo::AlterarCaptions(QAbstractButton &cmdBotao, int intBotaoRato)
{
    using namespace ravo_pictures_charts;
    if (intBotaoRato != 2)
        return {};
    const QString nome = forms::inputBox(QStringLiteral("Nome do Botão seleccionado"), QStringLiteral("Alteração de Nomes"),
                                         cmdBotao.text());
    if (nome.trimmed().isEmpty())
        return {};
    cmdBotao.setText(nome);
    settings::saveSetting(appName(), nomeDoForm(cmdBotao), cmdBotao.objectName(), nome);
    return {};
}

} // namespace wd
