#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/AppFixture.h"
#include "support/FakeInput.h"
#include "support/GLTestContext.h"

TEST(TestSupport, TempDirsAreFreshAndDistinct)
{
    auto a = zttest::MakeTempDir("support");
    auto b = zttest::MakeTempDir("support");
    EXPECT_NE(a, b);
    EXPECT_TRUE(std::filesystem::is_empty(a));
    EXPECT_EQ(zttest::CaptureStdout([] { std::printf("hello\n"); }), "hello\n");
}

TEST(TestSupport, BytesGoOutAndComeBackExactly)
{
    const auto dir = zttest::MakeTempDir("support");
    const std::string bytes("a\r\n\0\xff" "b", 6);
    zttest::WriteBytes(dir / "file.bin", bytes);
    EXPECT_EQ(zttest::ReadBytes(dir / "file.bin"), bytes);
    zttest::WriteBytes(dir / "file.bin", "short");
    EXPECT_EQ(zttest::ReadBytes(dir / "file.bin"), "short");
    EXPECT_EQ(zttest::ReadBytes(dir / "missing.bin"), "");
}

// Run by the test below in a program of its own, where it fails when told to; run with the
// others, it only makes its folders and passes. Its child processes make folders too and end
// without the program's clean-up: two death tests' children (forked, and started anew) and a
// forked child.
TEST(TestSupport, ScratchProbe)
{
    const std::filesystem::path dir = zttest::MakeTempDir("scratch-probe");
    zttest::WriteBytes(dir / "made", "x");
    std::filesystem::create_directory(dir / "closed");
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    for (const char* childStyle : {"fast", "threadsafe"}) {
        GTEST_FLAG_SET(death_test_style, childStyle);
        EXPECT_DEATH(
            {
                zttest::WriteBytes(zttest::MakeTempDir("scratch-child") / "made", "x");
                std::abort();
            },
            "");
    }
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EQ(zttest::InChildProcess(
                  [] {
                      zttest::WriteBytes(zttest::MakeTempDir("scratch-child") / "made", "x");
                      return std::string("made");
                  },
                  std::chrono::seconds(20)),
              "made");
    if (std::getenv("ZT_SCRATCH_PROBE_FAILS") != nullptr)
        ADD_FAILURE() << "failed as asked, keeping " << dir;
}

// A test program removes the folders of the tests that passed, a closed folder in them too, and
// keeps those of a failed test to be looked at.
TEST(TestSupport, AProgramRemovesTheScratchOfItsPassedTestsOnly)
{
    namespace fs = std::filesystem;
    const fs::path scratch = zttest::MakeTempDir("support").parent_path();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "passed");
        const std::string ran = zttest::InChildProcess(
            [&] {
                const pid_t pid = ::fork();
                if (pid == 0) {
                    if (fails)
                        ::setenv("ZT_SCRATCH_PROBE_FAILS", "1", 1);
                    else
                        ::unsetenv("ZT_SCRATCH_PROBE_FAILS");
                    const int quiet = ::open("/dev/null", O_WRONLY);
                    ::dup2(quiet, STDOUT_FILENO);
                    ::dup2(quiet, STDERR_FILENO);
                    // Its own path as its name: a death test's child is started anew from it.
                    ::execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=TestSupport.ScratchProbe", nullptr);
                    ::_exit(127);
                }
                int status = 0;
                ::waitpid(pid, &status, 0);
                return std::to_string(pid) + " " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            },
            std::chrono::seconds(120));
        std::istringstream fields(ran);
        long pid = 0;
        int code = -1;
        fields >> pid >> code;
        ASSERT_GT(pid, 0) << ran;
        EXPECT_EQ(code, fails ? 1 : 0);
        const std::string prefix = "scratch-probe-" + std::to_string(pid) + "-";
        int left = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0)
                continue;
            ++left;
            fs::permissions(entry.path() / "closed", fs::perms::owner_all);
            fs::remove_all(entry.path());
        }
        EXPECT_EQ(left, fails ? 1 : 0);
        // The children's folders: gone with a passed test, kept under the failed test's name.
        EXPECT_FALSE(fs::exists(scratch / ("children-of-" + std::to_string(pid))));
        const fs::path kept = scratch / ("TestSupport.ScratchProbe-children-" + std::to_string(pid));
        int children = 0;
        if (fs::exists(kept)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(kept))
                children += entry.path().filename().string().rfind("scratch-child-", 0) == 0 ? 1 : 0;
            fs::remove_all(kept);
        }
        EXPECT_EQ(children, fails ? 3 : 0);
    }
}

// A child process ends where its work ends: what it threw is told, and the child does not carry
// on through the rest of the program. Made another user, it keeps none of root's groups.
TEST(TestSupport, AChildProcessEndsWithItsWorkAndKeepsNoGroupOfRoots)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(zttest::InChildProcess([]() -> std::string { throw std::runtime_error("no such file"); }, 20s),
              "<threw: no such file>");
    EXPECT_EQ(zttest::InChildProcess([] { return std::string("done"); }, 20s), "done");
    if (::geteuid() != 0)
        return;
    // Root is given a supplementary group first, as a login shell's root has: the user must not
    // keep it.
    const std::string ids = zttest::InChildProcess(
        [] {
            const gid_t rootGroup = 0;
            if (::setgroups(1, &rootGroup) != 0)
                return std::string("no group given");
            return zttest::InChildProcess(
                [] {
                    std::string said = std::to_string(::getuid()) + ":" + std::to_string(::getgid());
                    gid_t groups[64];
                    const int count = ::getgroups(64, groups);
                    for (int i = 0; i < count; ++i)
                        said += " " + std::to_string(groups[i]);
                    return said;
                },
                20s, 65534);
        },
        30s);
    EXPECT_EQ(ids, "65534:65534");
}

