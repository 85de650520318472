/*
 * Supplies what the cipher tests compare against: the percentages a run should report, samples
 * holding the 256 byte values, and results from the openssl program. The helpers share no state;
 * the character sample is the byte sample passed through the ANSI page.
 */
#include "cipher_test_support.h"

#include "platform/runtime/codepage.h"

#include <QProcess>

#include <cmath>

namespace wd::test::ciphers {

QList<int> expectedProgress(qsizetype total, qsizetype unit, bool closing)
{
    QList<int> values;
    double threshold = 0;
    for (qsizetype offset = 0; offset + unit <= total; offset += unit) {
        if (double(offset) < threshold)
            continue;
        const int percent = int(std::floor(double(offset) / double(total) * 100.0));
        // With total 16 and unit 8, offset 0 gives 0 and the threshold 1, offset 8 gives 50 and
        // the threshold 9, and closing adds 100.
        threshold = std::nearbyint((percent + 1) / 100.0 * double(total) + 1);
        values.append(percent);
    }
    if (closing && (values.isEmpty() || values.last() != 100))
        values.append(100);
    return values;
}

QByteArray allByteValues()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

QString allByteCharacters()
{
    return ansi::toUnicode(allByteValues());
}

QByteArray runOpenssl(const QStringList &arguments, const QByteArray &input, bool *ok)
{
    QProcess process;
    process.start(QStringLiteral("openssl"),
                  arguments + QStringList{QStringLiteral("-provider"), QStringLiteral("legacy"),
                                          QStringLiteral("-provider"), QStringLiteral("default")});
    const bool started = process.waitForStarted(30000);
    process.write(input);
    // Without the end of input openssl would keep waiting for more to read.
    process.closeWriteChannel();
    const bool finished = started && process.waitForFinished(30000);
    *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return process.readAllStandardOutput();
}

} // namespace wd::test::ciphers
