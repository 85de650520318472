#pragma once

#include <QByteArray>

namespace wd::files {

// Base64 text as the file coder writes it: the standard alphabet with "="
// padding, in lines of 76 characters, each line ended by CR LF.
QByteArray base64Encode(const QByteArray &bytes);

// The bytes a Base64 text codes. Characters outside the alphabet (line
// breaks, quotes, blanks) are skipped; the first "=" ends the data.
QByteArray base64Decode(const QByteArray &text);

} // namespace wd::files
