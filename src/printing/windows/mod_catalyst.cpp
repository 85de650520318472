#include "printing/windows/mod_catalyst.h"

#include "platform/forms/progress_bar.h"
#include "platform/forms/status_bar.h"

namespace wd::printing {

void Actualiza_Progresso(forms::ProgressBar &progressBar, forms::StatusBar &statusBar, qint32 minimum,
                         qint32 maximum)
{
    progressBar.setMin(static_cast<float>(minimum));
    progressBar.setMax(static_cast<float>(maximum));
    progressBar.setValue(0);
    statusBar.setPanelText(2, QString());
}

} // namespace wd::printing
