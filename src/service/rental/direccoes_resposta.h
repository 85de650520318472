#pragma once

// The XML answer of the web directions service, read without a document
// type (so without entities of its own): the text of the first element at the
// end of each path "//a/b/c".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace wd::service::Aluguer {

struct NosDireccoes {
    bool xmlValido = false;
    // One per path asked, in the same order; nothing when no such element.
    QList<std::optional<QString>> textos;
};

// caminhos: element names from the outer one, e.g. {"leg", "distance", "value"}.
NosDireccoes leNosDireccoes(const QByteArray &xml, const QList<QStringList> &caminhos);

// Metres (the leading number of the text) to whole kilometres, a half to the
// even number; nothing when it does not fit a 32-bit integer.
std::optional<qint32> quilometros(const QString &metros);

} // namespace wd::service::Aluguer
