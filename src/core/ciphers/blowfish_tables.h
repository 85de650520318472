#pragma once

#include <QtGlobal>

namespace wd::blowfish {

// The published initial values: 18 P-array words and the four published
// S-boxes one after the other (value n of box n / 256 at entry n % 256).
extern const quint32 kPublishedP[18];
extern const quint32 kPublishedS[1024];

} // namespace wd::blowfish
