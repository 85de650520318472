/*
 * Keeps the rows of one command as a cursor over two parallel stores: cells holds the values row
 * after row, and rows holds each row's deletion mark and pre-edit snapshot. Open settles the kind
 * of command, run sends it, and load fetches everything or, for a forward-only read-only cursor
 * whose result allows it, one record at a time. Moves shift pos over live rows after saving a
 * pending edit through Update; Delete sends its own statement and marks the row. The state is a
 * shared RecordsetImpl, also handed to Fields and Field, so they work on the same record and edit.
 */
#include "platform/db/ado/recordset.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"
#include "platform/db/ado/field_value.h"
#include "platform/db/ado/row_statements.h"
#include "platform/runtime/rt_error.h"


#include <algorithm>
#include <iterator>
#include <span>

namespace wd::ado {

namespace recordset_impl {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

} // namespace
} // namespace recordset_impl

namespace detail {

void RecordsetImpl::requireOpen() const
{
    if (!open)
        raiseAdoError(adoerr::ObjectClosed, recordset_impl::kSource);
}

// load streams only under adLockReadOnly, so a recordset it filled that passes here holds its
// whole result in cells.
void RecordsetImpl::requireUpdatable() const
{
    if (lockType == adLockReadOnly)
        raiseAdoError(adoerr::FeatureNotAvailable, recordset_impl::kSource);
}

// A pending new record counts although it is not in rows yet. Otherwise pos must name a live row:
// -1, rows.size() and a row just deleted all fail, so after Delete nothing is current until a
// move.
bool RecordsetImpl::hasCurrent() const
{
    if (editMode == adEditAdd)
        return true;
    return pos >= 0 && pos < long(rows.size()) && !rows[size_t(pos)].deleted;
}

void RecordsetImpl::requireCurrent() const
{
    if (!hasCurrent())
        raiseAdoError(adoerr::NoCurrentRecord, recordset_impl::kSource);
}

// The pointer covers columns.size() values and goes stale once its store is resized or swapped, as
// after an insert in Update. Row 2 of a four-column set starts at cells index 8.
wd::Variant *RecordsetImpl::currentValues()
{
    requireCurrent();
    return editMode == adEditAdd ? addedValues.data() : cells.data() + size_t(pos) * columns.size();
}

// An empty snapshot means the row has no unsaved change, so its cells are the original values.
wd::Variant RecordsetImpl::originalOf(long row, size_t column) const
{
    const RecordRow &r = rows[size_t(row)];
    return r.original.empty() ? cells[size_t(row) * columns.size() + column] : r.original[column];
}

std::vector<wd::Variant> RecordsetImpl::currentOriginal() const
{
    requireCurrent();
    if (editMode == adEditAdd)
        return std::vector<wd::Variant>(columns.size(), wd::Variant::null());
    std::vector<wd::Variant> values;
    values.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        values.push_back(originalOf(pos, c));
    return values;
}

// Takes the snapshot only on the first change: a later call finds it filled and leaves it, else it
// would store values already changed and CancelUpdate could not restore the first ones. Setting
// editMode is left to the caller.
void RecordsetImpl::beginEdit()
{
    requireCurrent();
    if (editMode == adEditAdd)
        return;
    RecordRow &r = rows[size_t(pos)];
    if (r.original.empty()) {
        const wd::Variant *values = cells.data() + size_t(pos) * columns.size();
        r.original.assign(values, values + columns.size());
    }
}

// clear empties these lists and load does not refill them, so they get their width here on first
// need. A list already of the right size is left alone, which keeps the change marks made so far.
void RecordsetImpl::sizeEditState()
{
    if (changed.size() != columns.size())
        changed.assign(columns.size(), false);
    if (chunkOffset.size() != columns.size())
        chunkOffset.assign(columns.size(), 0);
    if (appendStarted.size() != columns.size())
        appendStarted.assign(columns.size(), false);
}

void RecordsetImpl::resetChunks()
{
    std::fill(chunkOffset.begin(), chunkOffset.end(), 0);
    std::fill(appendStarted.begin(), appendStarted.end(), false);
}

void RecordsetImpl::load(wd::db::StatementResult &result)
{
    clear();
    if (result.resultSets.empty())
        return; // nothing to show: the recordset stays closed, as ADO leaves it
    wd::db::ResultSet &set = *result.resultSets.front();
    // Taken before the result set may move into stream. Moving the pointer leaves the object where
    // it is, so set stays valid.
    columns.share(set.sharedColumns());
    if (cursorType == adOpenForwardOnly && lockType == adLockReadOnly && set.readsAsFetched()) {
        // Nothing can go back or change: one record at a time is enough.
        streaming = true;
        stream = std::move(result.resultSets.front());
        readNext();
        // readNext leaves pos at 0 even when it found nothing; an empty result must start at -1,
        // as in the branch below.
        pos = rows.empty() ? -1 : 0;
        open = true;
        return;
    }
    // Every row's values straight into `cells`.
    std::vector<wd::Variant> spare;
    try {
        // cells and rows must grow together, as the values of row r are found from r *
        // columns.size() on.
        while (set.fetchAppend(cells, spare))
            rows.emplace_back();
    } catch (const wd::db::DbError &e) {
        clear();
        if (!connection)
            throw;
        connection->raiseProviderError(e);
    }
    pos = rows.empty() ? -1 : 0;
    open = true;
}

// Replaces the one record held. At the end rows is empty and pos is 0, which Eof reads as past the
// last row; a further call finds no stream and gives false again.
bool RecordsetImpl::readNext()
{
    bool more = false;
    try {
        more = stream && stream->fetch(fetched);
    } catch (const wd::db::DbError &e) {
        clear();
        if (!connection)
            throw;
        connection->raiseProviderError(e);
    }
    if (!more) {
        stream.reset(); // the statement goes back at once, not when the recordset closes
        cells.clear();
        rows.clear();
        pos = 0;
        return false;
    }
    // Forces exactly one value per column, which the index arithmetic relies on. The swap then
    // hands the old record's storage to fetched for the next fetch.
    fetched.resize(columns.size());
    cells.swap(fetched);
    rows.resize(1);
    rows.front() = RecordRow();
    pos = 0;
    return true;
}

// load clears the old rows only after the command has succeeded, so one that raises leaves them in
// place. The local copy of params shields the stored list, needed for later runs, from changes the
// call makes to its own.
void RecordsetImpl::run()
{
    std::vector<wd::db::BoundParameter> params = this->params;
    wd::db::StatementResult result = storedProcedure
        ? connection->callProcedure(recordset_impl::kSource, commandText, params)
        : connection->execute(recordset_impl::kSource, commandText, params);
    load(result);
}

// The connection, command, parameters, cursor and lock settings stay, since run needs them to load
// again.
void RecordsetImpl::clear()
{
    open = false;
    columns.clear();
    indexByName.clear();
    asciiIndex.clear();
    cells.clear();
    rows.clear();
    pos = -1;
    streaming = false;
    stream.reset();
    passed = 0;
    editMode = adEditNone;
    addedValues.clear();
    changed.clear();
    chunkOffset.clear();
    appendStarted.clear();
}

} // namespace detail

