/*
 * Builds the small widgets of the service forms. Each builder passes its widget through nomeia,
 * which sets the object name and, when navega is true, the Tag "1" that marks it for keyboard
 * navigation. The parent passed in owns the widget, so callers need not delete it.
 */
#include "service/controlos_formulario.h"

#include "platform/forms/control_events.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::service {

void nomeia(QWidget *controlo, const char *nome, bool navega)
{
    controlo->setObjectName(QString::fromLatin1(nome));
    if (navega)
        forms::setTag(controlo, QStringLiteral("1"));
}

QLineEdit *caixaTexto(QWidget *pai, const char *nome, int maximo)
{
    auto *t = new QLineEdit(pai);
    nomeia(t, nome);
    // Zero or a negative maximum keeps QLineEdit's own default of 32767 characters.
    if (maximo > 0)
        t->setMaxLength(maximo);
    return t;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, bool navega)
{
    auto *b = new QPushButton(texto, pai);
    nomeia(b, nome, navega);
    // Qt turns autoDefault on for buttons inside a QDialog, which would let Enter press them.
    b->setAutoDefault(false);
    return b;
}

QPushButton *reticencias(QWidget *pai, const char *nome)
{
    return botao(pai, nome, QStringLiteral("..."), false);
}

QLabel *etiquetaNome(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    nomeia(l, nome, false);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    nomeia(l, nome, false);
    return l;
}

} // namespace wd::service
