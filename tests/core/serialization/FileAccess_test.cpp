// What the game reads and replaces at a name it keeps a file under. Only a regular file is read,
// behind links too; a save writes only the file it means: never a device, a pipe, a socket or a
// folder (itself or at the end of a link), never through a link beside it, never over a file
// made read-only, and the file it puts in place keeps the old one's mode, owner and group.
// Whatever would wait for ever if it went wrong runs in a child process with a time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/serialization/WinConfig.h"
#include "core/util/FileAccess.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zttest::ReadBytes;
using zttest::WriteBytes;

// The user the cases that need one who is not root run as, when the tests run as root.
constexpr uid_t kNobody = 65534;

// Runs `fn` in a child process with a time limit, as kNobody when `asUser`.
std::string InChild(const std::function<std::string()>& fn, bool asUser = false,
                    std::chrono::milliseconds limit = 20s)
{
    return zttest::InChildProcess(fn, limit, asUser ? kNobody : static_cast<uid_t>(-1));
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat found {};
    ::lstat(path.c_str(), &found);
    return found.st_mode;
}

std::string Replace(const fs::path& path, const std::string& bytes)
{
    std::string why;
    return ztengine::ReplaceFileContents(path.string(), bytes, &why) ? "saved" : why;
}

// A socket bound at `path`, closed again: what stays is the socket's name in the folder. It is
// bound by its name alone from inside its folder, in a child process, so that a long folder path
// does not outgrow the socket address.
bool MakeSocket(const fs::path& path)
{
    return zttest::InChildProcess(
               [&] {
                   if (::chdir(path.parent_path().c_str()) != 0)
                       return "no folder";
                   const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                   sockaddr_un address{};
                   address.sun_family = AF_UNIX;
                   std::strncpy(address.sun_path, path.filename().c_str(), sizeof address.sun_path - 1);
                   const bool bound =
                       fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                   return bound ? "bound" : "not bound";
               },
               std::chrono::seconds(10)) == "bound";
}

// In a child process of a test run as root: goes on as kNobody, a member of `groups` alone. A
// test run as a plain user goes on as that user.
bool BecomeNobody(const std::vector<gid_t>& groups = {})
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// A folder of the test's own under `base` (the system's temporary folder unless said), which
// every user can reach whatever the path of the checkout, given to kNobody when the test runs as
// root; removed with all it holds once its test passed, and kept to be looked at when it failed.
class OwnFolder {
public:
    explicit OwnFolder(const fs::path& base = fs::temp_directory_path())
    {
        std::string pattern = (base / "zt-file-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        zttest::AddScratch(path);
        ::chmod(path.c_str(), 0755);
        if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0)
            path.clear();
    }
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    fs::path path;
};

dev_t DeviceOf(const fs::path& path)
{
    struct stat found {};
    ::stat(path.c_str(), &found);
    return found.st_dev;
}

// The folder goes when the test passes, and a failed test's stays to be looked at.
class FileAccess : public testing::Test {
protected:
    fs::path dir = zttest::MakeTempDir("fa");
};

}  // namespace

