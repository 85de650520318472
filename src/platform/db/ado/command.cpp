/*
 * Keeps a command's text, type, timeout and parameters, and runs them on its connection. Command,
 * Parameters and Parameter are handles on shared state, so a copy or a looked-up parameter changes
 * the command itself. Execute copies the parameters into a bound vector, sends it through
 * ConnectionImpl, writes non-input values back, then moves the vector into the recordset it
 * returns. The connection must be set and open by then, and its session's timeout is borrowed for
 * the run and put back.
 */
#include "platform/db/ado/command.h"

#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/ado_private.h"

#include <algorithm>

namespace wd::ado {

namespace detail {

// Shared by the caller's handle and the command's list: a value set after Append is what the next
// Execute binds.
struct ParameterImpl {
    wd::db::BoundParameter p;
};

// Holding the connection by shared pointer keeps its session alive even after the caller drops the
// last Connection handle.
struct CommandImpl {
    std::shared_ptr<ConnectionImpl> connection;
    QString text;
    int type = adCmdUnknown;
    // Applied in place of the connection's own timeout while this command runs; it is not
    // inherited from the connection.
    int timeout = 30;
    std::vector<std::shared_ptr<ParameterImpl>> parameters;
};

} // namespace detail

namespace command_impl {
namespace {

const QString kSource = QStringLiteral("ADODB.Command");

} // namespace
} // namespace command_impl

Parameter::Parameter() : d(std::make_shared<detail::ParameterImpl>())
{
    d->p.type = adEmpty;
}

QString Parameter::Name() const { return d->p.name; }
void Parameter::setName(const QString &name) { d->p.name = name; }
DataTypeEnum Parameter::Type() const { return d->p.type; }
void Parameter::setType(DataTypeEnum type) { d->p.type = type; }
ParameterDirectionEnum Parameter::Direction() const { return d->p.direction; }
void Parameter::setDirection(ParameterDirectionEnum direction) { d->p.direction = direction; }
long Parameter::Size() const { return d->p.size; }
void Parameter::setSize(long size)
{
    if (size < 0)
        raiseAdoError(adoerr::InvalidArgument, QStringLiteral("ADODB.Parameter"));
    d->p.size = int(size);
}
int Parameter::Precision() const { return d->p.precision; }
void Parameter::setPrecision(int precision) { d->p.precision = precision; }
int Parameter::NumericScale() const { return d->p.numericScale; }
void Parameter::setNumericScale(int scale) { d->p.numericScale = scale; }
wd::Variant Parameter::Value() const { return d->p.value; }
void Parameter::setValue(const wd::Variant &value) { d->p.value = value; }

void Parameters::Append(const Parameter &parameter)
{
    // Compares identity, not names: two parameters may share a name, and a lookup by name then
    // finds the one appended first.
    for (const auto &p : d->parameters)
        if (p == parameter.d)
            raiseAdoError(adoerr::InvalidArgument, QStringLiteral("ADODB.Parameters"));
    d->parameters.push_back(parameter.d);
}

void Parameters::Delete(long index)
{
    // Positions count from 0: with two parameters, 0 and 1 are accepted and 2 raises.
    if (index < 0 || index >= long(d->parameters.size()))
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Parameters"));
    d->parameters.erase(d->parameters.begin() + index);
}

long Parameters::Count() const
{
    return long(d->parameters.size());
}

Parameter Parameters::Item(long index) const
{
    if (index < 0 || index >= long(d->parameters.size()))
        raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Parameters"));
    // The fresh state made by the constructor is replaced by the command's own, so changes through
    // the returned handle reach the command.
    Parameter p;
    p.d = d->parameters[size_t(index)];
    return p;
}

Parameter Parameters::Item(const QString &name) const
{
    for (const auto &impl : d->parameters) {
        if (impl->p.name.compare(name, Qt::CaseInsensitive) == 0) {
            Parameter p;
            p.d = impl;
            return p;
        }
    }
    raiseAdoError(adoerr::ItemNotFound, QStringLiteral("ADODB.Parameters"));
}

Command::Command() : d(std::make_shared<detail::CommandImpl>()) {}

Connection Command::ActiveConnection() const
{
    if (!d->connection)
        raiseAdoError(adoerr::InvalidConnection, command_impl::kSource);
    return Connection(d->connection);
}

void Command::setActiveConnection(const Connection &connection)
{
    d->connection = connection.d;
}

QString Command::CommandText() const { return d->text; }
void Command::setCommandText(const QString &text) { d->text = text; }
int Command::CommandType() const { return d->type; }

void Command::setCommandType(int type)
{
    // Compared as whole values, not bits: a type combined with an execute flag is refused here and
    // belongs in the options of Execute.
    if (type != adCmdText && type != adCmdTable && type != adCmdStoredProc && type != adCmdUnknown
        && type != adCmdTableDirect)
        raiseAdoError(adoerr::InvalidArgument, command_impl::kSource);
    d->type = type;
}

int Command::CommandTimeout() const { return d->timeout; }

void Command::setCommandTimeout(int seconds)
{
    if (seconds < 0)
        raiseAdoError(adoerr::InvalidArgument, command_impl::kSource);
    d->timeout = seconds;
}

Parameter Command::CreateParameter(const QString &name, DataTypeEnum type, ParameterDirectionEnum direction,
                                   long size, const wd::Variant &value) const
{
    // The result belongs to no command until it is appended; a negative size raises from setSize.
    Parameter p;
    p.setName(name);
    p.setType(type);
    p.setDirection(direction);
    p.setSize(size);
    p.setValue(value);
    return p;
}

ado::Parameters Command::Parameters() const
{
    return ado::Parameters(d);
}

Recordset Command::Execute(long *recordsAffected, int options)
{
    using namespace command_impl;
    if (!d->connection)
        raiseAdoError(adoerr::InvalidConnection, kSource);
    wd::db::Session &session = d->connection->openSession(kSource);
    // True for an empty text as well as a blank one. The connection is checked first, so a closed
    // one raises its own error whatever the text.
    if (std::all_of(d->text.cbegin(), d->text.cend(), [](QChar c) { return c.isSpace(); }))
        raiseAdoError(adoerr::NoCommandText, providerErrorSource());

    int type = d->type;
    // Type bits in the options win for this run only and d->type stays as set. adOptionUnspecified
    // has to be ruled out first, as it is -1 and would match every bit.
    if (options != adOptionUnspecified && (options & (adCmdText | adCmdTable | adCmdStoredProc | adCmdTableDirect)))
        type = options & (adCmdText | adCmdTable | adCmdStoredProc | adCmdTableDirect);
    const bool noRecords = options != adOptionUnspecified && (options & adExecuteNoRecords);

    // Bound by position; a procedure takes its return value first (a text's
    // parameters go in their own order, with no list of places made).
    const bool procedure = type == adCmdStoredProc;
    // For parameters A (input), R (return value), B (output) the order is 1, 0, 2, so R is bound
    // first and A and B keep their sequence.
    std::vector<size_t> order;
    if (procedure) {
        for (size_t i = 0; i < d->parameters.size(); ++i)
            if (d->parameters[i]->p.direction == adParamReturnValue)
                order.push_back(i);
        for (size_t i = 0; i < d->parameters.size(); ++i)
            if (d->parameters[i]->p.direction != adParamReturnValue)
                order.push_back(i);
    }
    const auto place = [&order, procedure](size_t k) { return procedure ? order[k] : k; };
    const size_t count = d->parameters.size();
    std::vector<wd::db::BoundParameter> bound;
    bound.reserve(count);
    // These are copies, so when the run fails the command's parameters still hold the values they
    // had.
    for (size_t k = 0; k < count; ++k)
        bound.push_back(d->parameters[place(k)]->p);

    QString tsql = d->text;
    if (type == adCmdTable || type == adCmdTableDirect)
        tsql = d->connection->tableCommand(d->text);

    // The session belongs to the connection, so this timeout has to be undone on both the normal
    // and the failing path; otherwise later statements of the connection would run under it.
    session.setCommandTimeout(d->timeout);
    wd::db::StatementResult result;
    try {
        result = type == adCmdStoredProc ? d->connection->callProcedure(kSource, d->text, bound)
                                         : d->connection->execute(kSource, tsql, bound);
    } catch (...) {
        session.setCommandTimeout(d->connection->commandTimeout);
        throw;
    }
    session.setCommandTimeout(d->connection->commandTimeout);

    // Uses the same mapping as the binding: in the A, R, B case bound[0] goes back to
    // parameters[1]. Inputs are left as the caller set them.
    for (size_t k = 0; k < count; ++k) {
        wd::db::BoundParameter &target = d->parameters[place(k)]->p;
        if (target.direction != adParamInput)
            target.value = bound[k].value;
    }
    if (recordsAffected)
        *recordsAffected = result.recordsAffected;

    Recordset rs;
    rs.d->connection = d->connection;
    rs.d->source = d->text;
    rs.d->commandText = tsql;
    rs.d->storedProcedure = type == adCmdStoredProc;
    // The move empties the vector, so it has to come after the values are copied back.
    rs.d->params = std::move(bound); // what Requery binds again
    if (!noRecords) {
        rs.d->load(result);
        // A result without a row set leaves the recordset closed, and there is then nothing for
        // the connection's Close to clear.
        if (rs.d->open)
            d->connection->track(rs.d);
    }
    return rs;
}

} // namespace wd::ado
