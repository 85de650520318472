// The window that sends a closed document to the tax authority, looked at
// after a failure, with its buttons.

#include "window_catalogue.h"
#include "window_tour.h"

#include "core/session/session_state.h"
#include "fiscal/sending/frm_enviar_doc_saft.h"
#include "platform/forms/form_registry.h"

#include <QAbstractButton>
#include <QCoreApplication>

WD_WINDOW_CASE(frmEnviarDocSaft_WebService, {"lblResposta_Cod", "lblResposta_Desc"})
{
    using wd::fiscal::frmEnviarDocSaft_WebService;
    tour.mainWindowOfTheAdministrator();
    // A guide that does not exist is refused: the window offers its buttons, left by "&Cancelar o Envio".
    tour.prompts().expectWindow(QString::fromLatin1(frmEnviarDocSaft_WebService::FormName), [&look](QWidget &w) {
        auto *cancelar = static_cast<QAbstractButton *>(w.findChild<QWidget *>(QStringLiteral("cmdCancelar")));
        wd::test::waitUntil([cancelar] { return cancelar->isVisible(); }, 20000);
        look(w);
        cancelar->click();
    });
    qint16 codigo = 0;
    QString texto;
    EXPECT_EQ(wd::forms::global<frmEnviarDocSaft_WebService>().MandaDoc(
                  wd::gConnEmpresa(), QStringLiteral("0000000001"), QStringLiteral("GTX"), QStringLiteral("99999999"),
                  QStringLiteral("2024-05-06"), codigo, texto, true, false, true, QStringLiteral("C"), false),
              0);
}
