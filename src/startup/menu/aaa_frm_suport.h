#pragma once

// The pictures the toolbars and layouts take, in a form never shown:
// 21 toolbar pictures of 16 x 16, picAnulado ("DOCUMENTO ANULADO"), the
// image box imgImagem and the barcode control Barras.

#include "platform/barcode/barras.h"
#include "platform/forms/form.h"

#include <QPixmap>
#include <QSizeF>

class QLabel;

namespace wd::startup {

class AAA_frm_Suport : public wd::forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "AAA_frm_Suport";
    AAA_frm_Suport();

    // A picture box by name ("picGravar"); null pixmap when unknown.
    QPixmap picture(const QString &nome) const;
    QLabel *imgImagem() const { return m_imgImagem; }
    barcode::Barras &Barras() { return m_barras; }

    static QStringList nomesBotoes();
    // The transparent 474 x 418 stamp of a cancelled document.
    static QPixmap desenhaAnulado();
    // picAnulado's box, twips (7170 x 6330).
    static QSizeF caixaAnuladoTwips();

private:
    QLabel *m_imgImagem = nullptr;
    barcode::Barras m_barras;
};

// Gives the layout printer this form's stamp, picture holder and barcode
// control; start-up calls it once.
void instalaRecursosLayouts();

} // namespace wd::startup
