#pragma once

// The group mode of the company lists: "Config.cfg" in the program's folder
// names the database that keeps the groups' companies (table GruposEmpresas).

#include <QString>

#include <optional>

namespace wd::session {

struct ConfiguracaoGrupos {
    QString servidor;
    QString baseDados;
    QString login;
    QString password; // as the file keeps it; never shown
    QString tipoAutenticacao;
};

// Reads "Config.cfg" of the folder (the program's when empty): five lines
// (CR LF) of server, database, login, password and authentication type. A
// missing or empty file ends the program after its message; a line missing
// or blank shows "Não tem as configurações bem definidas!". nullopt then.
std::optional<ConfiguracaoGrupos> LeConfiguracaoGrupos(const QString &pasta = {});

// The folder whose "Config.cfg" the group mode reads; empty (the default)
// is the program's own folder.
void definePastaConfiguracaoGrupos(const QString &pasta);

// The characters before the first separator; all of them when there is none.
QString TextoAteSeparador(const QString &texto, const QString &separador);

} // namespace wd::session
