#include "core/ediv/ediv.h"

#include "platform/runtime/rt_error.h"

namespace wd {

qint16 EDiv::Alert(const QString &Titulo, const QList<Variant> &Opcoes) const
{
    QStringList lines;
    for (const Variant &v : Opcoes) {
        if (v.isNull())
            continue;
        try {
            lines << v.toString();
        } catch (const RtError &) {
            // Not text: no line.
        }
    }
    if (!m_alertWindow)
        return 0;
    try {
        return m_alertWindow(Titulo, lines);
    } catch (const RtError &) {
        return 0;
    }
}

} // namespace wd
