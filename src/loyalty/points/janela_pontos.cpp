/*
 * Gives the points windows their common font, fixed-dialog set-up, sunken value panels and
 * buttons; the widgets made here belong to the parent passed in.
 */
#include "loyalty/points/janela_pontos.h"

#include "platform/forms/control_events.h"
#include "platform/forms/form.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace wd::loyalty {

QFont letraFormulario()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // The fractional setter is needed: setPointSize takes whole points and would lose the quarter.
    font.setPointSizeF(8.25);
    return font;
}

void preparaJanelaPontos(forms::Form &janela, const QString &titulo)
{
    janela.setCaption(titulo);
    janela.setFixedDialogStyle();
    janela.setKeyPreview(true);
    janela.setFont(letraFormulario());
}

QLabel *painelAfundado(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    // Left to itself, a QLabel guesses the format, and a value that looks like markup would be
    // rendered instead of shown.
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QPushButton *botaoJanela(QWidget *pai, const char *nome, const QString &texto, bool navega)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // In a QDialog, push buttons are auto-default unless this is turned off.
    b->setAutoDefault(false);
    if (navega)
        forms::setTag(b, QStringLiteral("1"));
    return b;
}

} // namespace wd::loyalty