// A window started in a display's scope opens on that display, even when an earlier test's window
// left GLFW up on another one for the rest of the process. A road in a 2560 x 1440 window on a
// screen of its own was once opened on the 1280 x 1024 screen of the test before it, and reading
// its picture back stopped the whole program with an X error.
TEST(ScopedDisplay, AWindowInTheScopeOpensOnItsDisplayWhateverDisplayGlfwWasUpOn)
{
    {
        zttest::GLTestContext earlier(64, 64);
        ASSERT_TRUE(earlier.IsOpen()) << earlier.Error();
    }
    // A screen size no other display of the process has.
    const std::string own = zttest::PrivateDisplay(1352, 1016);
    ASSERT_FALSE(own.empty()) << "no Xvfb";
    zttest::ScopedDisplay onOwn(own);
    zttest::GLTestContext later(64, 64);
    ASSERT_TRUE(later.IsOpen()) << later.Error();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->width, 1352);
    EXPECT_EQ(mode->height, 1016);
}

// A button goes pressed, held, released and up again over the frames, for keys, mouse buttons
// and pad 0's buttons alike.
TEST(FakeInput, ButtonsPassThroughTheirFrameStates)
{
    struct Button {
        const char* name;
        std::function<void(zttest::FakeInput&, bool down)> set;
        std::function<std::array<bool, 4>(zttest::FakeInput&)> states;  // up, pressed, held, released
    };
    const Button buttons[] = {
        {"key", [](zttest::FakeInput& in, bool down) { down ? in.Press(87) : in.Release(87); },
         [](zttest::FakeInput& in) {
             return std::array<bool, 4>{in.IsKeyUp(87), in.IsKeyPressed(87), in.IsKeyHeld(87), in.IsKeyReleased(87)};
         }},
        {"mouse button",
         [](zttest::FakeInput& in, bool down) { down ? in.PressMouseButton(1) : in.ReleaseMouseButton(1); },
         [](zttest::FakeInput& in) {
             return std::array<bool, 4>{in.IsMouseButtonUp(1), in.IsMouseButtonPressed(1),
                                        in.IsMouseButtonHeld(1), in.IsMouseButtonReleased(1)};
         }},
        {"pad button", [](zttest::FakeInput& in, bool down) { down ? in.PressPadButton(2) : in.ReleasePadButton(2); },
         [](zttest::FakeInput& in) {
             return std::array<bool, 4>{in.IsJoystickButtonUp(0, 2), in.IsJoystickButtonPressed(0, 2),
                                        in.IsJoystickButtonHeld(0, 2), in.IsJoystickButtonReleased(0, 2)};
         }},
    };
    using S = std::array<bool, 4>;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        zttest::FakeInput input;
        EXPECT_EQ(b.states(input), (S{true, false, false, false}));
        b.set(input, true);
        EXPECT_EQ(b.states(input), (S{false, true, false, false}));
        input.EndFrame();
        EXPECT_EQ(b.states(input), (S{false, false, true, false}));
        input.EndFrame();
        EXPECT_EQ(b.states(input), (S{false, false, true, false}));
        b.set(input, false);
        EXPECT_EQ(b.states(input), (S{false, false, false, true}));
        input.EndFrame();
        EXPECT_EQ(b.states(input), (S{true, false, false, false}));
    }
    // Only pad 0 is scripted.
    zttest::FakeInput input;
    input.PressPadButton(2);
    input.SetAxis(1, -0.5f);
    EXPECT_TRUE(input.IsJoystickButtonUp(1, 2));
    EXPECT_EQ(input.GetJoystickAxis(0, 1), -0.5f);
    EXPECT_EQ(input.GetJoystickAxis(1, 1), 0.0f);
    EXPECT_FALSE(input.IsJoystickPresent(0));
    input.SetJoystickPresent(true);
    EXPECT_TRUE(input.IsJoystickPresent(0));
    EXPECT_FALSE(input.IsJoystickPresent(1));
}

TEST(FakeInput, CursorDeltaIsSpentAndMovesAreKept)
{
    zttest::FakeInput input;
    input.SetCursorDelta(3.0f, -2.0f);
    EXPECT_EQ(input.GetCursorDelta()[0], 3.0f);
    EXPECT_EQ(input.GetCursorDelta()[1], -2.0f);
    input.EndFrame();
    EXPECT_EQ(input.GetCursorDelta()[0], 0.0f);
    EXPECT_EQ(input.GetCursorDelta()[1], 0.0f);
    input.SetCursorPosition(640.0, 400.0);
    EXPECT_EQ(input.GetCursorPosition()[0], 640.0f);
    EXPECT_EQ(input.GetCursorPosition()[1], 400.0f);
    EXPECT_EQ(input.CursorMoves(), (std::vector<std::pair<double, double>>{{640.0, 400.0}}));
    input.SetCursorFromCenter({10.0f, -20.0f});
    EXPECT_EQ(input.GetCursorPositionFromCenter(), ztmath::Vector2(10.0f, -20.0f));
    input.SetCursorEnabled(false);
    EXPECT_FALSE(input.IsCursorEnabled());
}
