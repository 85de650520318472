#pragma once

// Binding of a command's parameters by position (SQLBindParameter) and the
// writing back of output, input-output and return values.

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_options.h"
#include "platform/db/odbc/odbc_types.h"

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace wd::db::odbc {

// The type a parameter travels as: its declared type, or, when it declares
// none (Empty, Variant), the type of its value.
AdoType effectiveParameterType(const BoundParameter &param);

struct ParameterSlot;

class ParameterBinding {
public:
    // Binds every parameter on the statement; DbError when a value does not
    // convert to its parameter's type. The binding must outlive the execution.
    ParameterBinding(SQLHSTMT stmt, const std::vector<BoundParameter> &params, const OdbcOptions &options);
    ~ParameterBinding();
    ParameterBinding(const ParameterBinding &) = delete;
    ParameterBinding &operator=(const ParameterBinding &) = delete;

    // After the last result: the values the server wrote into the output parameters.
    void writeBack(std::vector<BoundParameter> &params) const;

private:
    std::vector<std::unique_ptr<ParameterSlot>> m_slots;
};

// "{? = call name(?, ?)}" for a procedure's parameters (a ReturnValue first);
// DbError for a name that is not a plain or bracketed, optionally qualified, name.
QString procedureCallText(const QString &name, const std::vector<BoundParameter> &params);

} // namespace wd::db::odbc
