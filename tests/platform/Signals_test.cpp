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

// A loop that keeps finishing steps is slow, not stuck: the deadline of an unanswered request
// counts from its last finished step, so it ends the process that long after the loop stopped,
// not that long after the request.
TEST(QuitDeadline, EndsALoopOnlyWhenItHasFinishedNoStepForTheWholeWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr auto kWorking = std::chrono::seconds(8);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            ztplatform::ClearQuitRequest();
            ztplatform::InstallQuitSignalHandlers();
            raise(SIGTERM);
            const auto began = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - began < kWorking) {
                usleep(250 * 1000);
                ztplatform::StepFinished();
            }
            // Stuck from here: a process still alive a minute on leaves with status 3.
            const auto stuck = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - stuck < std::chrono::seconds(60)) {
            }
            _exit(3);
        },
        testing::KilledBySignal(SIGTERM), "did not answer the quit request");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, kWorking + std::chrono::seconds(ztplatform::kQuitAnswerSeconds));
    EXPECT_LT(took, kWorking + std::chrono::seconds(ztplatform::kQuitAnswerSeconds + 8));
}

}  // namespace
