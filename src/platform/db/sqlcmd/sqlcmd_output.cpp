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

namespace {

// The most the lines of a result set take, headers and the count of rows
// with them: the room the output is made in.
// `names`: the columns' names, whose widths trimmed headers take.
qsizetype outputRoom(const std::vector<QStringList> &lines, const std::vector<qsizetype> &widths, const QStringList &names,
                     const OutputStyle &style)
{
    const qsizetype separators = style.separator.size() * std::max<qsizetype>(qsizetype(widths.size()) - 1, 0);
    qsizetype padded = separators + 1;
    for (const qsizetype w : widths)
        padded += w;
    constexpr qsizetype countRoom = 40;
    if (!style.trimTrailing)
        return padded * (qsizetype(lines.size()) + (style.noHeaders ? 0 : 2)) + countRoom;
    // Trimmed lines are no longer than their cells, a header's dashes than its name (or one).
    qsizetype room = 2 * (separators + 1) + countRoom;
    for (const QString &name : names)
        room += 2 * std::max<qsizetype>(name.size(), 1);
    for (const QStringList &cells : lines) {
        room += separators + 1;
        for (const QString &cell : cells)
            room += cell.size();
    }
    return room;
}

} // namespace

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
    // Each line written straight into the result, its room made once: a long
    // value is copied once.
    QStringList names;
    for (const auto &column : columns)
        names << column.name;
    QString out;
    out.reserve(outputRoom(lines, widths, names, style));
    auto renderLine = [&](const QStringList &cells) {
        const qsizetype lineStart = out.size();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                out += style.separator;
            const QString cell = c < size_t(cells.size()) ? cells.at(c) : QString();
            if (style.trimTrailing) {
                out += QStringView(cell).trimmed();
                continue;
            }
            out += cell;
            if (cell.size() < widths[c])
                out.resize(out.size() + widths[c] - cell.size(), QLatin1Char(' '));
        }
        if (style.trimTrailing)
            while (out.size() > lineStart && out.endsWith(QLatin1Char(' ')))
                out.chop(1);
        out += QLatin1Char('\n');
    };
    if (!style.noHeaders) {
        renderLine(names);
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                out += style.separator;
            const qsizetype dashes = style.trimTrailing ? std::max<qsizetype>(columns[c].name.size(), 1) : widths[c];
            out.resize(out.size() + dashes, QLatin1Char('-'));
        }
        out += QLatin1Char('\n');
    }
    for (const QStringList &cells : lines)
        renderLine(cells);
    if (!style.noCount)
        out += rowsAffected(long(lines.size()));
    return out;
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
