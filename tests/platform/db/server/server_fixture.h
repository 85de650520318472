#pragma once

#include "platform/db/server/server_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace wd::test {

// A fresh server with a sysadmin "sa" and fast password hashing.
class ServerTest : public TempDirTest {
protected:
    static constexpr const char *SaPassword = "Segredo#2024";

    void SetUp() override
    {
        TempDirTest::SetUp();
        wd::db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        server = wd::db::server::ServerFolder::create(serverPath(), QStringLiteral("sa"),
                                                      QString::fromLatin1(SaPassword), settings);
    }
    QString serverPath() const { return tempFile(QStringLiteral("server")); }

    std::unique_ptr<wd::db::server::ServerFolder> server;
};

// The first native error of what fn throws; fails the test when it throws nothing.
inline wd::db::NativeError nativeErrorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const wd::db::DbError &e) {
        return e.first();
    }
    ADD_FAILURE() << "no DbError thrown";
    return {};
}

// The LIKE test the program sends: "%" any run, "_" any one character, no case.
inline bool likeMatches(const QString &text, const QString &pattern)
{
    std::function<bool(qsizetype, qsizetype)> match = [&](qsizetype t, qsizetype p) -> bool {
        if (p == pattern.size())
            return t == text.size();
        if (pattern[p] == QLatin1Char('%')) {
            for (qsizetype k = t; k <= text.size(); ++k)
                if (match(k, p + 1))
                    return true;
            return false;
        }
        if (t == text.size())
            return false;
        if (pattern[p] != QLatin1Char('_') && pattern[p].toCaseFolded() != text[t].toCaseFolded())
            return false;
        return match(t + 1, p + 1);
    };
    return match(0, 0);
}

} // namespace wd::test
