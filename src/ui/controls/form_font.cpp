/*
 * Builds a font of one fixed family at a given point size and weight.
 */
#include "ui/controls/form_font.h"

namespace wd::ui {

QFont letraMsSansSerif(qreal pontos, bool negrito)
{
    QFont letra(QStringLiteral("MS Sans Serif"));
    letra.setPointSizeF(pontos);
    letra.setBold(negrito);
    return letra;
}

} // namespace wd::ui