namespace recordset_impl {
namespace {

using detail::RecordsetImpl;

// True with no rows as well as with every row deleted, so both cases read as Bof and Eof at once.
bool isEmpty(const RecordsetImpl &r)
{
    return std::all_of(r.rows.begin(), r.rows.end(), [](const detail::RecordRow &row) { return row.deleted; });
}

// Gives -1 when no live row is left, the same value load gives pos for an empty result, so
// MoveFirst does not run the command again for one.
long firstRow(const RecordsetImpl &r)
{
    for (size_t i = 0; i < r.rows.size(); ++i)
        if (!r.rows[i].deleted)
            return long(i);
    return -1;
}

// Counts down to 1 and looks at i - 1, because an unsigned index would wrap below zero.
long lastRow(const RecordsetImpl &r)
{
    for (size_t i = r.rows.size(); i > 0; --i)
        if (!r.rows[i - 1].deleted)
            return long(i - 1);
    return long(r.rows.size());
}

// Moving off a record with changes saves them first, as ADO does.
void saveBeforeMove(Recordset &rs, RecordsetImpl &r)
{
    // Saving an added record moves pos to the new last row, so callers must work out their target
    // after this call. If Update raises, the move does not happen.
    if (r.editMode != adEditNone)
        rs.Update();
}

[[noreturn]] void raiseTooManyRows()
{
    raiseAdoError(adoerr::Fail, providerErrorSource(),
                  QStringLiteral("Key column information is insufficient or incorrect. Too many rows were affected by update."));
}

// Equal as the server compares them: texts without regard to case or trailing blanks.
bool sameForServer(const wd::Variant &a, const wd::Variant &b)
{
    // Two Nulls match, and a Null matches nothing else. Among texts, "Ab " equals "aB": trailing
    // blanks go first, then case is ignored.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.isText() && b.isText()) {
        QString x = a.toString();
        QString y = b.toString();
        while (x.endsWith(u' '))
            x.chop(1);
        while (y.endsWith(u' '))
            y.chop(1);
        return x.compare(y, Qt::CaseInsensitive) == 0;
    }
    return a == b;
}

// A row without identity or key is addressed by all its values: when another
// row holds the same ones, the statement would change both.
void refuseAmbiguousRow(const RecordsetImpl &r, const QString &table, long row)
{
    bool byEveryValue = false;
    const std::vector<size_t> columns = detail::addressingColumns(r.columns, table, &byEveryValue);
    if (!byEveryValue)
        return;
    for (long other = 0; other < long(r.rows.size()); ++other) {
        if (other == row || r.rows[size_t(other)].deleted)
            continue;
        // Original values are compared, not edited ones, as the statement is built from the
        // originals. Rows (1, 'a') and (1, 'A ') match in both columns, so changing either raises
        // before anything is sent.
        if (std::all_of(columns.begin(), columns.end(),
                        [&](size_t c) { return sameForServer(r.originalOf(other, c), r.originalOf(row, c)); }))
            raiseTooManyRows();
    }
}

void refuseBackwards(const RecordsetImpl &r)
{
    if (r.cursorType == adOpenForwardOnly)
        raiseAdoError(adoerr::CannotFetchBackwards, providerErrorSource());
}

} // namespace
} // namespace recordset_impl