// Each thing a name can be other than a file, itself and at the end of a link: the save writes
// nothing, says what the name leads to, and leaves the link and what it leads to as they were.
// A device node of the test's own is made where the test may (as root), else a link leads to the
// system's /dev/null, which a user cannot replace anyway.
TEST_F(FileAccess, ASaveWritesNoDevicePipeSocketOrFolder)
{
    struct Thing {
        const char* name;
        const char* kind;
        std::function<bool(const fs::path&)> make;
        mode_t type;
    };
    const Thing things[] = {
        {"pipe", "a pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, S_IFIFO},
        {"socket", "a socket", MakeSocket, S_IFSOCK},
        {"folder", "a folder", [](const fs::path& p) { return fs::create_directory(p); }, S_IFDIR},
        {"device", "a device",
         [](const fs::path& p) {
             if (::geteuid() == 0)
                 return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
             return false;
         },
         S_IFCHR},
    };
    for (const Thing& thing : things) {
        for (const bool behindALink : {false, true}) {
            SCOPED_TRACE(std::string(thing.name) + (behindALink ? " behind a link" : ""));
            const fs::path folder = dir / (std::string(thing.name) + (behindALink ? "-link" : ""));
            fs::create_directory(folder);
            fs::path end = folder / thing.name;
            if (!thing.make(end)) {
                ASSERT_EQ(std::string(thing.name), "device");
                end = "/dev/null";
            }
            const fs::path name = behindALink ? folder / "config.ini" : end;
            if (behindALink)
                fs::create_symlink(end, name);
            const std::set<std::string> before = NamesIn(folder);

            const std::string said = InChild([&] { return Replace(name, "{\"w\":1024}"); });
            const std::string expected =
                behindALink ? "it leads to " + ztengine::QuotedPath(fs::canonical(end).string()) + ", " : "it is ";
            EXPECT_EQ(said, expected + thing.kind + ", not a file, and is left as it is");
            EXPECT_EQ(ModeOf(end) & S_IFMT, thing.type);
            if (behindALink) {
                EXPECT_TRUE(fs::is_symlink(name));
                EXPECT_EQ(fs::read_symlink(name), end);
            }
            EXPECT_EQ(NamesIn(folder), before);
        }
    }
}

// What a link leads to is a name of the file system, and is quoted as the settings lines quote a
// name: an escape in it does not reach the terminal, nor does a line break forge a line.
TEST_F(FileAccess, WhereALinkLeadsIsQuotedInTheLine)
{
    const fs::path end = dir / "red\x1b[31m\nconfig.ini: saved";
    fs::create_directory(end);
    fs::create_symlink(end, dir / "config.ini");
    // The line shows the whole path where it leads, its folder's part escaped the same way,
    // whatever it holds.
    const std::string said = Replace(dir / "config.ini", "{}");
    EXPECT_EQ(said, "it leads to " + ztengine::QuotedPath((fs::canonical(dir) / end.filename()).string()) +
                        ", a folder, not a file, and is left as it is");
    EXPECT_NE(said.find("/red\\u001B[31m\\nconfig.ini: saved\", a folder"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_symlink(dir / "config.ini"));
}

// Only a regular file is read, behind a link too, and one no larger than any file of the game's:
// a pipe with no writer, a device that never ends and a sparse file of 64 GiB each give up at
// once with their own words, where reading them would wait or fill the memory. A pipe or a device
// is not even opened, itself or behind a link: opening a device can already do something.
TEST_F(FileAccess, OnlyARegularFileIsRead)
{
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink(dir / "pipe", dir / "pipe-link");
    fs::path zero = dir / "zero";
    if (::geteuid() != 0 || ::mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        zero = "/dev/zero";
    fs::create_symlink(zero, dir / "zero-link");
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "file", "{\"w\":1}");
    fs::create_symlink("file", dir / "file-link");
    // Sparse: no disk, but far more than the memory of the machine to read into.
    WriteBytes(dir / "huge", "{\"w\":");
    fs::resize_file(dir / "huge", std::uintmax_t{64} << 30);
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(opens, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(opens, (dir / "pipe").c_str(), IN_OPEN), 0) << std::strerror(errno);
    // The system's own /dev/zero is left unwatched: anything on the machine may open it.
    if (zero != "/dev/zero") {
        ASSERT_GE(::inotify_add_watch(opens, zero.c_str(), IN_OPEN), 0) << std::strerror(errno);
    }

    const struct {
        const char* name;
        std::string said;
    } cases[] = {
        {"pipe", "it is a pipe, not a file"},
        {"pipe-link", "it is a pipe, not a file"},
        {"zero-link", "it is a device, not a file"},
        {"folder", "Is a directory"},
        {"missing", "No such file or directory"},
        {"huge", "File too large"},
        {"file", "read {\"w\":1}"},
        {"file-link", "read {\"w\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = InChild(
            [&] {
                std::string text;
                int error = 0;
                if (ztengine::ReadWholeFile((dir / c.name).string(), text, &error))
                    return "read " + text;
                return ztengine::ReadFailureText((dir / c.name).string(), error);
            },
            false, 5s);
        EXPECT_EQ(said, c.said);
    }
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    EXPECT_LT(::read(opens, event, sizeof event), 0) << "the pipe or the device was opened";
    ::close(opens);
}

// A file another program holds a lease on (a file server's write lease) is read once that
// program lets go, not taken for unreadable: the program is told someone wants the file and lets
// go a moment later.
TEST_F(FileAccess, AFileUnderALeaseIsReadOnceItsHolderLetsGo)
{
    const fs::path file = dir / "config.ini";
    WriteBytes(file, "{\"w\":1280}");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        sigset_t told;
        sigemptyset(&told);
        sigaddset(&told, SIGIO);
        ::sigprocmask(SIG_BLOCK, &told, nullptr);
        const int fd = ::open(file.c_str(), O_RDONLY);
        const char leased = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
        const int cause = errno;
        (void)!::write(ready[1], &leased, 1);
        if (leased != 'y')
            ::_exit(cause);
        const timespec limit{10, 0};
        const bool asked = ::sigtimedwait(&told, nullptr, &limit) == SIGIO;
        std::this_thread::sleep_for(200ms);
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::_exit(asked ? 0 : 1);
    }
    ::close(ready[1]);
    char leased = 'n';
    const bool heard = ::read(ready[0], &leased, 1) == 1;
    ::close(ready[0]);
    std::string said;
    if (heard && leased == 'y') {
        said = InChild(
            [&] {
                std::string text;
                int error = 0;
                return ztengine::ReadWholeFile(file.string(), text, &error)
                           ? "read " + text
                           : ztengine::ReadFailureText(file.string(), error);
            },
            false, 15s);
    }
    int status = 0;
    ::waitpid(holder, &status, 0);
    if (leased != 'y')
        GTEST_SKIP() << "this file system gives no lease: " << std::strerror(WEXITSTATUS(status));
    EXPECT_EQ(said, "read {\"w\":1280}");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder was never asked to let go";
}

namespace {

// A program of the test's own that takes a write lease on `file` (as a file server does) and,
// when told someone opens the file, lets go a moment later, or never: it then holds on until it
// is ended. `taken` says whether this file system gave the lease, `cause` why not.
class LeaseHolder {
public:
    LeaseHolder(const fs::path& file, bool letsGo)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            sigset_t told;
            sigemptyset(&told);
            sigaddset(&told, SIGIO);
            ::sigprocmask(SIG_BLOCK, &told, nullptr);
            const int fd = ::open(file.c_str(), O_RDONLY);
            const int said = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 0 : errno;
            (void)!::write(ready[1], &said, sizeof said);
            if (said != 0)
                ::_exit(1);
            const timespec limit{30, 0};
            const bool asked = ::sigtimedwait(&told, nullptr, &limit) == SIGIO;
            if (!letsGo)
                ::pause();
            std::this_thread::sleep_for(200ms);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::_exit(asked ? 0 : 1);
        }
        ::close(ready[1]);
        if (m_pid > 0 && ::read(ready[0], &cause, sizeof cause) == sizeof cause)
            taken = cause == 0;
        ::close(ready[0]);
    }
    ~LeaseHolder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    bool taken = false;
    int cause = 0;

private:
    pid_t m_pid = -1;
};

}  // namespace

