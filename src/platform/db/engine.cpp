/*
 * Builds the exception that carries an engine's errors, its text put together once at
 * construction, and finds result columns by name.
 */
#include "platform/db/engine.h"

namespace wd::db {

namespace {
std::string describe(const std::vector<NativeError> &errors)
{
    QString text;
    for (const NativeError &e : errors) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QStringLiteral("Msg %1: %2").arg(e.nativeError).arg(e.description);
    }
    return text.toStdString();
}
} // namespace

// The text is made from m_errors, since the parameter has been moved from by then; m_errors must
// stay declared before m_what.
DbError::DbError(std::vector<NativeError> errors) : m_errors(std::move(errors)), m_what(describe(m_errors))
{
    // first() takes front(), so the list must hold at least one record.
    if (m_errors.empty())
        m_errors.push_back({});
}

DbError::DbError(NativeError error) : DbError(std::vector<NativeError>{std::move(error)}) {}

int columnIndex(const std::vector<ColumnInfo> &columns, const QString &name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace wd::db
