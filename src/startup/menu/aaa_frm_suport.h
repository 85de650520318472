#pragma once

// The pictures the toolbars and layouts take, in a form never shown:
// 21 toolbar pictures of 16 x 16, picAnulado ("DOCUMENTO ANULADO") and
// the image box imgImagem.

#include "platform/forms/form.h"

#include <QPixmap>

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

    static QStringList nomesBotoes();
    // The transparent 474 x 418 stamp of a cancelled document.
    static QPixmap desenhaAnulado();

private:
    QLabel *m_imgImagem = nullptr;
};

} // namespace wd::startup