Recordset::Recordset() : d(std::make_shared<detail::RecordsetImpl>()) {}

void Recordset::Open(const QString &source, const Connection &activeConnection, int cursorType, int lockType,
                     int options)
{
    using namespace recordset_impl;
    if (d->open)
        raiseAdoError(adoerr::ObjectOpen, kSource);
    // Done before any member is set, so if this raises the recordset stays as it was.
    activeConnection.d->openSession(kSource);

    // adCmdUnspecified is -1 in ADO, with every bit set, and would pass each bit test below;
    // adCmdUnknown has none of the tested bits.
    const int type = options == adCmdUnspecified ? adCmdUnknown : options;
    if (type & adCmdFile)
        raiseAdoError(adoerr::FeatureNotAvailable, kSource,
                      QStringLiteral("Object or provider is not capable of performing requested operation."));
    d->connection = activeConnection.d;
    d->cursorType = cursorType == adOpenUnspecified ? adOpenForwardOnly : cursorType;
    d->lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    d->source = source;
    d->storedProcedure = (type & adCmdStoredProc) && !(type & (adCmdTable | adCmdTableDirect));
    // A table bit wins over the procedure bit. With no text, procedure or table bit, the source's
    // form decides: a bare table name goes through tableCommand, anything else is sent as it
    // stands.
    const bool table = (type & (adCmdTable | adCmdTableDirect))
        || (!(type & (adCmdText | adCmdStoredProc)) && detail::isBareTableName(source));
    d->commandText = table ? d->connection->tableCommand(source) : source;
    d->run();
    // A command without a result set leaves the recordset closed and raises nothing, so there is
    // nothing to track.
    if (d->open)
        d->connection->track(d);
}

