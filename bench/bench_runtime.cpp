// What every list and page waits for per value: an amount through its mask, a typed number, a typed date.
// Against the plainest exact means: the amount's integer digits grouped by hand, QString::toDouble, QDate::fromString.
#include "bench_util.h"

#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"

#include <QDate>

#include <cstdio>
#include <QStringList>

namespace {

// The same text as the mask gives (grouping by threes, two decimals rounded half
// away from zero, the program's separators), by the plainest means: integer digits.
QString groupedAmount(const wd::Currency &c)
{
    const qint64 v = c.scaled();
    const bool negative = v < 0;
    const quint64 hundredths = ((negative ? quint64(-v) : quint64(v)) + 50) / 100;
    quint64 whole = hundredths / 100;
    const int fraction = int(hundredths % 100);
    char text[40];
    int p = int(sizeof text);
    text[--p] = char('0' + fraction % 10);
    text[--p] = char('0' + fraction / 10);
    text[--p] = '.';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            text[--p] = ',';
        text[--p] = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (negative && hundredths > 0)
        text[--p] = '-';
    return QString::fromLatin1(text + p, qsizetype(sizeof text) - p);
}

} // namespace

int main()
{
    constexpr int Count = 20000;
    QList<wd::Currency> amounts;
    QStringList numberTexts;
    QStringList dateTexts;
    for (int i = 0; i < Count; ++i) {
        amounts.append(wd::Currency::fromScaled(qint64(i) * 98765 - 500000000));
        numberTexts.append(QString::number(i * 12.345, 'f', 3));
        dateTexts.append(QDate(2000, 1, 1).addDays(i % 9000).toString(QStringLiteral("dd-MM-yyyy")));
    }
    qsizetype sink = 0; // printed, so the work cannot be dropped
    const QString mask = QStringLiteral("#,###,###,##0.00");
    for (const wd::Currency &c : amounts) {
        if (wd::rt::format(c, mask) != groupedAmount(c)) {
            std::fprintf(stderr, "runtime_format_amount: the texts differ for %s: %s against %s\n",
                         qPrintable(QString::number(c.toDouble(), 'f', 4)), qPrintable(wd::rt::format(c, mask)),
                         qPrintable(groupedAmount(c)));
            return 1;
        }
    }

    wd::bench::compare(
        "runtime_format_amount", 15,
        [&] {
            for (const wd::Currency &c : amounts)
                sink += wd::rt::format(c, mask).size();
        },
        [&] {
            for (const wd::Currency &c : amounts)
                sink += groupedAmount(c).size();
        },
        "mask=#,###,###,##0.00 reference=grouped_integer_digits");

    wd::bench::compare(
        "runtime_text_to_double", 15,
        [&] {
            for (const QString &t : numberTexts)
                sink += qsizetype(wd::Variant(t).toDouble());
        },
        [&] {
            for (const QString &t : numberTexts)
                sink += qsizetype(t.toDouble());
        },
        "reference=QString::toDouble");

    wd::bench::compare(
        "runtime_regional_date", 15,
        [&] {
            for (const QString &t : dateTexts)
                sink += wd::rt::parseRegionalDate(t).has_value();
        },
        [&] {
            for (const QString &t : dateTexts)
                sink += QDate::fromString(t, QStringLiteral("dd-MM-yyyy")).isValid();
        },
        "reference=QDate::fromString");
    std::printf("checksum %lld\n", static_cast<long long>(sink));
    return 0;
}
