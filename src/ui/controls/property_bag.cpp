/*
 * Holds named values in a short list that is searched from the start, ignoring case; reading and
 * writing share find().
 */
#include "ui/controls/property_bag.h"

namespace wd::ui {

int PropertyBag::find(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    const int i = find(name);
    return i < 0 ? defaultValue : m_entries[i].value;
}

void PropertyBag::writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // The old entry is removed before the default is tested, so a value back at its default leaves
    // nothing behind, and a rewritten name moves to the end.
    const int i = find(name);
    if (i >= 0)
        m_entries.removeAt(i);
    if (defaultValue.isValid() && value == defaultValue)
        return;
    m_entries.append({name, value});
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}

} // namespace wd::ui
