#pragma once

#include "platform/forms/form.h"

class QGroupBox;
class QLabel;

namespace wd::forms { class ProgressBar; }

namespace wd::ui {

// The small modeless progress window of long pieces of work. The bar's range
// is kept until ShowForm; callers also write the frame's caption, the label,
// the bar itself, the window's caption and visibility directly.
class frmProcessando : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmProcessando";
    frmProcessando();

    void pgMax(qint32 vNewValue) { m_max = vNewValue; }
    void pgMin(qint32 vNewValue) { m_min = vNewValue; }
    // A value the bar refuses is ignored.
    void SetValor(qint32 Valor);
    // Max then Min from the kept values (a range the bar refuses raises
    // RtError 380), then shows modeless and repaints at once.
    void ShowForm();
    void UnloadForm() { unload(); }
    void Refresh() { repaint(); }
    void ZOrder(int position = 0) { setZOrder(position); }

    QGroupBox *Frame1() const { return m_frame; }
    QLabel *Label1() const { return m_label; }
    wd::forms::ProgressBar *pgBar() const { return m_bar; }

protected:
    void onLoad() override;

private:
    QGroupBox *m_frame;
    QLabel *m_label;
    wd::forms::ProgressBar *m_bar;
    qint32 m_max = 0;
    qint32 m_min = 0;
};

} // namespace wd::ui
