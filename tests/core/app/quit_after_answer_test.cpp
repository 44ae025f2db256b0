// A termination request and what follows its answer: the rest of the frame, the rest of the
// start-up and the shutdown with its saves, config.ini's among them. However slowly they go, steps
// that keep finishing are never cut short; a step that never finishes ends the process the whole
// wait after the last one that did, with a line that says so. The wait is shortened to 2 s here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "core/Subsystem.h"
#include "core/Win32App.h"
#include "core/serialization/Serializer.h"
#include "platform/Signals.h"
#include "support/AppFixture.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned kWait = 2;
// A slow machine's share of one step: well within the wait, three of them well past it.
constexpr auto kSlowStep = 800ms;
constexpr int kSlowSteps = 3;
// config.ini's save on a slow disk: within the wait, but with the hang after it, past the wait
// from the step before it.
constexpr auto kSlowConfigSave = 1500ms;

// Where the game is held for good once the request was answered.
enum class Stuck {
    InALaterSystemOfTheFrame,
    InAShutdownSave,
    AfterASlowStartUpAndSlowSaves,
    AfterASlowConfigSave
};

// Holds the game where it is, never coming back. It first prints when it began, on the
// monotonic clock the parent reads as well; a process still alive half a minute on leaves with
// status 3.
[[noreturn]] void HoldForGood()
{
    const auto since = std::chrono::steady_clock::now();
    std::printf("held since %lld\n", static_cast<long long>(since.time_since_epoch().count()));
    std::fflush(stdout);
    while (std::chrono::steady_clock::now() - since < 30s)
        std::this_thread::sleep_for(10ms);
    _exit(3);
}

// Asks to quit in its first update, as Ctrl+C in the middle of a frame.
class RequestsInItsUpdate : public ztengine::Subsystem {
public:
    explicit RequestsInItsUpdate(ztengine::App* app) : Subsystem(app) {}
    void Update(float) override
    {
        if (!m_asked)
            raise(SIGTERM);
        m_asked = true;
    }
    void Init() override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}

private:
    bool m_asked = false;
};

// Updated after the system above in the same frame: a driver call that never returns.
class HangsInItsUpdate : public ztengine::Subsystem {
public:
    explicit HangsInItsUpdate(ztengine::App* app) : Subsystem(app) {}
    void Update(float) override
    {
        if (ztplatform::QuitRequested())
            HoldForGood();
    }
    void Init() override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

// A system whose start-up is slow; the request arrives in the first of them.
class SlowStart : public ztengine::Subsystem {
public:
    static constexpr bool kInitialisedAtStart = true;
    explicit SlowStart(ztengine::App* app) : Subsystem(app) {}
    void Init() override
    {
        if (s_started++ == 0)
            raise(SIGTERM);
        std::this_thread::sleep_for(kSlowStep);
    }
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}

    static inline int s_started = 0;
};

