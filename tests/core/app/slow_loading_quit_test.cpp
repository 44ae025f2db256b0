// A termination request that arrives while the game loads on a slow machine: the loading keeps
// finishing its steps, so the request is answered and the game saves on the way out, however long
// the loading takes in all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/Subsystem.h"
#include "core/Win32App.h"
#include "platform/Signals.h"
#include "support/AppFixture.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A system whose start-up after loading takes kStartUp: a slow machine's share of the work. The
// first of them is where the termination request arrives.
class SlowStart : public ztengine::Subsystem {
public:
    static constexpr auto kStartUp = 4s;
    static constexpr int kCount = 6;  // 24 s of loading after the request: past its 20 s wait

    explicit SlowStart(ztengine::App* app) : Subsystem(app) {}
    void Init() override
    {
        if (s_started++ == 0)
            raise(SIGTERM);
        std::this_thread::sleep_for(kStartUp);
    }

    static inline int s_started = 0;
};

// The game runs its own loop from the loading screen at the machine's pace, as a player's does.
[[noreturn]] void PlayFromTheLoadingScreen(const fs::path& dir)
{
    const fs::path out = dir / "game.out";
    std::freopen(out.c_str(), "w", stdout);
    zttest::AppFixtureOptions options;
    options.window = false;
    options.workDir = dir;
    // The windowless start skips the window's Init, which reads the settings, lists, scenes and
    // player settings that the shutdown writes back: they are read here as it would.
    options.beforeInit = [](ztengine::Win32App& app) {
        app.GetWinConfig().Load();
        for (ztengine::Serializer* serializer : app.GetSerializers())
            serializer->Load();
        for (int i = 0; i < SlowStart::kCount; ++i)
            app.AddSystem<SlowStart>();
    };
    zttest::AppFixture game(options);
    if (!game.Started())
        _exit(4);
    ztengine::Win32App& app = game.App();
    app.ChangeState("LOADING_RESOURCES_STATE");
    app.SetTickSource({});
    ztplatform::InstallQuitSignalHandlers();
    const int result = app.Run();
    std::fflush(stdout);
    _exit(result == 0 ? 0 : 5);
}

TEST(SlowLoadingQuit, ARequestDuringLongLoadingThatKeepsProgressingEndsInTheNormalShutdown)
{
    const fs::path dir = zttest::MakeRuntimeWorkspace("slowquit");
    // A hand-written settings file, which only the game's own save puts in the game's form.
    std::ofstream(dir / "config.ini") << "{ \"w\": 640, \"h\": 480, \"fullscreen\": false, \"vsync\": false }\n";
    // Every file the shutdown writes is dated back, so a save shows as a newer date.
    const auto old = fs::file_time_type::clock::now() - 24h * 365;
    const char* saved[] = {"model.init", "material.init", "mesh.init", "scenes/testroom.json"};
    for (const char* name : saved)
        fs::last_write_time(dir / name, old);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        PlayFromTheLoadingScreen(dir);
    int status = -1;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > 300s) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the game did not end within 300 s";
        }
        std::this_thread::sleep_for(100ms);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string out = zttest::ReadBytes(dir / "game.out");

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n" << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_GE(took, SlowStart::kStartUp * SlowStart::kCount) << "the loading was not slowed";
    EXPECT_NE(out.find("all jobs completed!"), std::string::npos) << out;
    EXPECT_NE(out.find("shutdown!"), std::string::npos) << out;
    EXPECT_EQ(zttest::ReadBytes(dir / "config.ini"),
              "{\"w\":640,\"h\":480,\"fullscreen\":false,\"vsync\":false}");
    EXPECT_TRUE(fs::exists(dir / "playerSettings.ini"));
    for (const char* name : saved)
        EXPECT_GT(fs::last_write_time(dir / name), old) << name << " was not saved";
}

}  // namespace
