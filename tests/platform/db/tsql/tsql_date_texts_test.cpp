// Date texts as the server reads them (CONVERT, a literal bound to a datetime
// column): the stored form, or none (error 241) for a text it refuses.

#include "platform/db/tsql/tsql_functions.h"

#include <gtest/gtest.h>

namespace {

struct DateTextCase {
    const char *text;
    int style;
    const char *stored; // nullptr: refused
};

TEST(TsqlDateTexts, EveryFormGivesTheStoredTextOrNone)
{
    const DateTextCase cases[] = {
        // The ISO form and its variants.
        {"2024-03-05", 0, "2024-03-05 00:00:00.000"},
        {"20240305", 0, "2024-03-05 00:00:00.000"},
        {"2024-0305", 0, "2024-03-05 00:00:00.000"},
        {"  2024-03-05  ", 0, "2024-03-05 00:00:00.000"},
        {"2024-03-05 7:05", 0, "2024-03-05 07:05:00.000"},
        {"2024-03-05T10:20:30", 0, "2024-03-05 10:20:30.000"},
        {"2024-03-05T10:20:30.5", 0, "2024-03-05 10:20:30.500"},
        {"2024-03-05 10:20:30,25", 0, "2024-03-05 10:20:30.250"},
        {"2024-03-05 10:20:30.123", 0, "2024-03-05 10:20:30.123"},
        {"2024-03-05 10:20:30.123", 105, "2024-03-05 10:20:30.123"}, // a day-first style reads ISO all the same
        {"1753-01-01", 0, "1753-01-01 00:00:00.000"},
        {"", 0, "1900-01-01 00:00:00.000"},
        // Other forms.
        {"2024/3/5", 0, "2024-03-05 00:00:00.000"},
        {"05-03-2024 10:20:30", 105, "2024-03-05 10:20:30.000"},
        {"5.3.2024", 104, "2024-03-05 00:00:00.000"},
        {"10:11:12", 108, "1900-01-01 10:11:12.000"}, // a time alone: on 1 January 1900
        {"7:05", 0, "1900-01-01 07:05:00.000"},
        // Milliseconds rounded to three-hundredths of a second.
        {"2024-03-05 10:20:30.001", 0, "2024-03-05 10:20:30.000"},
        {"2024-03-05 10:20:30.002", 0, "2024-03-05 10:20:30.003"},
        {"2024-03-05 10:20:30.005", 0, "2024-03-05 10:20:30.007"},
        {"2024-03-05 10:20:30.009", 0, "2024-03-05 10:20:30.010"},
        {"2024-12-31 23:59:59.999", 0, "2025-01-01 00:00:00.000"},
        {"2024-12-31 23:59:59.998", 0, "2024-12-31 23:59:59.997"},
        // Refused.
        {"2024-03-05T", 0, nullptr},
        {"2024-03-05 10", 0, nullptr},
        {"2024-03-05 10:2", 0, nullptr},
        {"2024-03-05 10:20:3", 0, nullptr},
        {"2024-03-05 10:20:30.1234", 0, nullptr},
        {"2024-03-05 10:20.5", 0, nullptr},
        {"2024-02-30", 0, nullptr},
        {"2024-03-05 24:00", 0, nullptr},
        {"1752-12-31", 0, nullptr},
        {"2024--03-05", 0, nullptr},
        {"202403-5", 0, nullptr},
        {"2024-03-05x", 0, nullptr},
        {"05-03-2024", 0, nullptr},
        {"hoje", 0, nullptr},
    };
    for (const DateTextCase &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' style " + std::to_string(c.style));
        const auto stored = wd::db::tsql::parseDateTime(QString::fromUtf8(c.text), c.style);
        if (c.stored) {
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(*stored, QString::fromUtf8(c.stored));
        } else {
            EXPECT_FALSE(stored.has_value()) << stored->toStdString();
        }
    }
}

} // namespace
