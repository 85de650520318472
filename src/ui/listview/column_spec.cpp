/*
 * Reads a column specification in one pass over its characters and derives each entry's column key
 * and sort header. A comma moves on to the next field; a slash stores the entry and resets the
 * state for the next. Keys and headers are built on each call from the stored texts.
 */
#include "ui/listview/column_spec.h"

#include "platform/runtime/format.h"

namespace wd::ui {

namespace column_spec {
forms::Alignment alignmentOf(QChar c)
{
    switch (c.toUpper().unicode()) {
    case 'D':
    case '1':
        return forms::Alignment::Right;
    case 'C':
    case '2':
        return forms::Alignment::Center;
    default:
        return forms::Alignment::Left;
    }
}
} // namespace column_spec

bool ColumnSpecEntry::hasSortColumn() const
{
    const QString k = kind.toUpper();
    return k == QLatin1String("DATA") || k == QLatin1String("VALOR") || k == QLatin1String("VALOR_Q") ||
           k == QLatin1String("VALOR_P");
}

QString ColumnSpecEntry::key() const
{
    if (kind.trimmed().isEmpty())
        return kind;
    return kind + QLatin1Char('_') + caption;
}

QString ColumnSpecEntry::sortHeader() const
{
    // Kind "valor" with caption "Total" gives "VALOR_Total" here but "valor_Total" from key().
    return kind.toUpper() + QLatin1Char('_') + caption;
}

QList<ColumnSpecEntry> parseColumnSpec(const QString &specText)
{
    QString spec = specText;
    // An entry is stored only when its slash is read, so the last one needs it too; an empty text
    // gives one blank entry.
    if (!spec.endsWith(QLatin1Char('/')))
        spec += QLatin1Char('/');
    QList<ColumnSpecEntry> entries;
    int field = 0;
    QString caption, width, kind, name;
    QChar alignment;
    for (QChar c : spec) {
        if (c == QLatin1Char(',')) {
            ++field;
        } else if (c == QLatin1Char('/')) {
            ColumnSpecEntry e;
            e.caption = caption;
            e.widthText = width;
            e.widthTwips = static_cast<int>(rt::val(width));
            e.alignment = column_spec::alignmentOf(alignment);
            e.kind = kind;
            e.fieldName = name.trimmed();
            entries << e;
            caption.clear();
            width.clear();
            kind.clear();
            name.clear();
            alignment = QChar();
            field = 0;
        } else {
            switch (field) {
            case 0: caption += c; break;
            case 1: width += c; break;
            // The last character of the field wins: "DC" gives centre.
            case 2: alignment = c; break;
            case 3: kind += c; break;
            case 4: name += c; break;
            default: break;
            }
        }
    }
    return entries;
}

} // namespace wd::ui
