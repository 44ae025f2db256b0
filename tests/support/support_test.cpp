#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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
// forked child. Its closed folder holds a file, as an empty one is removed without being opened;
// only a plain user meets the closed folder at all (root removes it whatever its mode).
TEST(TestSupport, ScratchProbe)
{
    const std::filesystem::path dir = zttest::MakeTempDir("scratch-probe");
    zttest::WriteBytes(dir / "made", "x");
    std::filesystem::create_directory(dir / "closed");
    zttest::WriteBytes(dir / "closed" / "made", "x");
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

// Passes beside the probe, after it: what it and its child made goes at its own end, whether the
// probe failed or not.
TEST(TestSupport, ScratchProbePassingBeside)
{
    zttest::WriteBytes(zttest::MakeTempDir("scratch-beside") / "made", "x");
    EXPECT_EQ(zttest::InChildProcess(
                  [] {
                      zttest::WriteBytes(zttest::MakeTempDir("scratch-beside-child") / "made", "x");
                      return std::string("made");
                  },
                  std::chrono::seconds(20)),
              "made");
}

// A test program removes the folders of the tests that passed, a closed folder in them too, and
// keeps those of a failed test to be looked at; a passed test's folders go though another failed.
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
                    ::execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=TestSupport.ScratchProbe*", nullptr);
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
        const std::string beside = "scratch-beside-" + std::to_string(pid) + "-";
        int left = 0;
        int besideLeft = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
            const std::string name = entry.path().filename().string();
            besideLeft += name.rfind(beside, 0) == 0 ? 1 : 0;
            if (name.rfind(prefix, 0) != 0)
                continue;
            ++left;
            EXPECT_TRUE(zttest::RemoveScratch(entry.path()));
        }
        EXPECT_EQ(left, fails ? 1 : 0);
        EXPECT_EQ(besideLeft, 0);
        EXPECT_FALSE(fs::exists(scratch / ("TestSupport.ScratchProbePassingBeside-children-" + std::to_string(pid))));
        // The children's folders: gone with a passed test, kept under the failed test's name.
        EXPECT_FALSE(fs::exists(scratch / ("children-of-" + std::to_string(pid))));
        const fs::path kept = scratch / ("TestSupport.ScratchProbe-children-" + std::to_string(pid));
        int children = 0;
        if (fs::exists(kept)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(kept))
                children += entry.path().filename().string().rfind("scratch-child-", 0) == 0 ? 1 : 0;
            EXPECT_TRUE(zttest::RemoveScratch(kept));
        }
        EXPECT_EQ(children, fails ? 3 : 0);
    }
}

