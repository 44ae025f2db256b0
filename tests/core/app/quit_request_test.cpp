// The frame loop's answer to Ctrl+C and a termination request: the normal shutdown when the loop
// answers, and an end of the process when a frame never comes back.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "core/app/Probes.h"
#include "platform/Signals.h"

namespace {

using apptest::EarlyProbe;
using apptest::HeadlessApp;

// The wait a request allows, shortened from the game's where a test lets it run out.
constexpr unsigned kShortWait = 2;

// A frame held on purpose: it never returns to the loop, for at most `limit`; a process still
// alive after that leaves with status 3, which no expectation below accepts.
[[noreturn]] void HoldTheFrame(std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
        usleep(10 * 1000);
    _exit(3);
}

class QuitRequest : public HeadlessApp {
protected:
    void SetUp() override
    {
        HeadlessApp::SetUp();
        sigaction(SIGTERM, nullptr, &m_oldTerm);
        sigaction(SIGINT, nullptr, &m_oldInt);
        sigaction(SIGALRM, nullptr, &m_oldAlarm);
        ztplatform::ClearQuitRequest();
        app->AddState("PLAY");
        system = Add<EarlyProbe<1>>({"PLAY"});
        app->ChangeState("PLAY");
        ztplatform::InstallQuitSignalHandlers();
    }
    void TearDown() override
    {
        ztplatform::ClearQuitRequest();
        ztplatform::SetQuitAnswerSeconds(ztplatform::kQuitAnswerSeconds);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGALRM, &m_oldAlarm, nullptr);
        HeadlessApp::TearDown();
    }

    apptest::Probe* system = nullptr;

private:
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    struct sigaction m_oldAlarm {};
};

// The frame in which the request arrives completes, the loop ends before the next one, and the
// deadline outlives the answer: whatever comes after the loop is bounded too.
TEST_F(QuitRequest, AnsweredRequestRunsTheShutdownAndKeepsItsDeadline)
{
    int frames = 0;
    system->onUpdate = [&] {
        if (++frames == 3)
            raise(SIGTERM);
    };
    int result = -1;
    const std::string out = zttest::CaptureStdout([&] { result = app->Run(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(frames, 3);
    EXPECT_NE(out.find("shutdown!"), std::string::npos);
    EXPECT_GT(alarm(0), 0u) << "the answer turned the request's deadline off";
}

// The second request ends the process itself, at once: not the deadline the first one started,
// which would end it too, and with the same signal, but only after its 20 s.
TEST_F(QuitRequest, AFrameHeldPastOneRequestEndsOnTheSecondAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    system->onUpdate = [] {
        raise(SIGTERM);
        usleep(200 * 1000);
        raise(SIGTERM);
        HoldTheFrame(std::chrono::seconds(30));
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(app->Run(), testing::KilledBySignal(SIGTERM), "second quit request");
    // The child starts afresh and runs its frame first; on a loaded machine that takes a few
    // seconds, far from the deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::seconds(ztplatform::kQuitAnswerSeconds / 2));
}

TEST_F(QuitRequest, AFrameThatNeverAnswersEndsAfterTheDeadline)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ztplatform::SetQuitAnswerSeconds(kShortWait);
    system->onUpdate = [] {
        raise(SIGTERM);
        HoldTheFrame(std::chrono::seconds(30));
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(app->Run(), testing::KilledBySignal(SIGTERM), "did not answer the quit request");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::seconds(kShortWait));
    // The alarm counts whole seconds (up to one more), and the child starts afresh first.
    EXPECT_LT(took, std::chrono::seconds(kShortWait + 1 + 8));
}

}  // namespace
