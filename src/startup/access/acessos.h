#pragma once

// Access rights (table acessos: Utilizador, Chave, Value). The program's key
// is its name; a form's is the program's name, the form's name and caption;
// a button's is the form's key and the button's name, all joined without
// separators. One rule everywhere: Value 1 grants, anything else (or no
// row) denies. The reserved users "00" and "01" need no rows.

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::startup {

bool utilizadorReservado(const QString &utilizador);
bool valorConcedeAcesso(const wd::Variant &valor);

QString chaveAcessoPrograma();
QString chaveAcessoForm(const QString &nomeForm, const QString &caption);

// A button that stays as it is whatever its rights say: its caption, without
// "&" and in capitals, begins "FECHA", "CANCEL", "VOLTA", "SAI" or "...".
bool botaoSemAcessos(const QString &caption);

namespace acessos {

// The user's rows, key (in capitals) -> value: the keys compared without
// regard to case, as the server does; of a repeated key the first row counts.
QHash<QString, wd::Variant> linhasDoUtilizador(wd::ado::Connection &conn, const QString &utilizador);

// Adds the row (utilizador, chave, valor).
void insereLinha(wd::ado::Connection &conn, const QString &utilizador, const QString &chave, int valor);

} // namespace acessos

namespace frmAcessos {

// The user on which the rights editor works.
void Utilizador(const QString &utilizador);
QString utilizador();

// Opens a menu form under the user's rights: loads it through `abre` only
// when allowed, applies the rights of its "cmd" buttons, shows it as an MDI
// child when `mostra` (a loaded one comes to the front) and answers true.
// Without a row for the form, its rows (and its buttons', from the menu
// registry) are created with 0 and the form is refused.
bool FormAcessos(wd::ado::Connection &conn, const std::function<wd::forms::Form &()> &abre,
                 const QString &utilizador, const QString &caption, const QString &nomeForm, bool mostra);

// Adds, only where missing, the program's row (0) and for each form of the
// main menu its row and one row per "cmd" button (1). Rows that exist are
// never changed; the value argument is not used; nothing for "00" and "01".
// Returns the number of rows added.
int CriaTodososAcessos(wd::ado::Connection &conn, const QString &utilizador, int valor = 0);

// The program's own row: true when it holds a number other than 0
// (reserved users always).
bool AcessoPrograma(wd::ado::Connection &conn, const QString &utilizador);

} // namespace frmAcessos

inline constexpr const char *MensagemAcessoNegado = "Acesso Negado !";

} // namespace wd::startup
