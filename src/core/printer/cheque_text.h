#pragma once

#include <QPair>
#include <QString>

namespace wd::cheques {

// The amount in words on a cheque's two lines: whole on the first when it
// takes 48 characters or fewer; otherwise cut after a blank at character 48,
// or after the last blank among the first 47 (no blank there: all on line 2).
QPair<QString, QString> splitWords(const QString &words);

// The date of issue as a cheque prints it: day, three blanks, month, two
// blanks, year, without leading zeros; "" for a text that is no date.
QString chequeDate(const QString &sData);

// The paper sizes users choose from, as an option list.
inline const QString kPaperSizeList =
    QStringLiteral("9:A4 210x297mm;40:Letter 8.5x12;1:Letter 8.5x11;3:Tabloid 11x17;11:A5 148x210;256:Definido;");

} // namespace wd::cheques