void Recordset::Close()
{
    d->requireOpen();
    // A pending edit must be saved or cancelled first; clear would drop it silently.
    if (d->editMode != adEditNone)
        raiseAdoError(adoerr::IllegalOperation, recordset_impl::kSource);
    d->clear();
}

int Recordset::State() const
{
    return d->open ? adStateOpen : adStateClosed;
}

bool Recordset::Eof() const
{
    d->requireOpen();
    if (d->editMode == adEditAdd)
        return false;
    return recordset_impl::isEmpty(*d) || d->pos >= long(d->rows.size());
}

bool Recordset::Bof() const
{
    d->requireOpen();
    if (d->editMode == adEditAdd)
        return false;
    // While streaming, pos stays at 0 and rows is empty at the end, so passed is what tells a
    // cursor that has moved from one whose result was empty.
    if (d->streaming && d->passed > 0)
        return false;
    return recordset_impl::isEmpty(*d) || d->pos < 0;
}

void Recordset::MoveFirst()
{
    using namespace recordset_impl;
    d->requireOpen();
    saveBeforeMove(*this, *d);
    // Streaming keeps pos at 0, so passed tells whether the first record is gone; otherwise pos
    // does. On the first record nothing is run again.
    if (d->cursorType == adOpenForwardOnly && (d->streaming ? d->passed > 0 : d->pos != firstRow(*d))) {
        // A forward-only cursor starts again by running its command again.
        d->run();
        if (!d->open)
            return;
    }
    if (isEmpty(*d))
        raiseAdoError(adoerr::NoCurrentRecord, kSource);
    d->pos = firstRow(*d);
    d->resetChunks();
}

void Recordset::MoveNext()
{
    using namespace recordset_impl;
    d->requireOpen();
    saveBeforeMove(*this, *d);
    // A new record just saved is the last row, so this move then goes past the end instead of
    // raising.
    if (Eof())
        raiseAdoError(adoerr::NoCurrentRecord, kSource);
    if (d->streaming) {
        ++d->passed;
        d->readNext();
        d->resetChunks();
        return;
    }
    // From row 0 with row 1 deleted, pos becomes 2. Running off the end leaves rows.size(), which
    // Eof reports.
    long p = d->pos + 1;
    while (p < long(d->rows.size()) && d->rows[size_t(p)].deleted)
        ++p;
    d->pos = p;
    d->resetChunks();
}

void Recordset::MovePrevious()
{
    using namespace recordset_impl;
    d->requireOpen();
    refuseBackwards(*d);
    saveBeforeMove(*this, *d);
    if (Bof())
        raiseAdoError(adoerr::NoCurrentRecord, kSource);
    // From past the end this begins with the last row; running off the front leaves -1, which Bof
    // reports.
    long p = d->pos - 1;
    while (p >= 0 && d->rows[size_t(p)].deleted)
        --p;
    d->pos = p;
    d->resetChunks();
}

void Recordset::MoveLast()
{
    using namespace recordset_impl;
    d->requireOpen();
    refuseBackwards(*d);
    saveBeforeMove(*this, *d);
    if (isEmpty(*d))
        raiseAdoError(adoerr::NoCurrentRecord, kSource);
    d->pos = lastRow(*d);
    d->resetChunks();
}

long Recordset::RecordCount() const
{
    d->requireOpen();
    if (d->cursorType == adOpenForwardOnly)
        return -1;
    return long(std::count_if(d->rows.begin(), d->rows.end(), [](const detail::RecordRow &r) { return !r.deleted; }));
}

long Recordset::AbsolutePosition() const
{
    d->requireOpen();
    if (d->cursorType == adOpenForwardOnly || d->editMode == adEditAdd)
        return adPosUnknown;
    if (Bof())
        return adPosBOF;
    if (Eof())
        return adPosEOF;
    // Positions count live rows from 1: with rows 0 and 2 live and row 1 deleted, pos 2 gives 2.
    long n = 0;
    for (long i = 0; i <= d->pos; ++i)
        if (!d->rows[size_t(i)].deleted)
            ++n;
    return n;
}

