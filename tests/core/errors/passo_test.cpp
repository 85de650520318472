// The forms' skipped step.

#include "core/errors/passo.h"

#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Passo, AFailingStepIsSkippedAndTheNextRuns)
{
    QStringList feitos;
    wd::passo([&] { feitos << QStringLiteral("primeiro"); });
    wd::passo([&] {
        throw wd::RtError::standard(13);
        feitos << QStringLiteral("nunca");
    });
    wd::passo([] { throw std::runtime_error("falha"); });
    wd::passo([] { throw 42; }); // not even a std::exception reaches the caller
    wd::passo([&] { feitos << QStringLiteral("seguinte"); });
    EXPECT_EQ(feitos, (QStringList{QStringLiteral("primeiro"), QStringLiteral("seguinte")}));
}

// What the step did before it failed stays done.
TEST(Passo, WhatAStepDidBeforeItFailedStays)
{
    int valor = 0;
    wd::passo([&] {
        valor = 7;
        throw std::runtime_error("falha");
    });
    EXPECT_EQ(valor, 7);
}

} // namespace
