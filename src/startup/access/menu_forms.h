#pragma once

// The forms of the main menu: each entry's menu, text, form and caption (the
// caption is part of the access key), and, once a form is built, how it is
// opened and the names of its "cmd" buttons, so that the rights can be
// listed without loading the form.

#include "platform/forms/form.h"
#include "platform/forms/form_registry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::startup {

struct EntradaMenu {
    QString menu;      // "&Tabelas"
    QString entrada;   // "Ocorrências"
    QString nomeForm;  // "frmTabOcorrencias"
    QString caption;   // "Tabela de Ocorrências"
    bool comAcessos = true; // opened through the access check
};

// Every entry in menu order (the 21 forms under access rights, then the rest).
const QList<EntradaMenu> &entradasMenu();
// Only those under access rights.
QList<EntradaMenu> formulariosComAcessos();

struct FormularioMenu {
    QString nomeForm;
    QStringList botoes;                    // "cmdAdicionar", ... as in the form's .ui
    std::function<wd::forms::Form &()> abre; // its global reference (loads it)
};

// Where each form's issue wires its form into the menu.
class RegistoFormulariosMenu {
public:
    static RegistoFormulariosMenu &instance();
    void regista(FormularioMenu formulario);
    void remove(const QString &nomeForm);
    // Forgets every form, as before the program's services are installed.
    void clear();
    const FormularioMenu *procura(const QString &nomeForm) const;

private:
    QList<FormularioMenu> m_formularios;
};

// Registers a form class F with its buttons: F::FormName names it.
template <class F> void registaFormularioMenu(const QStringList &botoes)
{
    RegistoFormulariosMenu::instance().regista(
        {QString::fromLatin1(F::FormName), botoes, []() -> wd::forms::Form & { return wd::forms::global<F>(); }});
}

} // namespace wd::startup
