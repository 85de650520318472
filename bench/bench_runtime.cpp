// Mask formatting, text-to-number and typed-date reading of the run-time
// helpers against Qt's own fixed-form conversions.
#include "bench_util.h"

#include "platform/runtime/format.h"
#include "platform/runtime/variant.h"

#include <QDate>

#include <cstdio>
#include <QStringList>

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

    wd::bench::compare(
        "runtime_format_amount", 15,
        [&] {
            for (const wd::Currency &c : amounts)
                sink += wd::rt::format(c, QStringLiteral("#,###,###,##0.00")).size();
        },
        [&] {
            for (const wd::Currency &c : amounts)
                sink += QString::number(c.toDouble(), 'f', 2).size();
        },
        "mask=#,###,###,##0.00 reference=QString::number");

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
