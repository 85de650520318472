#pragma once

// A field of a recordset's current record, and the Fields collection. Both are
// views on the recordset: they follow its current record as it moves.

#include "platform/db/ado/ado_constants.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <memory>
#include <optional>

namespace wd::ado {

namespace detail {
struct RecordsetImpl;
}

class Field {
public:
    QString Name() const;
    // The current record's value: RtError 3021 without a current record.
    wd::Variant Value() const;
    // Assigns on an updatable recordset (RtError 3251 otherwise); a value the
    // column's type or size refuses raises -2147217887 and changes nothing.
    void setValue(const wd::Variant &value);
    wd::Variant OriginalValue() const;

    DataTypeEnum Type() const;
    long DefinedSize() const;
    long ActualSize() const;  // bytes: two per character for the Unicode types
    int NumericScale() const;
    int Precision() const;
    int Attributes() const;   // adFldFixed exactly for the identity column

    // Reads the next piece of a long value: up to `length` characters (texts)
    // or bytes; Null when nothing remains. Starts again on every new record.
    wd::Variant GetChunk(long length);
    // The first piece after a move replaces the value, the next ones append.
    void AppendChunk(const wd::Variant &data);

private:
    friend class Fields;
    friend class Recordset;
    Field(std::shared_ptr<detail::RecordsetImpl> recordset, int index) : d(std::move(recordset)), m_index(index) {}
    std::shared_ptr<detail::RecordsetImpl> d;
    int m_index = 0;
};

class Fields {
public:
    long Count() const;
    Field Item(int index) const;            // RtError 3265 out of range
    Field Item(const QString &name) const;  // without regard to case; RtError 3265
    // The place of the first column so named, without regard to case; nothing for none.
    std::optional<int> IndexOf(const QString &name) const;
    Field operator()(int index) const { return Item(index); }
    Field operator()(const QString &name) const { return Item(name); }

private:
    friend class Recordset;
    explicit Fields(std::shared_ptr<detail::RecordsetImpl> recordset) : d(std::move(recordset)) {}
    std::shared_ptr<detail::RecordsetImpl> d;
};

} // namespace wd::ado
