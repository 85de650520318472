#pragma once

#include <QList>
#include <QString>

namespace wd::ui {

// One entry of an option list: "key:description".
struct OptionEntry {
    QString key;
    QString description;
};

// Reads "key:description;" entries (each ended by ";", the key up to the
// first ":"; text after the last ";" is no entry) into `entries`, appending.
// An entry without ":" raises error 5, with the entries before it read.
void parseOptionList(const QString &text, QList<OptionEntry> &entries);
QList<OptionEntry> parseOptionList(const QString &text);

} // namespace wd::ui
