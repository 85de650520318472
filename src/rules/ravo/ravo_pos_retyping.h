#pragma once

#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

namespace wd::ravo_pos_retyping_detail {

// One user's default document type that moved between two readings.
struct MudancaTipo {
    QString utilizador;
    QString de;
    QString para;

    bool operator==(const MudancaTipo &) const = default;
};

// The moves between two readings of the users' default types (user code,
// then the types, in column order), paired by user code: a user present in
// only one reading is skipped, and a Null on either side counts as equal.
QList<MudancaTipo> mudancasDeTipo(const QList<QList<Variant>> &antes, const QList<QList<Variant>> &depois);

} // namespace wd::ravo_pos_retyping_detail