// A program that holds a lease on a settings file and never lets go holds the game a few seconds
// at most, not the system's 45 for each open: the read gives up with a line that says another
// program holds the file, and the start goes on with the defaults and leaves the file as it is;
// a save gives up the same way, writes nothing and says why. A holder that lets go within the
// wait has the file saved as ever.
TEST_F(FileAccess, AProgramThatHoldsAFileHoldsTheGameOnlyAFewSeconds)
{
    const std::string held = "another program holds it and did not let go within 3 seconds";
    const fs::path file = dir / "config.ini";
    WriteBytes(file, "{\"w\":1280}");
    {
        const LeaseHolder holder(file, false);
        if (!holder.taken)
            GTEST_SKIP() << "this file system gives no lease: " << std::strerror(holder.cause);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(InChild(
                      [&] {
                          ztengine::WinConfig config(file.string());
                          const std::string start = zttest::CaptureStdout([&] { config.Load(); });
                          return start + zttest::CaptureStdout([&] { config.Save(); });
                      },
                      false, 10s),
                  ztengine::BareOrQuotedPath(file.string()) + " could not be read (" + held +
                      "): the window uses 800 x 600, and the file is left as it is\n" +
                      ztengine::BareOrQuotedPath(file.string()) +
                      " was not rewritten: it could not be read at start-up\n");
        EXPECT_EQ(InChild([&] { return Replace(file, "{\"w\":1024}"); }, false, 10s), held);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
        EXPECT_EQ(NamesIn(dir), std::set<std::string>{"config.ini"});
    }
    EXPECT_EQ(ReadBytes(file), "{\"w\":1280}");

    const LeaseHolder holder(file, true);
    ASSERT_TRUE(holder.taken) << std::strerror(holder.cause);
    EXPECT_EQ(InChild([&] { return Replace(file, "{\"w\":1024}"); }, false, 10s), "saved");
    EXPECT_EQ(ReadBytes(file), "{\"w\":1024}");
}