void Recordset::setAbsolutePosition(long position)
{
    using namespace recordset_impl;
    d->requireOpen();
    if (d->cursorType == adOpenForwardOnly)
        raiseAdoError(adoerr::FeatureNotAvailable, kSource,
                      QStringLiteral("Object or provider is not capable of performing requested operation."));
    // Checked before the pending edit is saved, so a record still being added is outside the
    // range. Saving it appends at the end and leaves the earlier positions unchanged.
    if (position < 1 || position > RecordCount())
        raiseAdoError(adoerr::InvalidArgument, kSource);
    saveBeforeMove(*this, *d);
    long n = 0;
    for (size_t i = 0; i < d->rows.size(); ++i) {
        if (!d->rows[i].deleted && ++n == position) {
            d->pos = long(i);
            break;
        }
    }
    d->resetChunks();
}

ado::Fields Recordset::Fields() const
{
    d->requireOpen();
    return ado::Fields(d);
}

Field Recordset::operator()(const QString &name) const
{
    return Field(d, d->fieldIndex(name));
}

Field Recordset::operator()(int index) const
{
    return Field(d, d->fieldIndex(index));
}

void Recordset::AddNew()
{
    d->requireOpen();
    d->requireUpdatable();
    recordset_impl::saveBeforeMove(*this, *d);
    // Noted after the save above, which may itself have moved pos to a record added before this
    // one.
    d->posBeforeAdd = d->pos;
    d->addedValues.assign(d->columns.size(), wd::Variant::null());
    d->changed.assign(d->columns.size(), false);
    d->editMode = adEditAdd;
    d->resetChunks();
}

void Recordset::Update()
{
    d->requireOpen();
    if (d->editMode == adEditNone)
        return;
    d->requireUpdatable();
    d->requireCurrent();
    d->sizeEditState();
    const bool anyChange = std::find(d->changed.begin(), d->changed.end(), true) != d->changed.end();
    // An edit with no changed column needs no statement, while a new record is inserted even with
    // nothing assigned.
    if (d->editMode == adEditInProgress && !anyChange) {
        d->editMode = adEditNone;
        return;
    }
    const QString table = detail::baseTableOf(d->columns);
    const QString source = recordset_impl::kSource;
    const size_t width = d->columns.size();
    if (d->editMode == adEditAdd) {
        detail::RowStatement s =
            detail::insertStatement(table, d->columns.shared(), d->addedValues, d->changed);
        // If the insert raises, addedValues and the edit mode are untouched, so the caller can
        // correct a value and call again, or cancel.
        d->connection->execute(source, s.sql, s.params);
        // The row is in: the recordset takes it before anything else can fail,
        // so that a second Update cannot insert it twice.
        std::move(d->addedValues.begin(), d->addedValues.end(), std::back_inserter(d->cells));
        d->addedValues.clear();
        d->rows.emplace_back();
        d->pos = long(d->rows.size()) - 1;
        // Copied before the marks are reset: the identity look-up below must know whether that
        // column was given a value.
        const std::vector<bool> assigned = d->changed;
        d->changed.assign(width, false);
        d->editMode = adEditNone;
        // The new identity, read on the same session right after the insert.
        const int identity = detail::identityColumnOf(d->columns, table);
        if (identity >= 0 && !assigned[size_t(identity)]) {
            std::vector<wd::db::BoundParameter> none;
            wd::db::StatementResult r = d->connection->execute(source, QStringLiteral("SELECT @@IDENTITY"), none);
            std::vector<wd::Variant> values;
            bool read = false;
            try {
                read = !r.resultSets.empty() && r.resultSets.front()->fetch(values) && !values.empty();
            } catch (const wd::db::DbError &e) {
                // The edit is already over, so another Update after this error returns at once and
                // inserts nothing.
                d->connection->raiseProviderError(e);
            }
            if (read) {
                wd::Variant &target = d->cells[size_t(d->pos) * width + size_t(identity)];
                try {
                    target = detail::valueForColumn(d->columns[size_t(identity)], values.front());
                } catch (const RtError &) {
                    // The row is already saved, so a value that does not convert is kept as the
                    // server gave it.
                    target = values.front();
                }
            }
        }
        return;
    }
    detail::RecordRow &row = d->rows[size_t(d->pos)];
    recordset_impl::refuseAmbiguousRow(*d, table, d->pos);
    const std::vector<wd::Variant> original = d->currentOriginal();
    detail::RowStatement s = detail::updateStatement(
        table, d->columns, std::span<const wd::Variant>(d->currentValues(), width), original, d->changed);
    const wd::db::StatementResult r = d->connection->execute(source, s.sql, s.params);
    // Raised with the edit still pending: the snapshot is cleared only further down, so
    // CancelUpdate can still restore the old values.
    if (r.recordsAffected == 0)
        raiseAdoError(adoerr::RowNotFound, providerErrorSource());
    if (r.recordsAffected > 1)
        recordset_impl::raiseTooManyRows();
    row.original.clear(); // what it holds now is what the server has
    d->changed.assign(d->columns.size(), false);
    d->editMode = adEditNone;
}

