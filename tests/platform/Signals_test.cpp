// SIGINT and SIGTERM only ask the game to quit: the process lives on and the request is polled.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "platform/Signals.h"

namespace {

class QuitSignals : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        sigaction(SIGINT, nullptr, &m_oldInt);
        sigaction(SIGTERM, nullptr, &m_oldTerm);
        ztplatform::ClearQuitRequest();
    }
    void TearDown() override
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        ztplatform::ClearQuitRequest();
    }

private:
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

TEST_P(QuitSignals, SignalRecordsAQuitRequestAndTheProcessCarriesOn)
{
    ztplatform::InstallQuitSignalHandlers();
    ztplatform::InstallQuitSignalHandlers();  // a second install changes nothing
    EXPECT_FALSE(ztplatform::QuitRequested());
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_TRUE(ztplatform::QuitRequested());
    EXPECT_TRUE(ztplatform::QuitRequested()) << "polling does not consume the request";
    ztplatform::ClearQuitRequest();
    EXPECT_FALSE(ztplatform::QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignals, testing::Values(SIGINT, SIGTERM));

// The game answers a request at the step it finishes after it (App::FinishStep): the step is
// reported, then the request answered. What follows the answer (the rest of that frame, the
// shutdown's saves) is bounded by the same wait, counted from the last step finished.
void RequestAndAnswer(unsigned wait)
{
    ztplatform::ClearQuitRequest();
    ztplatform::SetQuitAnswerSeconds(wait);
    ztplatform::InstallQuitSignalHandlers();
    raise(SIGTERM);
    ztplatform::StepFinished();
    ztplatform::AnswerQuitRequest();
}

// Stuck from here: a process still alive half a minute on leaves with status 3.
[[noreturn]] void Hang()
{
    const auto stuck = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - stuck < std::chrono::seconds(30))
        usleep(10 * 1000);
    _exit(3);
}

// Steps that keep finishing after the answer, longer in all than the wait, are a slow shutdown:
// it is not cut short. When they stop, the process ends the wait after the last of them.
TEST(QuitDeadline, OutlivesTheAnswerAndEndsAHangTheWholeWaitAfterTheLastFinishedStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr unsigned kWait = 2;  // shortened from the game's
    constexpr auto kWorking = std::chrono::seconds(3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            RequestAndAnswer(kWait);
            const auto began = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - began < kWorking) {
                usleep(250 * 1000);
                ztplatform::StepFinished();
            }
            Hang();
        },
        testing::KilledBySignal(SIGTERM), "did not finish quitting in time");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, kWorking + std::chrono::seconds(kWait));
    // The alarm counts whole seconds (up to one more), and the child starts afresh first.
    EXPECT_LT(took, kWorking + std::chrono::seconds(kWait + 1 + 8));
}

TEST(QuitDeadline, ASecondRequestAfterTheAnswerEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            RequestAndAnswer(ztplatform::kQuitAnswerSeconds);
            raise(SIGTERM);
            Hang();
        },
        testing::KilledBySignal(SIGTERM), "second quit request");
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(ztplatform::kQuitAnswerSeconds / 2));
}

}  // namespace
