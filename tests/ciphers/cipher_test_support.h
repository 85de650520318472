#pragma once

#include "ciphers/cipher_object.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wd::test::ciphers {

// The events one operation raised.
class ProgressLog {
public:
    explicit ProgressLog(wd::ciphers::CipherObject &cipher)
    {
        QObject::connect(&cipher, &wd::ciphers::CipherObject::Progress, [this](int percent) { m_values.append(percent); });
    }
    QList<int> take()
    {
        QList<int> values = m_values;
        m_values.clear();
        return values;
    }

private:
    QList<int> m_values;
};

// The plain computation of the events of an operation over `total` bytes in
// units of `unit`, the test written out after every unit; `closing` adds the
// final 100 unless 100 came last.
QList<int> expectedProgress(qsizetype total, qsizetype unit, bool closing);

// The bytes a hexadecimal literal spells.
inline QByteArray bytes(const char *hex) { return QByteArray::fromHex(hex); }

// Bytes 0 to 255 in order.
QByteArray allByteValues();
// The same as a text, one character per byte of the ANSI page.
QString allByteCharacters();

// Runs the openssl command line with the legacy provider on `input`; the
// result is its standard output, and `ok` says whether it ended well.
QByteArray runOpenssl(const QStringList &arguments, const QByteArray &input, bool *ok);

} // namespace wd::test::ciphers
