#pragma once

#include <QPointF>

namespace wd::components {

// Web-Mercator: a position in pixels of the world at zoom z (256 << z pixels
// across), and back. Latitudes beyond the projection's limit are clamped.
inline constexpr double LatitudeLimiteMercator = 85.05112878;
QPointF mundoDePosicao(double lat, double lng, int z);
void posicaoDeMundo(const QPointF &ponto, int z, double &lat, double &lng);
double tamanhoMundo(int z);

} // namespace wd::components