// The file a save puts in place has the old file's mode, plain or behind a link; a new file is
// made under the umask as any other. Behind a link into a folder on another file system (the
// system's shared memory, where there is one) the new file is made beside the file, where the
// rename can reach it, not beside the link.
TEST_F(FileAccess, TheNewFileKeepsTheOldFilesMode)
{
    fs::create_directory(dir / "dotfiles");
    OwnFolder elsewhere(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    ASSERT_FALSE(elsewhere.path.empty());
    const bool anotherFileSystem = DeviceOf(elsewhere.path) != DeviceOf(dir);
    const struct {
        const char* how;
        fs::path folder;
    } places[] = {
        {"", dir},
        {" behind a link", dir / "dotfiles"},
        {anotherFileSystem ? " behind a link to another file system" : " behind a link to another folder",
         elsewhere.path},
    };
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::to_string(mode) + place.how);
            const fs::path file = place.folder / "settings.ini";
            WriteBytes(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            const fs::path name = dir / "settings.ini";
            const bool behindALink = place.folder != dir;
            if (behindALink)
                fs::create_symlink(fs::relative(file, dir), name);
            EXPECT_EQ(Replace(name, "new"), "saved");
            EXPECT_EQ(ReadBytes(file), "new");
            EXPECT_EQ(ModeOf(file) & 07777, mode);
            EXPECT_TRUE(S_ISREG(ModeOf(file)));
            EXPECT_EQ(fs::is_symlink(name), behindALink);
            EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"dotfiles", "settings.ini"}));
            if (behindALink) {
                EXPECT_EQ(NamesIn(place.folder), std::set<std::string>{"settings.ini"});
            }
            fs::remove(name);
            fs::remove(file);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Replace(dir / "fresh.ini", "new"), "saved");
    EXPECT_EQ(ModeOf(dir / "fresh.ini") & 07777, 0644 & ~mask);
}

// The file a save puts in place keeps the old file's owner and group where the system lets the
// saver give them: root keeps both, a member of the file's group (not its owner) keeps the group,
// so that the owner, a member too, can still save it. Anyone else's new file is theirs. A set-id
// file keeps its set-id bits along with its owner and group, which giving a file away clears.
TEST_F(FileAccess, TheNewFileKeepsTheOldFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    OwnFolder folder;
    ASSERT_FALSE(folder.path.empty());
    constexpr uid_t kOther = 1000;
    constexpr gid_t kUsers = 100;
    const struct {
        const char* who;
        bool asNobody;
        std::vector<gid_t> groups;
        uid_t owner;
        gid_t group;
        uid_t keptOwner;
        gid_t keptGroup;
        mode_t mode = 0666;
    } rows[] = {
        {"root, a file of another user", false, {}, kOther, kUsers, kOther, kUsers},
        {"root, a file of the user it runs the cases as", false, {}, kNobody, kNobody, kNobody, kNobody},
        {"a member of the file's group", true, {kUsers}, kOther, kUsers, kNobody, kUsers},
        {"a user of no group of the file", true, {}, kOther, kUsers, kNobody, kNobody},
        {"root, a set-id program of another user", false, {}, kOther, kUsers, kOther, kUsers, 06755},
        {"a member of the file's group, a set-group-id file", true, {kUsers}, kOther, kUsers, kNobody, kUsers, 02775},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.who);
        const fs::path file = folder.path / "settings.ini";
        WriteBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), row.owner, row.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
        const std::string said = InChild([&] {
            if (row.asNobody && !BecomeNobody(row.groups))
                return std::string("could not become the user");
            return Replace(file, "new");
        });
        EXPECT_EQ(said, "saved");
        struct stat found {};
        ASSERT_EQ(::stat(file.c_str(), &found), 0);
        EXPECT_EQ(found.st_uid, row.keptOwner);
        EXPECT_EQ(found.st_gid, row.keptGroup);
        EXPECT_EQ(found.st_mode & 07777, row.mode);
        EXPECT_EQ(ReadBytes(file), "new");
        fs::remove(file);
    }
}

