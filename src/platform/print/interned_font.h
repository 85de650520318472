#pragma once

#include "platform/print/font_spec.h"

namespace wd::print {

// A font of a recorded page: one shared copy of each font the process ever
// drew with, so that every text line of a page refers to it instead of
// carrying its own. Reads as the FontSpec it refers to; two refer to the
// same copy exactly when their fonts are equal.
class FontRef {
public:
    // The default font.
    FontRef();
    explicit FontRef(const FontSpec &font);

    const FontSpec &spec() const { return *m_font; }
    operator const FontSpec &() const { return *m_font; }
    const FontSpec *operator->() const { return m_font; }
    bool operator==(const FontRef &other) const { return m_font == other.m_font; }

private:
    const FontSpec *m_font;
};

} // namespace wd::print
