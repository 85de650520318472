/*
 * Exports a table to an XML file named after it, and counts a letter in a text. The export checks
 * the name and folder, looks up an earlier export, reads the table, writes the new file and then
 * removes an old one whose name differs in case. That order matters, since the old file may go
 * only once its replacement exists.
 */
#include "core/xml/table_export.h"

#include "platform/runtime/files.h"
#include "platform/xml/ado_xml_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wd {

namespace table_export_cpp {

// Table names come from the program, but they also name the file: nothing
// that could lead outside the folder.
bool isPlainName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace table_export_cpp

// Joins the parts without checking them: folder "a\b" and table "T" give "a/b/T.xml".
QString tableExportPath(const QString &folder, const QString &tableName)
{
    QString path = folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path + QLatin1Char('/') + tableName + QStringLiteral(".xml");
}

bool XML_Exportar_Tabelas_bln(const QString &strNomeTabela, const QString &strCaminhoDestino,
                              const std::function<xmlpersist::Table()> &readTable)
{
    if (!table_export_cpp::isPlainName(strNomeTabela))
        return false;
    const QString folder = files::resolveCaseInsensitive(QString(strCaminhoDestino).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString path = tableExportPath(folder, strNomeTabela);
    // The older export, whatever the case of its name.
    const QString previous = files::resolveCaseInsensitive(path);
    try {
        const xmlpersist::Table table = readTable();
        // Tested before the row count, so a table without this column leaves the earlier export
        // alone even when it has no rows.
        if (table.columnIndex(QStringLiteral("NumRegisto")) < 0)
            return false;
        if (table.rows.isEmpty()) {
            if (!previous.isEmpty())
                QFile::remove(previous);
            return false;
        }
        xmlpersist::saveAdoXml(table, path);
        // When both paths are equal the save has already replaced the old file, and removing it
        // would delete the new one. They differ when, say, "clientes.xml" was found for
        // "Clientes.xml".
        if (!previous.isEmpty() && previous != path)
            QFile::remove(previous);
        return true;
    } catch (...) {
        return false;
    }
}

qint32 ContaLetras_lng(const QString &strTexto, const QString &strLetra_a_Contar)
{
    // A blank is refused as a letter, so spaces cannot be counted.
    if (strLetra_a_Contar.trimmed().isEmpty() || strLetra_a_Contar.size() != 1)
        return 0;
    const QChar letter = strLetra_a_Contar[0].toUpper();
    qint32 count = 0;
    for (const QChar ch : strTexto) {
        // Both sides are upper-cased: "a" in "Banana A" counts 4.
        if (ch.toUpper() == letter)
            ++count;
    }
    return count;
}

} // namespace wd
