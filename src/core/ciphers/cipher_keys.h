#pragma once

#include <QString>

namespace wd::cipherkeys {

// The two keys under which the suite's stored values are enciphered are
// settings, never constants of the program. They are read from the
// environment first (for tests and service accounts), then from the program's
// configuration file, an INI file that only its user may read:
//
//     ~/.config/WDomvar/wdomvar.conf      (the user's configuration folder)
//     [Cifras]
//     ChaveLigacao=...   the connection key (12 letters): SQL passwords
//     ChaveGeral=...     the general key (17 characters): documents, layouts,
//                        exchange records, web-service passwords
//
// Environment variables: WDOMVAR_CONNECTION_KEY and WDOMVAR_GENERAL_KEY.
// A missing key, or a file that others can read, raises RtError with a
// Portuguese description; no message ever carries a key.

inline constexpr const char *ConnectionKeyVariable = "WDOMVAR_CONNECTION_KEY";
inline constexpr const char *GeneralKeyVariable = "WDOMVAR_GENERAL_KEY";
inline constexpr const char *Section = "Cifras";
inline constexpr const char *ConnectionKeyName = "ChaveLigacao";
inline constexpr const char *GeneralKeyName = "ChaveGeral";

// The configuration file's path in the user's configuration folder.
QString configFilePath();

QString connectionKey();
QString generalKey();

} // namespace wd::cipherkeys
