// The annulment reason dialog, which the suite's deletion of documents opens.

#include "window_catalogue.h"
#include "window_tour.h"

#include "fiscal/annulment/frm_motivo_eliminacao.h"

#include <QAbstractButton>

WD_WINDOW_CASE(frmMotivoEliminacao, {})
{
    tour.mainWindowOfTheAdministrator();
    // Modal and without a close box: looked at while shown, left by "&Não".
    tour.prompts().expectWindow(QString::fromLatin1(wd::fiscal::frmMotivoEliminacao::FormName), [&look](QWidget &w) {
        look(w);
        w.findChild<QWidget *>(QStringLiteral("cmdNao"))->setFocus();
        static_cast<QAbstractButton *>(w.findChild<QWidget *>(QStringLiteral("cmdNao")))->click();
    });
    QString motivo;
    EXPECT_EQ(wd::fiscal::frmMotivoEliminacao::Abrir(motivo, QStringLiteral("FAC"), QStringLiteral("00000015"),
                                                      QStringLiteral("2024")),
              0);
}