// As a user, whom the folder would let replace any of its files: a file made read-only is the
// player's word that it stays. The save is refused with the system's words, naming the file at
// the end of a link, and the file stays as it was. So does a save into a folder the user cannot
// write, behind a link, which names the file it tried to write, not the link the player can.
// The folders are made where the user can reach them wherever the checkout lies.
TEST_F(FileAccess, AFileTheUserCannotWriteIsNotReplaced)
{
    std::string why;
    const fs::path reachable = zttest::MakeTempDirFor(kNobody, "fa-user", why);
    ASSERT_FALSE(reachable.empty()) << why;
    const fs::path mine = reachable / "mine";
    const fs::path locked = reachable / "locked";
    fs::create_directory(mine);
    fs::create_directory(locked);
    WriteBytes(mine / "config.ini", "{\"w\":1920}");
    WriteBytes(mine / "real.ini", "{\"w\":1920}");
    WriteBytes(locked / "settings.ini", "{\"w\":1920}");
    fs::create_symlink("real.ini", mine / "linked.ini");
    fs::create_symlink(locked / "settings.ini", mine / "settings.ini");
    ASSERT_EQ(::chmod((mine / "config.ini").c_str(), 0444), 0);
    ASSERT_EQ(::chmod((mine / "real.ini").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(mine.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    if (::geteuid() == 0) {
        for (const fs::path& path : {mine, mine / "config.ini", mine / "real.ini", locked, locked / "settings.ini"})
            ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
        for (const char* link : {"linked.ini", "settings.ini"})
            ASSERT_EQ(::lchown((mine / link).c_str(), kNobody, kNobody), 0);
    }

    const std::string said = InChild(
        [&] {
            return Replace(mine / "config.ini", "{}") + "\n" + Replace(mine / "linked.ini", "{}") + "\n" +
                   Replace(mine / "settings.ini", "{}");
        },
        true);
    EXPECT_EQ(said, "Permission denied\n" + ztengine::QuotedPath(fs::canonical(mine / "real.ini").string()) +
                        ": Permission denied\nwriting " +
                        ztengine::QuotedPath(fs::canonical(locked / "settings.ini").string()) + ": Permission denied");
    EXPECT_EQ(ReadBytes(mine / "config.ini"), "{\"w\":1920}");
    EXPECT_EQ(ReadBytes(mine / "real.ini"), "{\"w\":1920}");
    EXPECT_EQ(ReadBytes(locked / "settings.ini"), "{\"w\":1920}");
    EXPECT_EQ(ModeOf(mine / "config.ini") & 07777, 0444u);
    EXPECT_TRUE(fs::is_symlink(mine / "linked.ini"));
    EXPECT_EQ(NamesIn(mine), (std::set<std::string>{"config.ini", "linked.ini", "real.ini", "settings.ini"}));
    EXPECT_EQ(NamesIn(locked), std::set<std::string>{"settings.ini"});
    ::chmod(locked.c_str(), 0755);
}

namespace {

// The game's own tags, while a test gives the first try of each save a tag of its choosing.
ztengine::TemporaryTagSource g_gameTags = nullptr;
bool g_firstTry = true;

std::string TakenTagFirst()
{
    if (!g_firstTry)
        return g_gameTags();
    g_firstTry = false;
    return "TAKENTAG";
}

// Gives the first try of each save the tag "TAKENTAG" while it lives.
struct TakenTagOnFirstTry {
    TakenTagOnFirstTry() { g_gameTags = ztengine::SetTemporaryTagSource(TakenTagFirst); }
    ~TakenTagOnFirstTry() { ztengine::SetTemporaryTagSource(g_gameTags); }
    TakenTagOnFirstTry(const TakenTagOnFirstTry&) = delete;
    TakenTagOnFirstTry& operator=(const TakenTagOnFirstTry&) = delete;
};

}  // namespace

// The new content is first written to a file made anew beside the old one. A link or a file of
// the player's by the name a save would once have used ("config.ini.tmp"), or by the very name
// the save picks for its new file, is not written through or over: the save replaces the file
// alone, and each stays as it was.
TEST_F(FileAccess, ASaveMakesItsNewFileAnewAndWritesThroughNoLinkBesideIt)
{
    WriteBytes(dir / "unrelated.txt", "the player's notes");
    const struct {
        const char* name;
        const char* inTheWay;
        bool aLink;
    } rows[] = {
        {"config.ini", "config.ini.tmp", true},
        {"settings.ini", "settings.ini.tmp", false},
        {"player.ini", ".player.ini.GrelvokVoskDungeon-saving.TAKENTAG", true},
        {"mesh.init", ".mesh.init.GrelvokVoskDungeon-saving.TAKENTAG", false},
    };
    const TakenTagOnFirstTry taken;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inTheWay);
        WriteBytes(dir / row.name, "{\"w\":800}");
        if (row.aLink)
            fs::create_symlink("unrelated.txt", dir / row.inTheWay);
        else
            WriteBytes(dir / row.inTheWay, "the player's own copy");
        const std::set<std::string> before = NamesIn(dir);

        g_firstTry = true;
        EXPECT_EQ(Replace(dir / row.name, "{\"w\":1024}"), "saved");

        EXPECT_FALSE(fs::is_symlink(dir / row.name));
        EXPECT_EQ(ReadBytes(dir / row.name), "{\"w\":1024}");
        EXPECT_EQ(fs::is_symlink(dir / row.inTheWay), row.aLink);
        EXPECT_EQ(ReadBytes(dir / row.inTheWay), row.aLink ? "the player's notes" : "the player's own copy");
        EXPECT_EQ(ReadBytes(dir / "unrelated.txt"), "the player's notes");
        EXPECT_EQ(NamesIn(dir), before);
    }
}

// A save cut short leaves its new file beside the file (".config.ini.GrelvokVoskDungeon-saving.<8
// letters or digits>"). The next save of that file removes every such leftover: regular files of
// exactly that form, the file's name cut short as the save cuts a long one (on a whole letter),
// beside the file at the end of a link too. Anything else stays: a player's copy by any habit's
// name, a name that differs from the form in any one piece, another file's leftover, and a link,
// a folder or a pipe of that form.
TEST_F(FileAccess, ASaveRemovesWhatEarlierSavesOfItsFileLeft)
{
    const std::string mark = ".GrelvokVoskDungeon-saving.";
    // 255 bytes cut to 219 for the temporary's name; in two-byte letters to 218, a whole letter.
    const std::string longName = std::string(251, 'p') + ".ini";
    std::string wideName;
    while (wideName.size() + 2 <= 255)
        wideName += "\xc3\xa9";
    fs::create_directory(dir / "dotfiles");
    WriteBytes(dir / "config.ini", "{}");
    WriteBytes(dir / "dotfiles" / "settings.ini", "{}");
    fs::create_symlink(fs::path("dotfiles") / "settings.ini", dir / "settings.ini");
    fs::create_directory(dir / "long");
    WriteBytes(dir / "long" / longName, "{}");
    fs::create_directory(dir / "wide");
    WriteBytes(dir / "wide" / wideName, "{}");
    const std::set<std::string> leftovers = {".config.ini" + mark + "0a1b2c3d", ".config.ini" + mark + "zzzzzzzz"};
    const std::set<std::string> kept = {
        // A player's copies, by habit.
        "config.ini.original.tmp", "config.ini.20261214.tmp", "config.ini.backup01.tmp",
        "config.ini.defaults.tmp", "config.ini_0a1b2c3d.tmp", "config.ini-20261214.tmp",
        "config.ini.20261214.bak", "config.ini.0a1b2c3d.tmp", ".config.ini.0a1b2c3d.tmp", "config.ini.tmp",
        // The form with one piece changed.
        "config.ini" + mark + "0a1b2c3d", ".config.ini-GrelvokVoskDungeon-saving.0a1b2c3d",
        ".config.ini.GrelvokVoskDungeon-saving_0a1b2c3d", ".config.ini.GrelvokVoskDungeon-saved.0a1b2c3d",
        ".config.ini.grelvokvoskdungeon-saving.0a1b2c3d", ".config.ini" + mark + "0A1B2C3D",
        ".config.ini" + mark + "0a1b2c3", ".config.ini" + mark + "0a1b2c3de", ".config.ini" + mark + "0a1b-c3d",
        ".config.ini" + mark + "0a1b2c3d.tmp", ".config.ini" + mark + "0a1b2c3d~",
        // Other files' names.
        ".xconfig.ini" + mark + "0a1b2c3d", ".onfig.ini" + mark + "0a1b2c3d", ".settings.ini" + mark + "0a1b2c3d"};
    for (const std::string& name : leftovers) {
        WriteBytes(dir / name, "{\"cut\":");
        ::chmod((dir / name).c_str(), 0600);
    }
    for (const std::string& name : kept)
        WriteBytes(dir / name, "the player's");
    WriteBytes(dir / "dotfiles" / (".settings.ini" + mark + "m0n1b2v3"), "{\"cut\":");
    WriteBytes(dir / "long" / ("." + longName.substr(0, 219) + mark + "k3v9q0aa"), "{\"cut\":");
    WriteBytes(dir / "wide" / ("." + wideName.substr(0, 218) + mark + "k3v9q0aa"), "{\"cut\":");
    fs::create_symlink("config.ini", dir / (".config.ini" + mark + "11111111"));
    fs::create_directory(dir / (".config.ini" + mark + "22222222"));
    ASSERT_EQ(::mkfifo((dir / (".config.ini" + mark + "33333333")).c_str(), 0600), 0);
    std::set<std::string> stay = NamesIn(dir);
    for (const std::string& name : leftovers)
        stay.erase(name);

    EXPECT_EQ(Replace(dir / "config.ini", "{\"w\":1}"), "saved");
    EXPECT_EQ(Replace(dir / "settings.ini", "{\"w\":2}"), "saved");
    EXPECT_EQ(Replace(dir / "long" / longName, "{\"w\":3}"), "saved");
    EXPECT_EQ(Replace(dir / "wide" / wideName, "{\"w\":4}"), "saved");

    EXPECT_EQ(NamesIn(dir), stay);
    EXPECT_EQ(NamesIn(dir / "dotfiles"), std::set<std::string>{"settings.ini"});
    EXPECT_EQ(NamesIn(dir / "long"), std::set<std::string>{longName});
    EXPECT_EQ(NamesIn(dir / "wide"), std::set<std::string>{wideName});
    EXPECT_TRUE(fs::is_symlink(dir / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / (".config.ini" + mark + "11111111")));
    EXPECT_EQ(ReadBytes(dir / "config.ini"), "{\"w\":1}");
    EXPECT_EQ(ReadBytes(dir / "dotfiles" / "settings.ini"), "{\"w\":2}");
    EXPECT_EQ(ReadBytes(dir / "long" / longName), "{\"w\":3}");
    EXPECT_EQ(ReadBytes(dir / "wide" / wideName), "{\"w\":4}");
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytes(dir / name), "the player's") << name;
}

