/*
 * Keeps the one replaceable map opener of the process and reads coordinates typed as text;
 * abreMapaPolo answers False while no opener is installed.
 */
#include "service/poles/mapa_polo.h"

#include <utility>

namespace wd::service {

namespace {
AbreMapaPolo &abridor()
{
    static AbreMapaPolo abre;
    return abre;
}
} // namespace

AbreMapaPolo defineAbreMapaPolo(AbreMapaPolo abre)
{
    return std::exchange(abridor(), std::move(abre));
}

bool abreMapaPolo(const PedidoMapaPolo &pedido, QWidget &dono)
{
    return abridor() ? abridor()(pedido, dono) : false;
}

double valorInicial(const QString &texto)
{
    const QString t = texto.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    bool ponto = false;
    bool digitos = false;
    for (; i < t.size(); ++i) {
        // isDigit also accepts digits of other scripts, so the range check lets only ASCII ones
        // through. "-8.61 W" gives -8.61, "1.2.3" stops at the second point and gives 1.2.
        if (t[i].isDigit() && t[i].unicode() < 128) {
            digitos = true;
        } else if (t[i] == QLatin1Char('.') && !ponto) {
            ponto = true;
        } else {
            break;
        }
    }
    if (!digitos)
        return 0;
    return t.left(i).toDouble();
}

} // namespace wd::service
