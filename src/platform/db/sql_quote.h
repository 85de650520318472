#pragma once

// The one way a value becomes part of a T-SQL text. Every literal the program
// writes into SQL goes through these; values never change what a statement does.

#include "platform/runtime/variant.h"

#include <QString>

namespace wd::db {

// A text literal with apostrophes doubled: it's -> 'it''s'.
QString sqlQuote(const QString &text);
// A name in brackets with "]" doubled: Nome -> [Nome]; "dbo.T" stays one name.
QString sqlIdentifier(const QString &name);
// A text a LIKE pattern matches only as itself, with no Escape clause needed:
// "[", "_" and "%" in brackets (50% -> 50[%]). Still to be quoted.
QString likeLiteral(QStringView text);
// A table name, dotted parts bracketed each: dbo.Clientes -> [dbo].[Clientes].
QString sqlTableName(const QString &name);

// Numbers with "." whatever the regional settings say. NaN and infinity have
// no text the server reads as a number: RtError 6 (overflow).
QString sqlNumber(double value);
QString sqlNumber(float value); // the shortest text that reads back as the same Single
QString sqlNumber(qint64 value);
QString sqlMoney(const wd::Currency &value);
QString sqlDecimal(const wd::Decimal &value);
// Convert(DateTime,'yyyy-mm-ddTHH:mm:ss'): read the same under any server language.
QString sqlDate(const wd::Date &value);
// Any Variant as a literal: NULL, 1/0 for Booleans, 0x... for bytes.
QString sqlLiteral(const wd::Variant &value);

} // namespace wd::db