// A file whose name is as long as the folder allows is saved: the new file's name is cut short
// to fit, in a name of two-byte letters too.
TEST_F(FileAccess, AFileOfTheLongestNameIsSaved)
{
    std::string wide = "x";
    while (wide.size() + 2 <= 255)
        wide += "\xc3\xa9";
    for (const std::string& name :
         {std::string(238, 'n') + ".ini", std::string(239, 'n') + ".ini", std::string(247, 'n') + ".ini",
          std::string(251, 'n') + ".ini", wide}) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes" + (name == wide ? ", some letters of two" : ""));
        const fs::path folder = dir / (std::to_string(name.size()) + (name == wide ? "-wide" : ""));
        fs::create_directory(folder);
        WriteBytes(folder / name, "old");
        EXPECT_EQ(Replace(folder / name, "new"), "saved");
        EXPECT_EQ(ReadBytes(folder / name), "new");
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{name});
    }
}

// A link that cannot be followed (a loop, a file where a folder should be, a folder the user
// cannot enter) may lead to a file of the player's: the save writes nothing, says why, and the
// link stays as it was. As root the rows run as another user, whom a closed folder keeps out.
TEST_F(FileAccess, ALinkThatCannotBeFollowedIsNotReplaced)
{
    OwnFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path closed = folder.path / "closed";
    fs::create_directory(closed);
    WriteBytes(closed / "settings.ini", "{\"w\":1920}");
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    WriteBytes(folder.path / "notes.txt", "the player's notes");
    fs::create_symlink("loop.ini", folder.path / "back.ini");
    fs::create_symlink("back.ini", folder.path / "loop.ini");
    fs::create_symlink("notes.txt/settings.ini", folder.path / "through.ini");
    fs::create_symlink("closed/settings.ini", folder.path / "shut.ini");
    if (::geteuid() == 0) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.path))
            ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(closed.c_str(), 0, 0), 0);
    }
    const struct {
        const char* name;
        std::string said;
    } rows[] = {
        {"loop.ini", "Too many levels of symbolic links"},
        {"through.ini", "Not a directory"},
        {"shut.ini", "Permission denied"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path name = folder.path / row.name;
        const fs::path leadsTo = fs::read_symlink(name);
        const std::set<std::string> before = NamesIn(folder.path);
        const std::string said = InChild([&] {
            if (!BecomeNobody())
                return std::string("could not become the user");
            return Replace(name, "{}");
        });
        EXPECT_EQ(said, row.said);
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(name, error), leadsTo);
        EXPECT_EQ(NamesIn(folder.path), before);
    }
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(ReadBytes(closed / "settings.ini"), "{\"w\":1920}");
    EXPECT_EQ(ReadBytes(folder.path / "notes.txt"), "the player's notes");
}