namespace {

namespace fs = std::filesystem;

// Swaps the folder `a` and the link `b` in `dir` with each other, as a process of `user` (when
// given, as root) could, until one of them is gone or it is killed. Returns once the swapping is
// under way, with the process' id.
pid_t StartSwapping(const fs::path& dir, uid_t user)
{
    int started[2];
    if (::pipe(started) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid != 0) {
        ::close(started[1]);
        char byte = 0;
        while (::read(started[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(started[0]);
        return pid;
    }
    ::close(started[0]);
    if (user != static_cast<uid_t>(-1) && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
        ::_exit(3);
    const std::string a = (dir / "a").string();
    const std::string b = (dir / "b").string();
    for (bool first = true;; first = false) {
        if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0 && errno == ENOENT)
            break;
        if (first && ::write(started[1], "s", 1) != 1)
            break;
    }
    ::_exit(0);
}

// Removes scratch folders holding a closed folder and a link to `outside` (a closed folder with
// a file) while a process of `swapper` swaps the two, up to `tries` times. Empty when `outside`
// kept its mode and its file every time; else what went wrong. Folders are made in `base`.
std::string RaceTheCleanUp(const fs::path& base, uid_t swapper, int tries)
{
    const fs::path outside = base / "outside";
    fs::create_directory(outside);
    zttest::WriteBytes(outside / "mine", "x");
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_exec);
    const auto own = [&](const fs::path& path) {
        return swapper == static_cast<uid_t>(-1) || ::lchown(path.c_str(), swapper, swapper) == 0;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int attempt = 0; attempt < tries && std::chrono::steady_clock::now() < end; ++attempt) {
        const fs::path scratch = base / ("try-" + std::to_string(attempt));
        fs::create_directory(scratch);
        fs::create_directory(scratch / "a");
        zttest::WriteBytes(scratch / "a" / "f", "x");
        fs::create_directory_symlink(outside, scratch / "b");
        if (!own(scratch) || !own(scratch / "a") || !own(scratch / "a" / "f") || !own(scratch / "b"))
            return "the folders could not be given to user " + std::to_string(swapper);
        fs::permissions(scratch / "a", fs::perms::owner_read | fs::perms::owner_exec);
        const pid_t swapping = StartSwapping(scratch, swapper);
        if (swapping < 0)
            return "no process to swap the folders";
        // What a swap kept from going (told on standard error) is removed once the swapping is over.
        zttest::CaptureStderr([&] { zttest::RemoveScratch(scratch); });
        ::kill(swapping, SIGKILL);
        int status = 0;
        ::waitpid(swapping, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
            return "the swapping process could not become user " + std::to_string(swapper);
        struct stat found {};
        if (::lstat(outside.c_str(), &found) != 0 || (found.st_mode & 07777) != 0500)
            return "try " + std::to_string(attempt) + " changed the mode of the folder a link led to";
        if (!fs::exists(outside / "mine"))
            return "try " + std::to_string(attempt) + " removed the file of the folder a link led to";
        if (fs::exists(fs::symlink_status(scratch)) && !zttest::RemoveScratch(scratch))
            return "try " + std::to_string(attempt) + " left the scratch folder";
    }
    return "";
}

}  // namespace

// The clean-up goes into no folder through a link and changes no mode through one: a folder of
// the scratch that a process of the as-user tests' user swaps with a link to a closed folder
// outside, over and over while the clean-up runs, leaves that folder as it was. Root's clean-up
// is raced by user 65534, a plain user's by itself.
TEST(TestSupport, TheCleanUpNeitherOpensNorEntersAFolderThroughALink)
{
    constexpr uid_t kUser = 65534;
    constexpr int kTries = 200;
    if (::geteuid() != 0) {
        EXPECT_EQ(RaceTheCleanUp(zttest::MakeTempDir("link-swap"), static_cast<uid_t>(-1), kTries), "");
        return;
    }
    std::string why;
    const fs::path base = zttest::MakeTempDirFor(kUser, "link-swap", why);
    ASSERT_FALSE(base.empty()) << why;
    {
        SCOPED_TRACE("root's clean-up");
        fs::create_directory(base / "root");
        EXPECT_EQ(RaceTheCleanUp(base / "root", kUser, kTries), "");
    }
    {
        SCOPED_TRACE("user " + std::to_string(kUser) + "'s clean-up");
        fs::create_directory(base / "user");
        ASSERT_EQ(::chown((base / "user").c_str(), kUser, kUser), 0);
        EXPECT_EQ(zttest::InChildProcess([&] { return RaceTheCleanUp(base / "user", static_cast<uid_t>(-1), kTries); },
                                         std::chrono::seconds(30), kUser),
                  "");
    }
}

// A folder for another user is made where that user can enter it, or not at all: with the
// temporary folder inside a folder only root may enter, none is given, and the reason names the
// folder and what to set.
TEST(TestSupport, AFolderForAUserIsOneTheUserCanEnter)
{
    constexpr uid_t kUser = 65534;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder for another user";
    namespace fs = std::filesystem;
    // Under a folder the user can reach: the test's own scratch may lie in a folder only root
    // may enter (a clone under /root).
    std::string reason;
    const fs::path base = zttest::MakeTempDirFor(kUser, "for-user-base", reason);
    ASSERT_FALSE(base.empty()) << reason;
    const char* const previous = std::getenv("TMPDIR");
    const std::string kept = previous != nullptr ? previous : "";
    struct Row {
        const char* name;
        fs::perms mode;
        bool reached;
    };
    const Row rows[] = {
        {"open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                     fs::perms::others_exec,
         true},
        {"closed", fs::perms::owner_all, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path temporary = base / row.name;
        fs::create_directory(temporary);
        fs::permissions(temporary, row.mode);
        ::setenv("TMPDIR", temporary.c_str(), 1);
        std::string why;
        const fs::path dir = zttest::MakeTempDirFor(kUser, "for-user", why);
        if (previous != nullptr)
            ::setenv("TMPDIR", kept.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        if (!row.reached) {
            EXPECT_TRUE(dir.empty()) << dir;
            EXPECT_NE(why.find("cannot enter " + temporary.string()), std::string::npos) << why;
            EXPECT_NE(why.find("TMPDIR"), std::string::npos) << why;
            continue;
        }
        ASSERT_FALSE(dir.empty()) << why;
        EXPECT_EQ(dir.parent_path(), temporary);
        EXPECT_EQ(zttest::InChildProcess(
                      [&] {
                          return ::access(dir.c_str(), X_OK) == 0 && fs::is_empty(dir) ? std::string("entered")
                                                                                         : std::string("refused");
                      },
                      std::chrono::seconds(10), kUser),
                  "entered");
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
// left GLFW up on another one for the rest of the process; and a window started after the scope
// opens on the display of before, not on the scope's. A road in a 2560 x 1440 window on a screen of
// its own was once opened on the 1280 x 1024 screen of the test before it, and reading its picture
// back stopped the whole program with an X error.
TEST(ScopedDisplay, AWindowOpensOnTheScopesDisplayInItAndOnTheDisplayOfBeforeAfterIt)
{
    int beforeWidth = 0;
    int beforeHeight = 0;
    {
        zttest::GLTestContext earlier(64, 64);
        ASSERT_TRUE(earlier.IsOpen()) << earlier.Error();
        const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
        ASSERT_NE(mode, nullptr);
        beforeWidth = mode->width;
        beforeHeight = mode->height;
    }
    // A screen size no other display of the process has.
    const std::string own = zttest::PrivateDisplay(1352, 1016);
    ASSERT_FALSE(own.empty()) << "no Xvfb";
    {
        zttest::ScopedDisplay onOwn(own);
        zttest::GLTestContext later(64, 64);
        ASSERT_TRUE(later.IsOpen()) << later.Error();
        const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->width, 1352);
        EXPECT_EQ(mode->height, 1016);
    }
    zttest::GLTestContext after(64, 64);
    ASSERT_TRUE(after.IsOpen()) << after.Error();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->width, beforeWidth);
    EXPECT_EQ(mode->height, beforeHeight);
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
