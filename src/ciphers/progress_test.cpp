#include "ciphers/progress_test.h"

#include <cmath>

namespace wd::ciphers {

void ProgressTest::at(qsizetype offset)
{
    if (offset < m_threshold)
        return;
    const int percent = int(std::floor(double(offset) / double(m_total) * 100.0));
    // Halves to even, as the run time rounds to a whole number.
    m_threshold = qsizetype(std::nearbyint(double(percent + 1) / 100.0 * double(m_total) + 1.0));
    raise(percent);
}

void ProgressTest::finish()
{
    if (m_last != 100)
        raise(100);
}

void ProgressTest::raise(int percent)
{
    m_last = percent;
    if (m_report)
        m_report(percent);
}

} // namespace wd::ciphers
