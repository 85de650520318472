#pragma once

// Connection::Errors: the provider's errors of the last failed operation, one
// per native error the server reported (ADO's own errors do not go here).

#include <QString>

#include <memory>

namespace wd::ado {

namespace detail {
struct ConnectionImpl;
}

class Error {
public:
    Error() = default;
    Error(long number, long nativeError, QString sqlState, QString description, QString source)
        : m_number(number), m_nativeError(nativeError), m_sqlState(std::move(sqlState)),
          m_description(std::move(description)), m_source(std::move(source)) {}

    long Number() const { return m_number; }
    long NativeError() const { return m_nativeError; }
    QString SQLState() const { return m_sqlState; }
    QString Description() const { return m_description; }
    QString Source() const { return m_source; }

private:
    long m_number = 0;
    long m_nativeError = 0;
    QString m_sqlState;
    QString m_description;
    QString m_source;
};

class Errors {
public:
    long Count() const;
    Error Item(long index) const; // RtError 3265 out of range
    Error operator()(long index) const { return Item(index); }
    void Clear();

private:
    friend class Connection;
    explicit Errors(std::shared_ptr<detail::ConnectionImpl> connection) : d(std::move(connection)) {}
    std::shared_ptr<detail::ConnectionImpl> d;
};

} // namespace wd::ado
