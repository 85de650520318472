#pragma once

// The backup archive as the backup window makes and reads it: its name, the
// control file that travels in it, and the checks an archive passes before a
// copy is trusted or a restore reads it.

#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

namespace wd::backup {

inline const QString kFicheiroControlo = QStringLiteral("VEVODEDInfo.xml");

// "ExportVEVODED" + the company code + ".zip".
QString nomeDoArquivo(const QString &codigoEmpresa);

// The control file: one row (codigo, Nome, Ano, NewStruct = 1) selected on
// the connection and saved as an ADO XML rowset at `path` (an older file
// there is deleted first). Errors reach the caller.
void gravaFicheiroControlo(const ado::Connection &conn, const QString &path, const QString &codigo,
                           const QString &nome, const QString &ano);

// Refuses (RtError) a new archive that lacks the control file or one of the
// dump files the export wrote in `pasta`, or holds one of another length.
void verificaArquivoNovo(const QString &arquivo, const QString &pasta, const QStringList &dumps);

// A name of an entry that stays inside the folder it is extracted to: no
// folder part, no "..", no drive, not empty.
bool nomeDeEntradaAceite(const QString &nome);

} // namespace wd::backup
