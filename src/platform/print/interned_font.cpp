#include "platform/print/interned_font.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace wd::print {

namespace interned_font_cpp {

// Kept for the life of the process: a program draws with a handful of fonts,
// and pages (copied to printers and files) may outlive any document.
const FontSpec *intern(const FontSpec &font)
{
    static std::mutex mutex;
    static QHash<FontSpec, std::shared_ptr<const FontSpec>> fonts;
    const std::lock_guard lock(mutex);
    auto it = fonts.constFind(font);
    if (it == fonts.constEnd())
        it = fonts.insert(font, std::make_shared<const FontSpec>(font));
    return it.value().get();
}

} // namespace interned_font_cpp

FontRef::FontRef()
{
    static const FontSpec *const defaultFont = interned_font_cpp::intern(FontSpec{});
    m_font = defaultFont;
}

FontRef::FontRef(const FontSpec &font) : m_font(interned_font_cpp::intern(font)) {}

} // namespace wd::print
