#pragma once

// ADO Command and its Parameters. Parameters are bound by position, in the
// order appended ("?" markers of a text command, or the procedure's order).

#include "platform/db/ado/ado_constants.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QString>

#include <memory>

namespace wd::ado {

namespace detail {
struct ParameterImpl;
struct CommandImpl;
}

class Parameter {
public:
    Parameter(); // a new parameter: no name, adEmpty, input

    QString Name() const;
    void setName(const QString &name);
    DataTypeEnum Type() const;
    void setType(DataTypeEnum type);
    ParameterDirectionEnum Direction() const;
    void setDirection(ParameterDirectionEnum direction);
    long Size() const;
    void setSize(long size);
    int Precision() const;
    void setPrecision(int precision);
    int NumericScale() const;
    void setNumericScale(int scale);
    wd::Variant Value() const;
    void setValue(const wd::Variant &value);

    bool operator==(const Parameter &other) const { return d == other.d; }

private:
    friend class Parameters;
    friend class Command;
    std::shared_ptr<detail::ParameterImpl> d;
};

class Parameters {
public:
    void Append(const Parameter &parameter); // RtError 3001 when it is already there
    void Delete(long index);
    long Count() const;
    Parameter Item(long index) const;           // RtError 3265
    Parameter Item(const QString &name) const;  // without regard to case; RtError 3265
    Parameter operator()(long index) const { return Item(index); }
    Parameter operator()(const QString &name) const { return Item(name); }

private:
    friend class Command;
    explicit Parameters(std::shared_ptr<detail::CommandImpl> command) : d(std::move(command)) {}
    std::shared_ptr<detail::CommandImpl> d;
};

class Command {
public:
    Command();

    Connection ActiveConnection() const;
    void setActiveConnection(const Connection &connection);
    QString CommandText() const;
    void setCommandText(const QString &text);
    int CommandType() const;
    void setCommandType(int type); // adCmdText, adCmdStoredProc, adCmdTable
    int CommandTimeout() const;
    void setCommandTimeout(int seconds);

    Parameter CreateParameter(const QString &name = {}, DataTypeEnum type = adEmpty,
                              ParameterDirectionEnum direction = adParamInput, long size = 0,
                              const wd::Variant &value = {}) const;
    ado::Parameters Parameters() const;
    Parameter Parameters(long index) const { return Parameters().Item(index); }
    Parameter Parameters(const QString &name) const { return Parameters().Item(name); }

    // Runs the command; output, input-output and return values are in the
    // parameters afterwards. The first row set as a forward-only recordset.
    Recordset Execute(long *recordsAffected = nullptr, int options = adOptionUnspecified);

private:
    std::shared_ptr<detail::CommandImpl> d;
};

} // namespace wd::ado