// A link made before its file (a player's dotfiles folder before its first save) leads nowhere
// yet: a save the player asks for makes the file where the chain of links ends, each relative
// target taken from the folder of its own link, and every link stays as it was. Where the file
// cannot be made there (its folder is not there, or the user may not write in it), the save
// writes nothing, names where the link leads and why, and the link stays. As root the rows run
// as another user, whom a folder of root's keeps out.
TEST_F(FileAccess, ALinkThatLeadsNowhereGetsItsFileWhereItLeads)
{
    OwnFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const fs::path& top = folder.path;
    for (const char* inside : {"dotfiles", "store", "shut"})
        fs::create_directory(top / inside);
    fs::create_symlink("nowhere.ini", top / "gone.ini");
    fs::create_symlink(fs::path("dotfiles") / "settings.ini", top / "settings.ini");
    fs::create_symlink(fs::path("..") / "store" / "settings.ini", top / "dotfiles" / "settings.ini");
    fs::create_symlink(top / "lost" / "config.ini", top / "config.ini");
    fs::create_symlink(fs::path("shut") / "player.ini", top / "player.ini");
    if (::geteuid() == 0) {
        for (const fs::path& path :
             {top / "dotfiles", top / "store", top / "gone.ini", top / "settings.ini", top / "config.ini",
              top / "player.ini", top / "dotfiles" / "settings.ini"})
            ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
    } else {
        ASSERT_EQ(::chmod((top / "shut").c_str(), 0555), 0);
    }
    const std::string canonicalTop = fs::canonical(top).string();
    const struct {
        const char* name;
        std::string said;
        fs::path made;
    } rows[] = {
        {"gone.ini", "saved", top / "nowhere.ini"},
        {"settings.ini", "saved", top / "store" / "settings.ini"},
        {"config.ini",
         "it leads to " + ztengine::QuotedPath(canonicalTop + "/lost/config.ini") +
             ", whose folder cannot be reached (No such file or directory), and is left as it is",
         {}},
        {"player.ini", "writing " + ztengine::QuotedPath(canonicalTop + "/shut/player.ini") + ": Permission denied",
         {}},
    };
    const std::set<std::string> before = NamesIn(top);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string said = InChild([&] {
            if (!BecomeNobody())
                return std::string("could not become the user");
            return Replace(top / row.name, "{\"w\":1024}");
        });
        EXPECT_EQ(said, row.said);
        if (!row.made.empty()) {
            EXPECT_EQ(ReadBytes(row.made), "{\"w\":1024}");
            EXPECT_EQ(ReadBytes(top / row.name), "{\"w\":1024}");
        }
    }
    std::set<std::string> after = before;
    after.insert("nowhere.ini");
    EXPECT_EQ(NamesIn(top), after);
    EXPECT_EQ(fs::read_symlink(top / "gone.ini"), "nowhere.ini");
    EXPECT_EQ(fs::read_symlink(top / "settings.ini"), fs::path("dotfiles") / "settings.ini");
    EXPECT_EQ(fs::read_symlink(top / "dotfiles" / "settings.ini"), fs::path("..") / "store" / "settings.ini");
    EXPECT_EQ(fs::read_symlink(top / "config.ini"), top / "lost" / "config.ini");
    EXPECT_EQ(fs::read_symlink(top / "player.ini"), fs::path("shut") / "player.ini");
    EXPECT_EQ(NamesIn(top / "dotfiles"), std::set<std::string>{"settings.ini"});
    EXPECT_EQ(NamesIn(top / "store"), std::set<std::string>{"settings.ini"});
    EXPECT_TRUE(NamesIn(top / "shut").empty());
}

