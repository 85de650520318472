/*
 * Passes a message request to the box installed in one shared slot, or turns it into a plain
 * message box while the slot is empty.
 */
#include "core/errors/information_box.h"

#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

namespace wd {

namespace information_box_detail {
InformationBox &installed()
{
    static InformationBox box;
    return box;
}
} // namespace information_box_detail

void setInformationBox(InformationBox box)
{
    information_box_detail::installed() = std::move(box);
}

void showInformation(const InformationRequest &request)
{
    try {
        if (const InformationBox &box = information_box_detail::installed()) {
            box(request);
            return;
        }
        QString text = request.strMensagem;
        // The pair goes first; otherwise a CR LF would become two line breaks when the single
        // returns are replaced.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        forms::msgBox(text, forms::vbOKOnly | forms::vbInformation, request.strCaptionForm);
    } catch (...) {
    }
}

} // namespace wd
