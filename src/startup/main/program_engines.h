#pragma once

// Which engine a server name reaches, set once at start: every name goes to
// the embedded engine (a folder holding an embedded server: the name itself
// when it holds "/", else the folder of that name, without regard to case,
// under $WD_EMBEDDED_SERVER_ROOT or ~/.local/share/WDomvar/servidores), except
// the names listed for ODBC in the program's configuration file, which go to
// a real SQL Server through unixODBC:
//
//     ~/.config/WDomvar/wdomvar.conf
//     [Servidores]
//     ODBC=SERVIDOR1;SERVIDOR2\INSTANCIA;sql.empresa.pt,1433
//     ODBC_Driver=FreeTDS                    the driver's name in odbcinst.ini
//     ODBC_TDS_Version=auto                  empty: not sent
//     ODBC_Atributos=ClientCharset=UTF-8;TextSize=2147483647

#include "platform/db/odbc/odbc_options.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::db {
class EmbeddedEngine;
}

namespace wd::startup {

inline constexpr const char *SeccaoServidores = "Servidores";

struct MotoresPrograma {
    // Names sent to ODBC, trimmed, as written.
    QStringList servidoresOdbc;
    wd::db::OdbcOptions opcoesOdbc;
};

// The [Servidores] section of a configuration file; the defaults for what
// it does not say (no ODBC names, the ODBC engine's own defaults).
MotoresPrograma leMotoresPrograma(const QString &ficheiro);

// Registers the engines: the embedded one (with the suite's procedures) as
// the default, one ODBC engine for the listed names. Replaces what an earlier
// call registered.
void instalaMotores(const MotoresPrograma &motores);
// The same from the program's configuration file.
void instalaMotoresPrograma();

// The clock (GETDATE()) of the embedded engine instalaMotores made, the
// machine's when empty; false when the default engine is another.
bool defineRelogioMotorEmbutido(std::function<QDateTime()> relogio);

} // namespace wd::startup
