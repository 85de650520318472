#pragma once

#include <QString>

namespace wd::session {

inline constexpr const char *ServidorDemonstracao = "WDDEMO";
inline constexpr const char *EmpresaDemonstracao = "0001";
inline constexpr const char *LoginDemonstracao = "Supervisor";
inline constexpr const char *UtilizadorDemonstracao = "Tecnico";
inline constexpr const char *CodigoUtilizadorDemonstracao = "02";

// Where the demonstration server lives: the embedded server named WDDEMO.
QString pastaServidorDemonstracao();

// The demonstration server's first use, so that the company chooser and the
// login window can open it as any other server:
// - a connection key is generated and written to the configuration file
//   ([Cifras] ChaveLigacao, the file readable by its owner only) when none
//   is configured;
// - the general key is generated and written as the connection key is;
// - the server is made in `pasta` (company "0001" with demo rows, the
//   server's administrator "sa") when there is none, completed with the
//   program's tables, the service rows and the stamped print layouts, and
//   the demonstration's signing key is made when none is configured;
// - the SQL login "Supervisor" (sysadmin) gets a generated password, the
//   company's user "01" is "Supervisor" with that password scrambled as the
//   login checks it, and server-list entry 1 is WDDEMO / Supervisor / the
//   password enciphered / "SQL" (other entries follow it);
// - the SQL login "Tecnico" (no server role) gets a generated password too,
//   and the company gets the user "02", "Tecnico" with that password
//   scrambled, the administrator's warehouse and cash box, and the program's
//   access row (its forms' rights the administrator gives).
// Returns the text to print once (the passwords are never kept in the
// clear); empty when the server was ready already. On failure returns empty
// with the reason in `erro`.
QString preparaServidorDemonstracao(const QString &pasta, QString *erro = nullptr);

// The general key ([Cifras] ChaveGeral, 17 characters), generated and
// written as the connection key is. Returns true when it wrote one.
bool garanteChaveGeral();

// The connection key, generated and written to the configuration file when
// none is configured. Returns true when it wrote one. RtError when the file
// cannot be written or others may read it.
bool garanteChaveLigacao();

} // namespace wd::session
