#pragma once

// An ADO Recordset over one row set of an engine. Copies share one recordset.
// EOF and BOF are Eof() and Bof() here (EOF is a C macro).

#include "platform/db/ado/ado_constants.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/field.h"

#include <QString>

#include <memory>

namespace wd::ado {

namespace detail {
struct RecordsetImpl;
}

class Recordset {
public:
    Recordset(); // a new, closed recordset

    // Source: T-SQL text, or a bare table name (or adCmdTable), or with
    // adCmdStoredProc a procedure. Opens on the first row set the source returns;
    // the recordset stays closed when there is none.
    void Open(const QString &source, const Connection &activeConnection,
              int cursorType = adOpenForwardOnly, int lockType = adLockReadOnly,
              int options = adCmdUnspecified);
    // A file saved by Save, opened with the connection text "Provider=MSPersist;"
    // (options adCmdFile, with or without adAsyncFetch): every row of the
    // file, read-only on a static cursor, with the fields the file describes.
    // RtError 53 when the file is missing; an unreadable file raises the
    // provider's -2147467259. Any other connection text opens a connection
    // of its own for the source.
    void Open(const QString &source, const QString &connectionText, int cursorType = adOpenUnspecified,
              int lockType = adLockUnspecified, int options = adCmdUnspecified);
    void Close(); // RtError 3219 with an edit pending

    // Saves the rows in ADO's XML persistence (adPersistXML, the only format
    // here): every row, from the current one on for a forward-only cursor
    // (which it reads to its end). RtError 58 when the file exists already,
    // as ADO refuses to write over one; 75 when it cannot be written.
    void Save(const QString &destination, int persistFormat = adPersistXML);
    int State() const;

    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveNext();
    void MovePrevious(); // refused on a forward-only cursor
    void MoveLast();     // refused on a forward-only cursor
    long RecordCount() const; // -1 on a forward-only cursor
    long AbsolutePosition() const;
    void setAbsolutePosition(long position);

    ado::Fields Fields() const;
    Field Fields(int index) const { return Fields().Item(index); }
    Field Fields(const QString &name) const { return Fields().Item(name); }
    // As Fields().Item(...), without the collection in between.
    Field operator()(const QString &name) const;
    Field operator()(int index) const;

    // Editing on a single-table source through a lock other than read-only.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    void Requery();
    int EditMode() const;

    int CursorType() const;
    int LockType() const;
    QString Source() const;
    Connection ActiveConnection() const;

    bool operator==(const Recordset &other) const { return d == other.d; }

private:
    friend class Connection;
    friend class Command;
    explicit Recordset(std::shared_ptr<detail::RecordsetImpl> impl) : d(std::move(impl)) {}
    std::shared_ptr<detail::RecordsetImpl> d;
};

} // namespace wd::ado
