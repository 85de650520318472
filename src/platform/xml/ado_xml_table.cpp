#include "platform/xml/ado_xml_table.h"

#include "platform/xml/ado_xml_types.h"

namespace wd::xmlpersist {

Column Column::of(const QString &name, db::AdoType type, int size, int precision, int scale)
{
    Column c;
    c.name = name;
    c.type = type;
    const TypeForm *form = typeForm(type);
    if (!form) {
        c.definedSize = size;
        c.precision = precision;
        c.numericScale = scale;
        return c;
    }
    c.definedSize = form->fixedSize > 0 ? form->fixedSize : (size > 0 ? size : form->defaultSize);
    c.precision = form->defaultPrecision < 0 ? 0 : (precision > 0 ? precision : form->defaultPrecision);
    c.numericScale = form->defaultScale < 0 ? 0 : (precision > 0 ? scale : form->defaultScale);
    return c;
}

Column Column::identityColumn(const QString &name, db::AdoType type)
{
    Column c = of(name, type);
    c.nullable = false;
    c.identity = true;
    c.keyColumn = true;
    c.writable = false;
    return c;
}

bool Column::isFixedLength() const
{
    const TypeForm *form = typeForm(type);
    return form && form->fixed;
}

bool Column::isLong() const
{
    const TypeForm *form = typeForm(type);
    return form && form->isLong;
}

int Column::attributes() const
{
    int attrs = 0;
    if (nullable)
        attrs |= fieldattr::IsNullable | fieldattr::MayBeNull;
    if (writable)
        attrs |= fieldattr::UnknownUpdatable;
    if (isFixedLength())
        attrs |= fieldattr::Fixed;
    if (isLong())
        attrs |= fieldattr::IsLong;
    return attrs;
}

int Table::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool isKnownType(db::AdoType type)
{
    return typeForm(type) != nullptr;
}

} // namespace wd::xmlpersist
