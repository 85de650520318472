// The recordset's XML persistence: Save, and Open of a saved file through
// the persistence provider ("Provider=MSPersist;").

#include "platform/db/ado/recordset.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_reader.h"
#include "platform/xml/ado_xml_writer.h"

#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace wd::ado {

namespace recordset_persist_cpp {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

bool isPersistProvider(const QString &connectionText)
{
    try {
        return ConnectionText::parse(connectionText).provider.compare(QLatin1String("MSPersist"), Qt::CaseInsensitive)
               == 0;
    } catch (const RtError &) {
        return false;
    }
}

// A field as the file's schema keeps it.
xmlpersist::Column persistedColumn(const db::ColumnInfo &c)
{
    if (c.isIdentity) {
        xmlpersist::Column column = xmlpersist::Column::identityColumn(c.name, c.type);
        column.precision = c.precision;
        column.baseTable = c.baseTable;
        column.baseColumn = c.baseColumn;
        return column;
    }
    xmlpersist::Column column = xmlpersist::Column::of(c.name, c.type, c.definedSize, c.precision, c.numericScale);
    column.nullable = (c.attributes & db::fieldattr::IsNullable) != 0;
    column.writable = (c.attributes & (db::fieldattr::Updatable | db::fieldattr::UnknownUpdatable)) != 0;
    column.keyColumn = c.isKey;
    column.baseTable = c.baseTable;
    column.baseColumn = c.baseColumn;
    return column;
}

// A field as a recordset opened on the file describes it.
db::ColumnInfo fieldOf(const xmlpersist::Column &c)
{
    db::ColumnInfo info;
    info.name = c.name;
    info.type = c.type;
    info.definedSize = c.definedSize;
    info.precision = c.precision;
    info.numericScale = c.numericScale;
    info.attributes = c.attributes();
    info.baseTable = c.baseTable;
    info.baseColumn = c.baseColumn;
    info.isIdentity = c.identity;
    info.isKey = c.keyColumn || c.identity;
    return info;
}

} // namespace
} // namespace recordset_persist_cpp

void Recordset::Open(const QString &source, const QString &connectionText, int cursorType, int lockType, int options)
{
    using namespace recordset_persist_cpp;
    if (!isPersistProvider(connectionText)) {
        Connection conn;
        conn.Open(connectionText);
        Open(source, conn, cursorType, lockType, options);
        return;
    }
    if (d->open)
        raiseAdoError(adoerr::ObjectOpen, kSource);
    const xmlpersist::Table table = xmlpersist::loadAdoXml(source);
    d->clear();
    auto columns = std::make_shared<std::vector<db::ColumnInfo>>();
    for (const xmlpersist::Column &c : table.columns)
        columns->push_back(fieldOf(c));
    d->columns.share(std::move(columns));
    const size_t width = size_t(table.columns.size());
    d->cells.reserve(width * size_t(table.rows.size()));
    for (const QList<Variant> &row : table.rows) {
        for (size_t i = 0; i < width; ++i)
            d->cells.push_back(i < size_t(row.size()) ? row[qsizetype(i)] : Variant::null());
        d->rows.emplace_back();
    }
    // Disconnected: a static cursor that nothing writes back.
    d->connection.reset();
    d->cursorType = adOpenStatic;
    d->lockType = adLockReadOnly;
    d->source = source;
    d->commandText.clear();
    d->pos = d->rows.empty() ? -1 : 0;
    d->open = true;
}

void Recordset::Save(const QString &destination, int persistFormat)
{
    using namespace recordset_persist_cpp;
    d->requireOpen();
    if (persistFormat != adPersistXML)
        raiseAdoError(adoerr::FeatureNotAvailable, kSource,
                      QStringLiteral("Object or provider is not capable of performing requested operation."));
    if (QFileInfo::exists(destination) || files::fileExists(destination))
        throw RtError(58, QStringLiteral("O ficheiro %1 já existe.").arg(destination), kSource);
    QList<xmlpersist::Column> columns;
    for (const db::ColumnInfo &c : d->columns)
        columns.append(persistedColumn(c));
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(destination));
    xmlpersist::AdoXmlStreamWriter writer(file, columns, d->connection ? std::optional<int>(d->connection->commandTimeout)
                                                                       : std::optional<int>(30));
    const size_t width = d->columns.size();
    if (d->streaming) {
        while (!Eof()) {
            writer.writeRow(d->cells.data(), qsizetype(width));
            MoveNext();
        }
    } else {
        for (size_t r = 0; r < d->rows.size(); ++r)
            if (!d->rows[r].deleted)
                writer.writeRow(d->cells.data() + r * width, qsizetype(width));
        if (!d->rows.empty())
            d->pos = 0;
    }
    if (!writer.finish() || !file.commit())
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(destination));
}

} // namespace wd::ado
