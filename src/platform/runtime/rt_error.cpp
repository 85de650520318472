#include "platform/runtime/rt_error.h"

namespace wd {

RtError::RtError(long number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(QString(QString::number(number) + QStringLiteral(": ") + m_description).toStdString())
{
}

} // namespace wd