// A settings file mounted on its own (a container's single-file volume) cannot be renamed over:
// the save fails with the system's words, and the file and its folder stay as they were. The
// mount is made as root in a mount namespace of the test's own, gone with its child process.
TEST_F(FileAccess, AFileMountedOnItsOwnIsNotReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can mount a file over another";
    WriteBytes(dir / "settings.ini", "{\"w\":800}");
    WriteBytes(dir / "volume.ini", "{\"w\":1920}");
    const std::string said = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("no private mounts: ") + std::strerror(errno);
        const fs::path settings = dir / "settings.ini";
        if (::mount((dir / "volume.ini").c_str(), settings.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("no bind mount: ") + std::strerror(errno);
        std::string names;
        const std::string result = Replace(settings, "{\"w\":1024}");
        for (const std::string& name : NamesIn(dir))
            names += " " + name;
        return result + "\n" + ReadBytes(settings) + "\n" + names;
    });
    if (said.starts_with("no "))
        GTEST_SKIP() << "this machine allows no bind mount for the test: " << said;
    EXPECT_EQ(said, "Device or resource busy\n{\"w\":1920}\n settings.ini volume.ini");
    EXPECT_EQ(ReadBytes(dir / "settings.ini"), "{\"w\":800}");
    EXPECT_EQ(ReadBytes(dir / "volume.ini"), "{\"w\":1920}");
}
