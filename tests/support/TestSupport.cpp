#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace zttest {

namespace {

namespace fs = std::filesystem;

// The folder the environment names under `variable`, else this build's own.
fs::path FolderOf(const char* variable, const char* built)
{
    const char* given = std::getenv(variable);
    return fs::path(given != nullptr && *given != '\0' ? given : built);
}

// A scratch folder and what decides whether it goes: the test (or else the suite) that was
// running when it was made, and the process that made it (a child forked by a test never removes
// its parent's folders).
struct ScratchFolder {
    fs::path path;
    pid_t maker;
    const testing::TestInfo* test;
    const testing::TestSuite* suite;
};

std::mutex g_scratchLock;
std::vector<ScratchFolder> g_scratch;

// The test program's own process; a child forked by a test inherits the value.
const pid_t g_programPid = ::getpid();

// The test program a process belongs to: itself, or for a test's child process (forked, or a
// death test's child started anew) its parent.
pid_t ProgramPid()
{
    if (g_programPid != ::getpid())
        return g_programPid;
    // A death test's child started anew runs its whole test up to the statement, folders and
    // all; InDeathTestChild cannot tell it before the test sets the death test style itself.
    return GTEST_FLAG_GET(internal_run_death_test).empty() ? g_programPid : ::getppid();
}

// Where a test's child processes make their scratch folders. A child ends without the program's
// clean-up (a death test's child dies, a forked child leaves by _exit), so the test program
// takes the folder when the test that started them ends.
fs::path ChildrenFolder(pid_t program)
{
    return ScratchDir() / ("children-of-" + std::to_string(program));
}

// "Suite/Param.Name/0" as one file name.
std::string TestFileName(const testing::TestInfo& test)
{
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Removes `name` in the folder `parent` with all it holds. A folder is entered only through a
// descriptor opened without following links: the as-user tests leave folders of user 65534 to the
// program's end, and a process of that user could put a link in a folder's place between any look
// at a name and its use; the link is then removed as a link, and nothing it leads to is changed or
// entered. As a plain user each folder is first opened to its owner through the descriptor, as a
// test may have closed it or made it read-only; root removes anything whatever its mode, and so
// changes no mode at all.
bool RemoveTreeAt(int parent, const char* name)
{
    const int pathFd = ::openat(parent, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (pathFd < 0) {
        // Not a folder (a link included), or gone.
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    }
    if (::geteuid() != 0) {
        // A descriptor opened for its path alone takes no fchmod; its name under /proc reaches
        // the very folder it holds.
        const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
        ::chmod(self.c_str(), 0700);
    }
    const int fd = ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(pathFd);
    if (fd >= 0) {
        DIR* dir = ::fdopendir(fd);
        if (dir == nullptr) {
            ::close(fd);
        } else {
            // Listed first: what readdir gives while its folder shrinks is left open.
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            }
            for (const std::string& inner : names)
                RemoveTreeAt(::dirfd(dir), inner.c_str());
            ::closedir(dir);
        }
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// Removed only when the program ends: a folder made by one test may serve the later ones (a
// generation made once per program), and their results are known by then.
class ScratchCleaner : public testing::EmptyTestEventListener {
    // What the test's child processes made goes with the test: removed when it passed, kept
    // under the test's name when it failed.
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (ProgramPid() != ::getpid())
            return;
        const fs::path children = ChildrenFolder(::getpid());
        std::error_code error;
        if (!fs::exists(children, error))
            return;
        if (!test.result()->Failed()) {
            RemoveScratch(children);
            return;
        }
        const fs::path kept = ScratchDir() /
            (TestFileName(test) + "-children-" + std::to_string(::getpid()));
        RemoveScratch(kept);
        fs::rename(children, kept, error);
    }

    void OnTestProgramEnd(const testing::UnitTest& unit) override
    {
        if (ProgramPid() != ::getpid())
            return;
        // Children started outside any test.
        const fs::path children = ChildrenFolder(::getpid());
        std::error_code error;
        if (!unit.Failed() && fs::exists(children, error))
            RemoveScratch(children);

        std::lock_guard<std::mutex> lock(g_scratchLock);
        for (const ScratchFolder& folder : g_scratch) {
            if (folder.maker != ::getpid())
                continue;
            const bool failed = folder.test    ? folder.test->result()->Failed()
                                : folder.suite ? folder.suite->Failed()
                                               : unit.Failed();
            if (!failed)
                RemoveScratch(folder.path);
        }
        g_scratch.clear();
    }
};

// Installed before main, so that a program whose folders are all made by its tests' children
// clears them too.
const bool g_cleanerInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchCleaner);
    return true;
}();

}  // namespace

void AddScratch(const std::filesystem::path& path)
{
    testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::lock_guard<std::mutex> lock(g_scratchLock);
    g_scratch.push_back({path, ::getpid(), unit.current_test_info(), unit.current_test_suite()});
}

const std::filesystem::path& SourceDir()
{
    static const fs::path folder = FolderOf("ZT_SOURCE_DIR", ZT_SOURCE_DIR);
    return folder;
}

const std::filesystem::path& DataDir()
{
    static const fs::path folder = FolderOf("ZT_DATA_DIR", ZT_DATA_DIR);
    return folder;
}

const std::filesystem::path& RuntimeDir()
{
    static const fs::path folder = FolderOf("ZT_RUNTIME_DIR", ZT_RUNTIME_DIR);
    return folder;
}

const std::filesystem::path& ScratchDir()
{
    static const fs::path folder = FolderOf("ZT_TEST_TMP_DIR", ZT_TEST_TMP_DIR);
    return folder;
}

std::filesystem::path ArtefactDir()
{
    return ScratchDir().parent_path() / "test-artefacts";
}

std::filesystem::path MakeTempDir(const std::string& tag)
{
    static std::atomic<int> counter{0};
    const pid_t program = ProgramPid();
    const fs::path base = program == ::getpid() ? ScratchDir() : ChildrenFolder(program);
    fs::path dir = base / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    RemoveScratch(dir);
    fs::create_directories(dir);
    if (program == ::getpid())
        AddScratch(dir);
    return dir;
}

std::filesystem::path MakeTempDirFor(uid_t user, const std::string& tag, std::string& why)
{
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
        why = "there is no temporary folder: " + error.message();
        return {};
    }
    std::string name = (base / ("zt-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
        why = "no folder could be made in " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    const fs::path dir = name;
    AddScratch(dir);
    if (::chmod(dir.c_str(), 0755) != 0) {
        why = "the mode of " + dir.string() + " could not be set: " + std::strerror(errno);
        return {};
    }
    const std::string reached = InChildProcess(
        [&] { return ::access(dir.c_str(), X_OK) == 0 ? std::string("reached") : std::strerror(errno); },
        std::chrono::seconds(10), user);
    if (reached != "reached") {
        why = "user " + std::to_string(user) + " cannot enter " + dir.string() + " (" + reached +
              "); set TMPDIR to a folder every user can enter";
        return {};
    }
    return dir;
}

bool RemoveScratch(const std::filesystem::path& path)
{
    const fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder whose parent went first went with it.
    const bool removed = parentFd >= 0 ? RemoveTreeAt(parentFd, path.filename().c_str()) : errno == ENOENT;
    const int why = errno;
    if (parentFd >= 0)
        ::close(parentFd);
    if (!removed)
        std::fprintf(stderr, "the test scratch folder %s could not be removed: %s\n", path.c_str(),
                     std::strerror(why));
    return removed;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string InChildProcess(const std::function<std::string()>& fn, std::chrono::milliseconds limit, uid_t user)
{
    // The child's exit codes other than success.
    constexpr int kNotUser = 3;
    constexpr int kThrew = 4;
    int fds[2];
    if (::pipe(fds) != 0)
        return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Root's own groups go too: a user who kept group 0 could still write what root's group may.
        if (user != static_cast<uid_t>(-1) && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(kNotUser);
        // The child ends here whatever `fn` does: an exception let through would carry it on
        // through the rest of the test program, beside its parent.
        std::string result;
        int code = 0;
        try {
            result = fn();
        } catch (const std::exception& thrown) {
            result = std::string("<threw: ") + thrown.what() + ">";
            code = kThrew;
        } catch (...) {
            result = "<threw: not a std::exception>";
            code = kThrew;
        }
        size_t done = 0;
        while (done < result.size()) {
            const ssize_t wrote = ::write(fds[1], result.data() + done, result.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<size_t>(wrote);
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watch{fds[0], POLLIN, 0};
        if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        result.append(chunk, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timedOut)
        return "<timed out>";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotUser)
        return "<not user " + std::to_string(user) + ">";
    if (WIFEXITED(status) && WEXITSTATUS(status) == kThrew)
        return result;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<died>";
    return result;
}

}  // namespace zttest
