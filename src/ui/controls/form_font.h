#pragma once

#include <QFont>

namespace wd::ui {

// The suite's forms' letter, "MS Sans Serif" (an alias the program's
// fontconfig set maps), at the size given.
QFont letraMsSansSerif(qreal pontos = 8.25, bool negrito = false);

} // namespace wd::ui
