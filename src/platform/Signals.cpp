#include "platform/Signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace ztplatform {

namespace {

volatile std::sig_atomic_t g_quitRequested = 0;
// The signal of the first request, raised again when the process has to end without the loop.
volatile std::sig_atomic_t g_quitSignal = 0;
// Set once the game saw the request: a process that ends by the deadline after that was stuck
// on its way out, not before the answer.
volatile std::sig_atomic_t g_answered = 0;
std::atomic<unsigned> g_answerSeconds{kQuitAnswerSeconds};
static_assert(std::atomic<unsigned>::is_always_lock_free, "read inside a signal handler");
// Monotonic nanoseconds of the request and of the last step the loop finished. The deadline's
// handler reads them, so they are lock-free atomics, which a signal handler may touch.
std::atomic<int64_t> g_requestedAt{0};
std::atomic<int64_t> g_lastStepAt{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "read inside a signal handler");

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// clock_gettime is safe in a signal handler; the same clock as the loop's own.
int64_t Now()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

void Say(const char* text)
{
    // write() is one of the few calls a signal handler may make.
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Ends the process as the signal itself would have: the parent sees it killed by that signal.
[[noreturn]] void EndBySignal(int signal)
{
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    sigaction(signal, &deflt, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::kill(::getpid(), signal);
    // Only reached when the signal's default is to be ignored, which SIGINT and SIGTERM are not.
    ::_exit(128 + signal);
}

void OnQuitSignal(int signal)
{
    if (g_quitRequested != 0) {
        Say("second quit request: ending now without saving\n");
        EndBySignal(signal);
    }
    // Nothing else is safe in a signal handler; the frame loop sees the flag.
    g_quitSignal = signal;
    g_requestedAt.store(Now());
    g_quitRequested = 1;
    ::alarm(g_answerSeconds.load());
}

void OnAnswerDeadline(int)
{
    if (g_quitRequested == 0)
        return;
    // A game that finished a step since the request is slow, not stuck: it gets the whole wait
    // again from that step, before the answer and after it alike. The alarm counts whole
    // seconds, so the wait is rounded up.
    const int64_t since = std::max(g_requestedAt.load(), g_lastStepAt.load());
    const int64_t left = since + int64_t{g_answerSeconds.load()} * kNanosecondsPerSecond - Now();
    if (left > 0) {
        ::alarm(static_cast<unsigned>((left + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond));
        return;
    }
    if (g_answered != 0)
        Say("the game did not finish quitting in time: ending now without finishing its shutdown\n");
    else
        Say("the game did not answer the quit request in time: ending now without saving\n");
    EndBySignal(g_quitSignal != 0 ? static_cast<int>(g_quitSignal) : SIGTERM);
}

}  // namespace

void SetQuitAnswerSeconds(unsigned seconds)
{
    // No wait at all would turn the alarm off instead of ending the process at once.
    g_answerSeconds.store(std::max(seconds, 1u));
}

void InstallQuitSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Either request waits while the other's handler runs, so the two are never taken as one.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // Restart interrupted reads and writes: a save in progress must not fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    struct sigaction deadline {};
    deadline.sa_handler = OnAnswerDeadline;
    sigemptyset(&deadline.sa_mask);
    deadline.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &deadline, nullptr);
}

bool QuitRequested()
{
    return g_quitRequested != 0;
}

void StepFinished()
{
    g_lastStepAt.store(Now());
}

void AnswerQuitRequest()
{
    if (g_quitRequested == 0)
        return;
    g_answered = 1;
}

void ClearQuitRequest()
{
    ::alarm(0);
    g_quitRequested = 0;
    g_quitSignal = 0;
    g_answered = 0;
    g_requestedAt.store(0);
    g_lastStepAt.store(0);
}

}  // namespace ztplatform
