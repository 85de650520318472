#include "platform/db/sqlcmd/sqlcmd_output.h"

#include "platform/db/tsql/tsql_errors.h"

#include <algorithm>

namespace wd::sqlcmd {

QString displayValue(const wd::Variant &value)
{
    using T = wd::Variant::Type;
    switch (value.type()) {
    case T::Null:
        return QStringLiteral("NULL");
    case T::Empty:
        return {};
    case T::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case T::Currency:
        return wd::Decimal(value.toCurrency().scaled(), 4).toFixedString();
    case T::Decimal:
        return value.toDecimal().toFixedString(); // with its type's places, as the server shows it
    case T::Date:
        return value.toDate().toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case T::Bytes:
        return QStringLiteral("0x") + QString::fromLatin1(value.toBytes().toHex().toUpper());
    case T::Double:
    case T::Single:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString formatResultSet(wd::db::ResultSet &rows, const OutputStyle &style)
{
    const auto &columns = rows.columns();
    std::vector<QStringList> lines;
    std::vector<wd::Variant> row;
    while (rows.fetch(row)) {
        QStringList cells;
        for (const wd::Variant &v : row)
            cells << displayValue(v);
        lines.push_back(cells);
    }
    std::vector<qsizetype> widths(columns.size(), 0);
    for (size_t c = 0; c < columns.size(); ++c) {
        widths[c] = columns[c].name.size();
        for (const QStringList &cells : lines)
            if (c < size_t(cells.size()))
                widths[c] = std::max(widths[c], cells.at(c).size());
    }
    auto renderLine = [&](const QStringList &cells) -> QString {
        QString line;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                line += style.separator;
            const QString cell = c < size_t(cells.size()) ? cells.at(c) : QString();
            line += style.trimTrailing ? cell.trimmed() : cell.leftJustified(widths[c]);
        }
        if (style.trimTrailing)
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
        return line + QLatin1Char('\n');
    };
    QString out;
    if (!style.noHeaders) {
        QStringList names, dashes;
        for (size_t c = 0; c < columns.size(); ++c) {
            names << columns[c].name;
            dashes << QString(style.trimTrailing ? std::max<qsizetype>(columns[c].name.size(), 1) : widths[c],
                              QLatin1Char('-'));
        }
        out += renderLine(names);
        out += renderLine(dashes);
    }
    for (const QStringList &cells : lines)
        out += renderLine(cells);
    return style.noCount ? out : out + rowsAffected(long(lines.size()));
}

QString rowsAffected(long rows)
{
    return QStringLiteral("\n(%1 %2 affected)\n").arg(rows).arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

QString formatError(const wd::db::NativeError &error)
{
    return QStringLiteral("Msg %1, Level %2, State 1, Line %3\n%4\n")
        .arg(error.nativeError)
        .arg(wd::db::tsql::errors::severity(error.nativeError))
        .arg(error.line > 0 ? error.line : 1)
        .arg(error.description);
}

} // namespace wd::sqlcmd
