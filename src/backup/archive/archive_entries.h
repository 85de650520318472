#pragma once

// A backup archive opened to be read back: every entry's name checked before
// anything is read (a bare name of a regular file, each once), and the table
// files it carries found by table without regard to case.

#include "backup/dump/table_dump.h"
#include "core/files/zip_stream.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace wd::backup {

class ArquivoLido {
public:
    // The archive and the names of its table files: prefix + table + suffix
    // (".dat" or ".xml"). RtError with a Portuguese text for a missing or
    // damaged archive and for any entry whose name could leave its folder.
    ArquivoLido(const QString &arquivo, const QString &prefixo, const QString &sufixo);

    // The entry of a table's file, -1 when the archive has none.
    int entradaDaTabela(const QString &tabela) const;
    // The entry of a name, without regard to case; -1 when none.
    int entrada(const QString &nome) const { return m_zip.find(nome); }
    const QString &nomeDaEntrada(int entrada) const { return m_zip.entries().at(entrada).name; }

    // A table file read as a dump from its start (read to its end, the
    // entry's CRC is checked).
    struct Dump {
        std::unique_ptr<files::ZipReader::Stream> stream;
        std::unique_ptr<dump::DumpReader> reader;
    };
    Dump abreDump(int entrada) const;
    // Copies an entry into a new file of a folder, after checking there is room for it.
    void extrai(int entrada, const QString &ficheiro) const;

private:
    files::ZipReader m_zip;
    QString m_arquivo;
    QHash<QString, int> m_tabelas; // lower-case table name -> entry
};

} // namespace wd::backup