// Its exit comes after every save of the shutdown.
class HangsOnExit : public ztengine::Subsystem {
public:
    static constexpr bool kInitialisedAtStart = true;
    explicit HangsOnExit(ztengine::App* app) : Subsystem(app) {}
    void Exit() override { HoldForGood(); }
    void Init() override {}
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

// A save on a slow disk, or one that never returns.
class SlowSave : public ztengine::Serializer {
public:
    explicit SlowSave(bool forGood = false) : m_forGood(forGood) {}
    void Load() override {}
    void Save() override
    {
        if (m_forGood)
            HoldForGood();
        std::this_thread::sleep_for(kSlowStep);
    }

private:
    bool m_forGood;
};

void AddToTheLoadingScreen(ztengine::Win32App& app, uint32_t handle)
{
    app.RegSystemToState("LOADING_RESOURCES_STATE", handle);
}

// The game runs its own loop from the loading screen at the machine's pace, as a player's does.
[[noreturn]] void PlayFromTheLoadingScreen(const fs::path& dir, Stuck stuck)
{
    std::freopen((dir / "game.out").c_str(), "w", stdout);
    std::freopen((dir / "game.err").c_str(), "w", stderr);
    static SlowSave s_stuckSave(true);
    static SlowSave s_slowSaves[kSlowSteps];
    zttest::AppFixtureOptions options;
    options.window = false;
    options.workDir = dir;
    // The windowless start skips the window's Init, which reads the settings, lists, scenes and
    // player settings that the shutdown writes back: they are read here as it would.
    options.beforeInit = [stuck](ztengine::Win32App& app) {
        app.GetWinConfig().Load();
        for (ztengine::Serializer* serializer : app.GetSerializers())
            serializer->Load();
        switch (stuck) {
        case Stuck::InALaterSystemOfTheFrame:
            AddToTheLoadingScreen(app, app.AddSystem<RequestsInItsUpdate>().second);
            AddToTheLoadingScreen(app, app.AddSystem<HangsInItsUpdate>().second);
            break;
        case Stuck::InAShutdownSave:
            AddToTheLoadingScreen(app, app.AddSystem<RequestsInItsUpdate>().second);
            app.AddSerializer(&s_stuckSave);  // after the game's own, before "config.ini"
            break;
        case Stuck::AfterASlowStartUpAndSlowSaves:
            for (int i = 0; i < kSlowSteps; ++i)
                app.AddSystem<SlowStart>();
            for (SlowSave& save : s_slowSaves)
                app.AddSerializer(&save);
            app.AddSystem<HangsOnExit>();
            break;
        case Stuck::AfterASlowConfigSave:
            // config.ini's save is held up by the test (see ConfigSaveHeldUp).
            AddToTheLoadingScreen(app, app.AddSystem<RequestsInItsUpdate>().second);
            app.AddSystem<HangsOnExit>();
            break;
        }
    };
    // Installed before the start-up, where a request may already arrive.
    ztplatform::SetQuitAnswerSeconds(kWait);
    ztplatform::InstallQuitSignalHandlers();
    zttest::AppFixture game(options);
    if (!game.Started())
        _exit(4);
    ztengine::Win32App& app = game.App();
    app.ChangeState("LOADING_RESOURCES_STATE");
    app.SetTickSource({});
    app.Run();
    std::fflush(stdout);
    _exit(5);  // a game that was held for good never gets here
}

// Holds config.ini's save up on its way to the disk: config.ini carries a read lease of the
// test's, so the save's opening it for writing (to learn that it may replace it) waits until the
// test lets the lease go, which it does kSlowConfigSave after the game began to wait.
class ConfigSaveHeldUp {
public:
    explicit ConfigSaveHeldUp(const fs::path& dir)
    {
        m_oldSigio = signal(SIGIO, SIG_IGN);  // the lease's break is watched, not signalled
        m_fd = open((dir / "config.ini").c_str(), O_RDONLY | O_CLOEXEC);
        m_leased = m_fd >= 0 && fcntl(m_fd, F_SETLEASE, F_RDLCK) == 0;
    }
    ~ConfigSaveHeldUp()
    {
        Release();
        signal(SIGIO, m_oldSigio);
    }
    bool Leased() const { return m_leased; }
    // In the game's process: the copy of the descriptor is not the game's to keep.
    void CloseInChild() const { close(m_fd); }
    // Called while waiting for the game: lets the save go on once it was held long enough.
    void Poll()
    {
        if (m_fd < 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!m_heldSince && fcntl(m_fd, F_GETLEASE) == F_UNLCK)
            m_heldSince = now;
        if (m_heldSince && now - *m_heldSince >= kSlowConfigSave)
            Release();
    }
    std::optional<std::chrono::steady_clock::time_point> HeldSince() const { return m_heldSince; }

private:
    void Release()
    {
        if (m_fd < 0)
            return;
        fcntl(m_fd, F_SETLEASE, F_UNLCK);
        close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    bool m_leased = false;
    sighandler_t m_oldSigio = SIG_DFL;
    std::optional<std::chrono::steady_clock::time_point> m_heldSince;
};

struct Road {
    const char* name;
    Stuck stuck;
    bool shutDown;        // the shutdown began
    bool gameListsSaved;  // the lists, scenes and player settings were written
    bool configSaved;     // "config.ini" was written, the last file of the shutdown
};

void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}

class SlowQuit : public testing::TestWithParam<Road> {};

TEST_P(SlowQuit, StepsThatKeepFinishingRunAndAStuckOneEndsTheProcessTheWaitAfterTheLast)
{
    const Road& road = GetParam();
    const fs::path dir = zttest::MakeRuntimeWorkspace("slowquit");
    // A hand-written settings file, which only the game's own save puts in the game's form.
    const std::string handWritten = "{ \"w\": 640, \"h\": 480, \"fullscreen\": false, \"vsync\": false }\n";
    std::ofstream(dir / "config.ini") << handWritten;
    // Every file the shutdown writes is dated back, so a save shows as a newer date.
    const auto old = fs::file_time_type::clock::now() - 24h * 365;
    const char* saved[] = {"model.init", "material.init", "mesh.init", "scenes/testroom.json"};
    for (const char* name : saved)
        fs::last_write_time(dir / name, old);

    std::optional<ConfigSaveHeldUp> slowConfig;
    if (road.stuck == Stuck::AfterASlowConfigSave) {
        slowConfig.emplace(dir);
        ASSERT_TRUE(slowConfig->Leased()) << "no lease on config.ini: " << std::strerror(errno);
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (slowConfig)
            slowConfig->CloseInChild();
        PlayFromTheLoadingScreen(dir, road.stuck);
    }
    int status = -1;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (slowConfig)
            slowConfig->Poll();
        if (std::chrono::steady_clock::now() - start > 300s) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the game did not end within 300 s";
        }
        std::this_thread::sleep_for(10ms);
    }
    const auto ended = std::chrono::steady_clock::now();
    const std::string out = zttest::ReadBytes(dir / "game.out");
    const std::string err = zttest::ReadBytes(dir / "game.err");
    const std::string said = out + "\n" + err;

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n" << said;
    EXPECT_NE(err.find("did not finish quitting in time"), std::string::npos) << said;
    // The last finished step came just before the game was held: it ends the wait after that,
    // plus up to the second the alarm rounds to, plus a loaded machine's slack.
    const size_t heldAt = out.find("held since ");
    ASSERT_NE(heldAt, std::string::npos) << said;
    const std::chrono::steady_clock::time_point held(
        std::chrono::steady_clock::duration(std::stoll(out.substr(heldAt + 11))));
    EXPECT_GE(ended - held, std::chrono::seconds(kWait) - 250ms);
    EXPECT_LT(ended - held, std::chrono::seconds(kWait + 1) + 3s);

    EXPECT_EQ(out.find("shutdown!") != std::string::npos, road.shutDown) << out;
    for (const char* name : saved)
        EXPECT_EQ(fs::last_write_time(dir / name) > old, road.gameListsSaved) << name;
    EXPECT_EQ(fs::exists(dir / "playerSettings.ini"), road.gameListsSaved);
    EXPECT_EQ(zttest::ReadBytes(dir / "config.ini") != handWritten, road.configSaved);
    if (road.configSaved) {
        EXPECT_EQ(zttest::ReadBytes(dir / "config.ini"),
                  "{\"w\":640,\"h\":480,\"fullscreen\":false,\"vsync\":false}");
    }
    if (road.stuck == Stuck::AfterASlowStartUpAndSlowSaves) {
        EXPECT_GE(held - start, 2 * kSlowSteps * kSlowStep) << "the start-up and saves were not slowed";
    }
    if (slowConfig) {
        ASSERT_TRUE(slowConfig->HeldSince().has_value()) << "config.ini's save was never held up";
        EXPECT_GE(held - *slowConfig->HeldSince(), kSlowConfigSave - 50ms);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheAnswer, SlowQuit,
    testing::Values(Road{"InALaterSystemOfTheFrame", Stuck::InALaterSystemOfTheFrame, false, false, false},
                    Road{"InAShutdownSave", Stuck::InAShutdownSave, true, true, false},
                    // A request during a slow start-up, then a slow shutdown: both take longer
                    // than the wait in all, and every file is still written.
                    Road{"AfterASlowStartUpAndSlowSaves", Stuck::AfterASlowStartUpAndSlowSaves, true, true, true},
                    // config.ini's own save is a finished step: the hang after it gets the whole
                    // wait from its end, not from the save before it.
                    Road{"AfterASlowConfigSave", Stuck::AfterASlowConfigSave, true, true, true}),
    [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace
