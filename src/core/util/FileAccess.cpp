// How the game reads and replaces the files a player or a developer keeps (settings files,
// resource lists, scenes): only regular files are read, and a save writes only the file it means.
#include "core/util/FileAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// Far beyond any file the game or a player writes (its largest own file is a few kilobytes): a
// larger one (a sparse file of terabytes costs no disk) would be read until memory runs out.
constexpr off_t kLargestFileRead = 16 * 1024 * 1024;

// What a name leads to, in the words of a line: "a pipe", "a device".
const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a file";
}

// Writes every byte to the descriptor, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// How long a program that holds a lease on a file (a file server, a sync tool) is given to let
// go. The system's own wait (lease-break-time, 45 s by default, and again for the save after the
// read) would hold the start for minutes and outlast the quit's deadline, so that the files saved
// after this one would never be.
constexpr std::chrono::seconds kLeaseWait{3};

// Opens as ::open does, but where another program holds a lease on the file, the first try tells
// it to let go and the open is tried again until it has or kLeaseWait has passed; then -1 with
// errno EWOULDBLOCK.
int OpenOnceLetGo(const std::string& path, int flags)
{
    const auto until = std::chrono::steady_clock::now() + kLeaseWait;
    for (;;) {
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
        if (fd >= 0 || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The words for a file another program held on to.
std::string HeldText()
{
    return "another program holds it and did not let go within " + std::to_string(kLeaseWait.count()) +
           " seconds";
}

// Opens `path` as a new file, never through a link and never over anything that is there. One
// that will replace a file is made 0600 and gets that file's mode only once written, so that it
// is never readable by more users than the old file was.
int CreateNewFile(const std::string& path, const SaveTarget& like)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                  like.exists ? 0600 : 0644);
}

// Writes, gives the new file the old one's owner and mode, and flushes it; closes `fd`.
bool FinishNewFile(int fd, std::string_view bytes, const SaveTarget& like)
{
    bool ok = WriteAll(fd, bytes);
    if (ok && like.exists) {
        // Only root may give a file away; anyone else's new file stays theirs, but a member of
        // the old file's group may still give it that group, so that the group keeps its access.
        struct stat made {};
        if (::fstat(fd, &made) == 0 && (made.st_uid != like.owner || made.st_gid != like.group) &&
            ::fchown(fd, like.owner, like.group) != 0 && made.st_gid != like.group)
            (void)!::fchown(fd, static_cast<uid_t>(-1), like.group);
        // Only after the owner and group: giving a file away clears its set-id bits.
        ok = ::fchmod(fd, like.mode & 07777) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // The cause of a failed write, not what closing did afterwards, is what the caller reports.
    const int cause = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok)
        errno = cause;
    return ok && closed;
}

// Letters a temporary's tag is made of.
constexpr std::string_view kTagDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kTagLength = 8;
// A temporary is ".<file>.GrelvokVoskDungeon-saving.<tag>": hidden, and named for the game and a
// save under way, where a copy a player keeps beside the file ("config.ini.original.tmp",
// "config.ini.20261214.tmp") is named by habit. Only names of this form are ever removed as ours.
constexpr std::string_view kSavingRole = "saving";
// The system takes no longer name in any folder, whatever pathconf answers: on FAT and exFAT it
// answers several times more.
constexpr size_t kLongestName = 255;

// A short text that two names made by this process, or by another, are unlikely to share: a
// clash is not ruled out, and the exclusive creation settles it.
std::string UniqueTag()
{
    static std::atomic<unsigned long> counter{0};
    const unsigned long long mixed =
        (static_cast<unsigned long long>(::getpid()) << 40) ^
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string tag;
    unsigned long long rest = mixed;
    for (size_t i = 0; i < kTagLength; ++i) {
        tag += kTagDigits[rest % kTagDigits.size()];
        rest /= kTagDigits.size();
    }
    return tag;
}

TemporaryTagSource g_tagSource = UniqueTag;

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's own name as the names of its temporaries hold it: cut where the rest would take the
// whole name past what the folder allows (never inside a UTF-8 letter).
std::string TemporaryStem(const std::string& path)
{
    const long limit = ::pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
    const size_t longest = std::min(limit > 0 ? static_cast<size_t>(limit) : size_t{NAME_MAX}, kLongestName);
    const size_t added = OwnFileName("", kSavingRole).size() + 1 + kTagLength;
    std::string stem = BaseNameOf(path);
    if (longest > added && stem.size() > longest - added) {
        size_t cut = longest - added;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    return stem;
}

// The name of a temporary of the file whose names hold `stem`, with `tag`.
std::string TemporaryName(std::string_view stem, std::string_view tag)
{
    return OwnFileName(stem, kSavingRole).append(".").append(tag);
}

// Whether `name` is one the game gives a temporary of the file whose temporaries hold `stem`.
bool IsTemporaryName(std::string_view name, std::string_view stem)
{
    const std::string start = TemporaryName(stem, "");
    if (name.size() != start.size() + kTagLength || !name.starts_with(start))
        return false;
    return name.substr(start.size()).find_first_not_of(kTagDigits) == std::string_view::npos;
}

// Where a chain of links that ends in nothing leads: each link read in turn, a relative target
// taken from the folder of the link that names it, as the system follows them. False, with errno,
// when a link cannot be read or the chain is longer than the system follows.
bool EndOfLinks(const std::string& name, std::string& end)
{
    constexpr int kMostLinks = 40;
    end = name;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat found {};
        if (::lstat(end.c_str(), &found) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(found.st_mode))
            return true;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(end, error);
        if (error) {
            errno = error.value();
            return false;
        }
        end = next.is_absolute() ? next.string() : (std::filesystem::path(FolderOf(end)) / next).string();
    }
    errno = ELOOP;
    return false;
}

// A save cut short (a power loss, a kill during its flush) leaves its temporary beside the file
// for good: each one the game finds for `path` goes. Only regular files of exactly that form are
// ours; a link or anything else by such a name is not, and stays.
void RemoveEarlierTemporaries(const std::string& path)
{
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    const std::string stem = TemporaryStem(path);
    while (const dirent* entry = ::readdir(listing)) {
        struct stat found {};
        if (IsTemporaryName(entry->d_name, stem) &&
            ::fstatat(folder, entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(found.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace

std::string OwnFileName(std::string_view name, std::string_view role)
{
    return std::string(".").append(name).append(".GrelvokVoskDungeon-").append(role);
}

bool ReadWholeFile(const std::string& path, std::string& out, int* error)
{
    auto fail = [error](int cause) {
        if (error != nullptr)
            *error = cause;
        return false;
    };
    // Looked at before it is opened: opening a pipe waits for a writer, and opening a device can
    // already do something.
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0)
        return fail(errno);
    if (S_ISDIR(found.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(found.st_mode))
        return fail(kNotARegularFile);
    // What was looked at may have been swapped since: the descriptor is looked at again, and a
    // pipe put in its place does not hold the open (nor does a lease holder that never lets go).
    const int fd = OpenOnceLetGo(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == EWOULDBLOCK ? kHeldByAnotherProgram : errno);
    if (::fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(found.st_mode) ? EISDIR : kNotARegularFile);
    }
    // Read as any file: with O_NONBLOCK on, a read on some file systems (FUSE mounts) answers
    // "try again", which would be taken for a failure.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int cause = errno;
        ::close(fd);
        return fail(cause);
    }
    out.clear();
    char chunk[4096];
    for (;;) {
        // Checked as it is read too: a file may grow while it is read.
        if (found.st_size > kLargestFileRead || out.size() > static_cast<size_t>(kLargestFileRead)) {
            ::close(fd);
            out.clear();
            return fail(EFBIG);
        }
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int cause = errno;
            ::close(fd);
            return fail(cause);
        }
        out.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

std::string ReadFailureText(const std::string& path, int error)
{
    if (error == kHeldByAnotherProgram)
        return HeldText();
    if (error != kNotARegularFile)
        return std::strerror(error);
    struct stat found {};
    const char* kind = ::stat(path.c_str(), &found) == 0 ? KindOf(found.st_mode) : "not a file";
    return std::string("it is ") + kind + ", not a file";
}

bool FindSaveTarget(const std::string& name, bool followLinks, SaveTarget& target, std::string& why)
{
    namespace fs = std::filesystem;
    target = SaveTarget{};
    target.path = name;
    struct stat found {};
    if (::lstat(name.c_str(), &found) != 0) {
        if (errno == ENOENT)
            return true;
        why = std::strerror(errno);
        return false;
    }
    if (S_ISLNK(found.st_mode)) {
        if (!followLinks)
            return true;
        // The system's own resolution: every link of the chain, relative targets from the folder
        // of the link that names them. One that cannot be followed (a folder the user cannot
        // enter, a loop, a file where a folder should be) may lead to a file of the player's, and
        // is left alone.
        std::error_code error;
        const fs::path end = fs::canonical(name, error);
        if (error && error.value() == ENOENT) {
            // A link made before its file (a dotfiles folder before its first save): the file is
            // made where the link leads, so that the link stays and finds it, if that folder is
            // there. Replacing the link would cut the player's files off from their folder.
            std::string leadsTo;
            if (!EndOfLinks(name, leadsTo)) {
                why = std::strerror(errno);
                return false;
            }
            const fs::path folder = fs::canonical(FolderOf(leadsTo), error);
            if (error) {
                std::error_code unused;
                const fs::path shownEnd = fs::absolute(leadsTo, unused).lexically_normal();
                why = "it leads to " + QuotedPath(shownEnd.string()) + ", whose folder cannot be reached (" +
                      std::strerror(error.value()) + "), and is left as it is";
                return false;
            }
            target.path = (folder / BaseNameOf(leadsTo)).string();
            return true;
        }
        if (error) {
            why = std::strerror(error.value());
            return false;
        }
        target.path = end.string();
        if (::lstat(target.path.c_str(), &found) != 0) {
            why = QuotedPath(target.path) + ": " + std::strerror(errno);
            return false;
        }
    }
    const std::string shown = target.path == name ? "it is " : "it leads to " + QuotedPath(target.path) + ", ";
    if (!S_ISREG(found.st_mode)) {
        why = shown + KindOf(found.st_mode) + ", not a file, and is left as it is";
        return false;
    }
    // As writing the file in place would: a file made read-only is the player's word that it
    // stays as it is, though the folder would let a rename replace it. The file is opened for
    // writing and nothing is written. A lease holder (a file server) is asked to let go first.
    const int fd = OpenOnceLetGo(target.path, O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = (target.path == name ? "" : QuotedPath(target.path) + ": ") +
              (errno == EWOULDBLOCK ? HeldText() : std::string(std::strerror(errno)));
        return false;
    }
    const bool looked = ::fstat(fd, &found) == 0;
    ::close(fd);
    if (!looked || !S_ISREG(found.st_mode)) {
        why = shown + KindOf(found.st_mode) + ", not a file, and is left as it is";
        return false;
    }
    target.exists = true;
    target.mode = found.st_mode;
    target.owner = found.st_uid;
    target.group = found.st_gid;
    return true;
}

bool CreateDurableFile(const std::string& path, std::string_view bytes, const SaveTarget& like)
{
    const int fd = CreateNewFile(path, like);
    if (fd < 0)
        return false;
    if (FinishNewFile(fd, bytes, like))
        return true;
    const int cause = errno;
    ::unlink(path.c_str());
    errno = cause;
    return false;
}

bool CreateDurableFileBeside(const SaveTarget& like, std::string_view bytes, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = like.path.substr(0, like.path.size() - BaseNameOf(like.path).size()) +
               TemporaryName(TemporaryStem(like.path), g_tagSource());
        if (CreateDurableFile(path, bytes, like))
            return true;
        // Only a name another file took already is worth another try.
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

TemporaryTagSource SetTemporaryTagSource(TemporaryTagSource source)
{
    const TemporaryTagSource before = g_tagSource;
    g_tagSource = source != nullptr ? source : UniqueTag;
    return before;
}

bool RemoveLeftover(const std::string& path)
{
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0)
        return errno == ENOENT;
    if (!S_ISREG(found.st_mode)) {
        errno = EEXIST;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool ReplaceFileContents(const std::string& name, std::string_view bytes, std::string* why)
{
    SaveTarget target;
    std::string cause;
    if (!FindSaveTarget(name, true, target, cause)) {
        if (why != nullptr)
            *why = cause;
        return false;
    }
    RemoveEarlierTemporaries(target.path);
    // Behind a link the player knows the link's name; the failure is where the link leads.
    const std::string where = target.path == name ? "" : "writing " + QuotedPath(target.path) + ": ";
    // The new content must be on the disk before the rename makes it the file: otherwise a power
    // loss right after the rename can leave an empty file where the old one was.
    std::string temporary;
    if (!CreateDurableFileBeside(target, bytes, temporary)) {
        if (why != nullptr)
            *why = where + std::strerror(errno);
        return false;
    }
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        if (why != nullptr)
            *why = where + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lives in the folder; flushing it makes the replacement last.
    SyncFolderOf(target.path);
    return true;
}

}  // namespace ztengine
