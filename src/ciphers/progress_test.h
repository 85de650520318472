#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace wd::ciphers {

using ProgressReport = std::function<void(int percent)>;

// The cipher classes' progress test, run after each block (or byte) of an
// operation at its offset within `total` bytes: once the offset reaches the
// threshold, the whole percentage is raised and the threshold moves to the
// next percent. The first unit raises 0; at most one event per percent.
class ProgressTest {
public:
    ProgressTest(const ProgressReport &report, qsizetype total) : m_report(report), m_total(total) {}

    void at(qsizetype offset);
    // The offset from which the next test raises.
    qsizetype threshold() const { return m_threshold; }
    // The closing 100, unless 100 was the last value raised.
    void finish();

private:
    void raise(int percent);

    const ProgressReport &m_report;
    qsizetype m_total;
    qsizetype m_threshold = 0;
    int m_last = -1;
};

// Runs work(offset, length) over the whole units of the first `total` bytes in
// pieces, each ending with the unit whose test raises, and runs the test
// there: the events of a test after every unit, with a library call per event
// rather than per unit. Returns the bytes covered (a tail shorter than a unit
// is left out).
template <class Work>
qsizetype runInPieces(qsizetype total, qsizetype unit, ProgressTest &test, Work &&work)
{
    const qsizetype whole = total - total % unit;
    qsizetype offset = 0;
    while (offset < whole) {
        const qsizetype from = std::max(offset, test.threshold());
        const qsizetype due = offset + (from - offset + unit - 1) / unit * unit;
        if (due >= whole) {
            work(offset, whole - offset);
            break;
        }
        work(offset, due + unit - offset);
        test.at(due);
        offset = due + unit;
    }
    return whole;
}

} // namespace wd::ciphers
