#pragma once

#include <QtGlobal>

namespace wd::forms {
class ProgressBar;
class StatusBar;
} // namespace wd::forms

namespace wd::printing {

// Resets a transfer window's progress between transfers: the bar's minimum,
// then its maximum, its value 0, and the status bar's second panel emptied.
// Errors (a minimum not below the maximum) go to the caller.
void Actualiza_Progresso(forms::ProgressBar &progressBar, forms::StatusBar &statusBar, qint32 minimum,
                         qint32 maximum);

} // namespace wd::printing
