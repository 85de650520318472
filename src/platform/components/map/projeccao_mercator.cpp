/*
 * Converts between degrees and world pixels, x growing eastwards from longitude -180 and y
 * southwards from the northern limit.
 */
#include "platform/components/map/projeccao_mercator.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace wd::components {

double tamanhoMundo(int z) { return 256.0 * std::ldexp(1.0, z); }

QPointF mundoDePosicao(double lat, double lng, int z)
{
    const double tamanho = tamanhoMundo(z);
    // At the poles tan and 1/cos blow up; the clamp keeps y finite.
    const double phi = qDegreesToRadians(std::clamp(lat, -LatitudeLimiteMercator, LatitudeLimiteMercator));
    // Longitude 0 at zoom 0: 180 / 360 * 256 = 128.
    const double x = (lng + 180.0) / 360.0 * tamanho;
    const double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * tamanho;
    return {x, y};
}

void posicaoDeMundo(const QPointF &ponto, int z, double &lat, double &lng)
{
    const double tamanho = tamanhoMundo(z);
    lng = ponto.x() / tamanho * 360.0 - 180.0;
    const double n = M_PI - 2.0 * M_PI * ponto.y() / tamanho;
    lat = qRadiansToDegrees(std::atan(std::sinh(n)));
}

} // namespace wd::components