void Recordset::CancelUpdate()
{
    d->requireOpen();
    if (d->editMode == adEditAdd) {
        d->addedValues.clear();
        d->pos = d->posBeforeAdd;
    } else if (d->editMode == adEditInProgress) {
        detail::RecordRow &row = d->rows[size_t(d->pos)];
        // The snapshot goes back over the row's own stretch of cells: row 2 of a three-column set
        // is cells 6 to 8.
        if (!row.original.empty())
            std::move(row.original.begin(), row.original.end(), d->cells.begin() + d->pos * long(d->columns.size()));
        row.original.clear();
    }
    d->changed.assign(d->columns.size(), false);
    d->editMode = adEditNone;
    d->resetChunks();
}

void Recordset::Delete()
{
    d->requireOpen();
    d->requireUpdatable();
    if (d->editMode == adEditAdd) {
        // The new record was never sent, so dropping it is the whole deletion.
        CancelUpdate();
        return;
    }
    if (d->editMode == adEditInProgress)
        CancelUpdate();
    d->requireCurrent();
    detail::RecordRow &row = d->rows[size_t(d->pos)];
    const QString table = detail::baseTableOf(d->columns);
    recordset_impl::refuseAmbiguousRow(*d, table, d->pos);
    detail::RowStatement s = detail::deleteStatement(table, d->columns, d->currentOriginal());
    const wd::db::StatementResult r = d->connection->execute(recordset_impl::kSource, s.sql, s.params);
    if (r.recordsAffected == 0)
        raiseAdoError(adoerr::RowNotFound, providerErrorSource());
    // Only marked, since erasing the entry would shift later rows away from their cells. It is set
    // before the check below because the row is gone from the server even when others went with
    // it.
    row.deleted = true;
    if (r.recordsAffected > 1)
        recordset_impl::raiseTooManyRows();
}

void Recordset::Requery()
{
    d->requireOpen();
    if (d->editMode != adEditNone)
        raiseAdoError(adoerr::IllegalOperation, recordset_impl::kSource);
    if (!d->connection) // a file's rows: nothing to run again
        raiseAdoError(adoerr::FeatureNotAvailable, recordset_impl::kSource);
    d->run();
}

int Recordset::EditMode() const
{
    d->requireOpen();
    return d->editMode;
}

// Answers on a closed recordset too, as LockType and Source do, because clear leaves these
// settings alone.
int Recordset::CursorType() const
{
    return d->cursorType;
}

int Recordset::LockType() const
{
    return d->lockType;
}

QString Recordset::Source() const
{
    return d->source;
}

Connection Recordset::ActiveConnection() const
{
    if (!d->connection)
        raiseAdoError(adoerr::InvalidConnection, recordset_impl::kSource);
    return Connection(d->connection);
}

} // namespace wd::ado
