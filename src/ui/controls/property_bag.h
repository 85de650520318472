#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace wd::ui {

// The saved property set of a form's own controls: names matched without
// regard to case, a value equal to its default not stored, a missing name
// read as its default. Entries keep the order in which they were written.
class PropertyBag {
public:
    QVariant readProperty(const QString &name, const QVariant &defaultValue = {}) const;
    // Stores the value, or removes the name when the value equals the default
    // (a null default: always stored).
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = {});
    bool contains(const QString &name) const { return find(name) >= 0; }
    // The stored names in the order written (with the spelling last written).
    QStringList names() const;
    void clear() { m_entries.clear(); }

private:
    int find(const QString &name) const;
    struct Entry {
        QString name;
        QVariant value;
    };
    QVector<Entry> m_entries;
};

} // namespace wd::ui
