#pragma once

#include "platform/forms/constants.h"

#include <QList>
#include <QString>

namespace wd::ui {

// One entry of a list's column specification: "caption,width,alignment,kind,
// field/" (entries ended by "/", fields by ",", no quoting).
struct ColumnSpecEntry {
    QString caption;        // every character as written
    int widthTwips = 0;     // the width field's leading number
    forms::Alignment alignment = forms::Alignment::Left;
    QString kind;           // as written
    QString fieldName;      // trimmed: the column's tag
    QString widthText;      // the width field as written

    // The kinds that get a hidden sort column: DATA, VALOR, VALOR_Q, VALOR_P.
    bool hasSortColumn() const;
    // The visible column's key: kind "_" caption, or the kind field unchanged
    // when it is blank.
    QString key() const;
    // The hidden sort column's header text and key.
    QString sortHeader() const;
    QString sortKey() const { return sortHeader() + QStringLiteral("_Especial_Order"); }
};

// The entries of a specification, left to right ("/" supplied at the end).
QList<ColumnSpecEntry> parseColumnSpec(const QString &spec);

} // namespace wd::ui
