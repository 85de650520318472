#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace wd {

// The run time's Variant, as database fields, parameters and the program's
// untyped values carry it. Type numbers are the run time's VarType codes.
class Variant {
public:
    enum class Type : int {
        Empty = 0,
        Null = 1,
        Integer = 2,   // 16-bit
        Long = 3,      // 32-bit
        Single = 4,
        Double = 5,
        Currency = 6,
        Date = 7,
        String = 8,
        Boolean = 11,
        Decimal = 14,
        Byte = 17,
        Bytes = 8209   // array of bytes
    };

    Variant() = default; // Empty
    static Variant null();
    static Variant fromInteger(qint16 v);
    static Variant fromLong(qint32 v);
    Variant(bool v);
    Variant(int v);          // Long
    Variant(qint64 v);       // Long when it fits, else Decimal
    Variant(long v);         // as qint64
    Variant(double v);       // Double
    Variant(Currency v);
    Variant(Decimal v);
    Variant(Date v);
    Variant(const QString &v);
    Variant(QString &&v); // takes the text's storage: no count taken and given back
    Variant(const char *utf8);
    Variant(const QByteArray &bytes); // Bytes
    static Variant fromSingle(float v);
    static Variant fromByte(quint8 v);

    Type type() const; // inline below: it is asked for on every field read
    int varType() const { return static_cast<int>(type()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const; // the run time's IsNumeric
    bool isText() const { return type() == Type::String; }

    // Conversions as the run time makes them. Null raises RtError 94 where the
    // run time would; a text that is not a number raises RtError 13.
    QString toString() const;          // CStr: numbers with the regional decimal separator
    QString toStringOrEmpty() const;   // "" for Null and Empty, else toString()
    double toDouble() const;           // CDbl
    qint32 toLong() const;             // CLng, halves to even
    qint16 toInteger() const;          // CInt, halves to even
    bool toBool() const;               // CBool
    Currency toCurrency() const;       // CCur
    Decimal toDecimal() const;         // CDec
    Date toDate() const;               // CDate: Date, numbers as day numbers, texts by the regional settings
    QByteArray toBytes() const;

    bool operator==(const Variant &other) const; // same type and value; Null equals Null here

private:
    struct NullTag { bool operator==(const NullTag &) const = default; };
    using Storage = std::variant<std::monostate, NullTag, qint16, qint32, float, double, Currency,
                                 Date, QString, bool, Decimal, quint8, QByteArray>;
    explicit Variant(Storage s) : m_value(std::move(s)) {}
    Storage m_value;
};

inline Variant::Type Variant::type() const
{
    static constexpr Type types[] = {Type::Empty, Type::Null, Type::Integer, Type::Long,
                                     Type::Single, Type::Double, Type::Currency, Type::Date,
                                     Type::String, Type::Boolean, Type::Decimal, Type::Byte,
                                     Type::Bytes};
    return types[m_value.index()];
}

} // namespace wd
