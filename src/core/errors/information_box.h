#pragma once

#include <QString>

#include <functional>

namespace wd {

// What the information box is asked to show: the message (carriage returns
// break its lines), "E" left, "C" centred or "D" right, the caption, the font
// and whether the first focus stays off the OK button.
struct InformationRequest {
    QString strMensagem;
    QString strAlinhamentoTexto_E_C_D = QStringLiteral("C");
    QString strCaptionForm;
    QString strFonte = QStringLiteral("MS Sans Serif");
    bool blnCursorNo_cmdFocus = false;
    int intTamanhoFonte = 10;
    bool blnFonteBold = false;
};

// The services below the forms show their messages through here. The forms
// layer installs its information box at start-up; until then a plain
// information message of the prompt service stands in. Returns when the user
// has closed the box; its own display failures are ignored.
using InformationBox = std::function<void(const InformationRequest &request)>;
void setInformationBox(InformationBox box); // empty: the plain message again
void showInformation(const InformationRequest &request);

} // namespace wd
