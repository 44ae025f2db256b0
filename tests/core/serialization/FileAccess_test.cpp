// What the game reads and replaces at a name it keeps a file under. Only a regular file is read,
// behind links too; a save writes only the file it means: never a device, a pipe, a socket or a
// folder (itself or at the end of a link), never through a link beside it, never over a file
// made read-only, and the file it puts in place keeps the old one's mode. Whatever would wait
// for ever if it went wrong runs in a child process with a time limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/serialization/DurableFile.h"
#include "core/serialization/JsonFile.h"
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
                behindALink ? "it leads to \"" + fs::canonical(end).string() + "\", " : "it is ";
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
    EXPECT_EQ(Replace(dir / "config.ini", "{}"), "it leads to \"" + fs::canonical(dir).string() +
                                                     "/red\\u001B[31m\\nconfig.ini: saved\", a folder, not a "
                                                     "file, and is left as it is");
    EXPECT_TRUE(fs::is_symlink(dir / "config.ini"));
}

// Only a regular file is read, behind a link too, and one no larger than any file of the game's:
// a pipe with no writer, a device that never ends and a sparse file of 64 GiB each give up at
// once with their own words, where reading them would wait or fill the memory.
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
}

// The file a save puts in place has the old file's mode, plain or behind a link; a new file is
// made under the umask as any other.
TEST_F(FileAccess, TheNewFileKeepsTheOldFilesMode)
{
    fs::create_directory(dir / "dotfiles");
    for (const mode_t mode : {0600, 0640, 0664, 0755}) {
        for (const bool behindALink : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (behindALink ? " behind a link" : ""));
            const fs::path file = (behindALink ? dir / "dotfiles" : dir) / "settings.ini";
            WriteBytes(file, "old");
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            const fs::path name = dir / "settings.ini";
            if (behindALink)
                fs::create_symlink(fs::path("dotfiles") / "settings.ini", name);
            EXPECT_EQ(Replace(name, "new"), "saved");
            EXPECT_EQ(ReadBytes(file), "new");
            EXPECT_EQ(ModeOf(file) & 07777, mode);
            EXPECT_TRUE(S_ISREG(ModeOf(file)));
            EXPECT_EQ(fs::is_symlink(name), behindALink);
            fs::remove(name);
            fs::remove(file);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(Replace(dir / "fresh.ini", "new"), "saved");
    EXPECT_EQ(ModeOf(dir / "fresh.ini") & 07777, 0644 & ~mask);
}

// As a user, whom the folder would let replace any of its files: a file made read-only is the
// player's word that it stays. The save is refused with the system's words, naming the file at
// the end of a link, and the file stays as it was. So does a save into a folder the user cannot
// write, behind a link, which names the file it tried to write, not the link the player can.
TEST_F(FileAccess, AFileTheUserCannotWriteIsNotReplaced)
{
    const fs::path mine = dir / "mine";
    const fs::path locked = dir / "locked";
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
    EXPECT_EQ(said, "Permission denied\n" + fs::canonical(mine / "real.ini").string() +
                        ": Permission denied\nwriting " + fs::canonical(locked / "settings.ini").string() +
                        ": Permission denied");
    EXPECT_EQ(ReadBytes(mine / "config.ini"), "{\"w\":1920}");
    EXPECT_EQ(ReadBytes(mine / "real.ini"), "{\"w\":1920}");
    EXPECT_EQ(ReadBytes(locked / "settings.ini"), "{\"w\":1920}");
    EXPECT_EQ(ModeOf(mine / "config.ini") & 07777, 0444u);
    EXPECT_TRUE(fs::is_symlink(mine / "linked.ini"));
    EXPECT_EQ(NamesIn(mine), (std::set<std::string>{"config.ini", "linked.ini", "real.ini", "settings.ini"}));
    EXPECT_EQ(NamesIn(locked), std::set<std::string>{"settings.ini"});
    ::chmod(locked.c_str(), 0755);
}

// The new content is first written to a file made anew beside the old one. A link or a file of
// the player's by the name a save would once have used ("config.ini.tmp") is not written through
// or over: the save replaces config.ini alone, and both stay as they were.
TEST_F(FileAccess, ASaveMakesItsNewFileAnewAndWritesThroughNoLinkBesideIt)
{
    WriteBytes(dir / "config.ini", "{\"w\":800}");
    WriteBytes(dir / "unrelated.txt", "the player's notes");
    fs::create_symlink("unrelated.txt", dir / "config.ini.tmp");
    WriteBytes(dir / "settings.ini", "{}");
    WriteBytes(dir / "settings.ini.tmp", "the player's own copy");

    EXPECT_EQ(Replace(dir / "config.ini", "{\"w\":1024}"), "saved");
    EXPECT_EQ(Replace(dir / "settings.ini", "{\"data\":[]}"), "saved");

    EXPECT_FALSE(fs::is_symlink(dir / "config.ini"));
    EXPECT_EQ(ReadBytes(dir / "config.ini"), "{\"w\":1024}");
    EXPECT_EQ(ReadBytes(dir / "settings.ini"), "{\"data\":[]}");
    EXPECT_TRUE(fs::is_symlink(dir / "config.ini.tmp"));
    EXPECT_EQ(ReadBytes(dir / "unrelated.txt"), "the player's notes");
    EXPECT_EQ(ReadBytes(dir / "settings.ini.tmp"), "the player's own copy");
    EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"config.ini", "config.ini.tmp", "settings.ini",
                                                   "settings.ini.tmp", "unrelated.txt"}));
}
