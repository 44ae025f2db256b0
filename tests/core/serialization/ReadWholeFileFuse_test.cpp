// ReadWholeFile on a file system that answers a non-blocking read with "try again", as some FUSE
// file systems do: the test serves such a file itself, through /dev/fuse, in a mount namespace of
// its own (root only; elsewhere it says why it skips).
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/util/FileAccess.h"
#include "support/TestSupport.h"

namespace {

// The one file of the served file system, and its content: more than one read's worth.
constexpr const char* kFuseFileName = "served.txt";
constexpr uint64_t kFuseFileNode = 2;

std::string FuseFileContent()
{
    std::string content;
    for (int line = 0; content.size() < 10000; ++line)
        content += "line " + std::to_string(line) + " of the served file\n";
    return content;
}

fuse_attr FuseAttr(uint64_t node, const std::string& content)
{
    fuse_attr attr{};
    attr.ino = node;
    attr.nlink = 1;
    if (node == FUSE_ROOT_ID) {
        attr.mode = S_IFDIR | 0755;
        attr.nlink = 2;
    } else {
        attr.mode = S_IFREG | 0444;
        attr.size = content.size();
        attr.blocks = (content.size() + 511) / 512;
    }
    attr.blksize = 4096;
    return attr;
}

// Answers the kernel's requests on `device` until the file system is unmounted: one regular
// file in the root, opened for direct reads (every read comes here, none from the page cache),
// whose reads are answered "try again" while the reader's file has O_NONBLOCK on.
void ServeFuse(int device, const std::string& content)
{
    std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 128 * 1024);
    for (;;) {
        const ssize_t got = ::read(device, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == ENOENT)
                continue;
            return;  // ENODEV: unmounted
        }
        if (static_cast<size_t>(got) < sizeof(fuse_in_header))
            return;
        fuse_in_header in{};
        std::memcpy(&in, buffer.data(), sizeof in);
        const char* body = buffer.data() + sizeof in;
        int error = 0;
        std::string reply;
        const auto put = [&reply](const auto& value) {
            reply.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        switch (in.opcode) {
        case FUSE_INIT: {
            fuse_init_in init{};
            std::memcpy(&init, body, std::min(sizeof init, static_cast<size_t>(got) - sizeof in));
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
            out.max_readahead = init.max_readahead;
            out.max_write = 4096;
            put(out);
            break;
        }
        case FUSE_LOOKUP:
            if (in.nodeid != FUSE_ROOT_ID || std::strcmp(body, kFuseFileName) != 0) {
                error = -ENOENT;
            } else {
                fuse_entry_out out{};
                out.nodeid = kFuseFileNode;
                out.attr = FuseAttr(kFuseFileNode, content);
                put(out);
            }
            break;
        case FUSE_GETATTR: {
            fuse_attr_out out{};
            out.attr = FuseAttr(in.nodeid, content);
            put(out);
            break;
        }
        case FUSE_OPEN: {
            fuse_open_out out{};
            out.fh = 1;
            out.open_flags = FOPEN_DIRECT_IO;
            put(out);
            break;
        }
        case FUSE_READ: {
            // The flags the reader's file has now, not those it was opened with.
            fuse_read_in read{};
            std::memcpy(&read, body, sizeof read);
            if ((read.flags & O_NONBLOCK) != 0) {
                error = -EAGAIN;
            } else if (read.offset < content.size()) {
                reply = content.substr(static_cast<size_t>(read.offset), read.size);
            }
            break;
        }
        case FUSE_FLUSH:
        case FUSE_RELEASE:
            break;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            continue;  // no answer is awaited
        default:
            error = -ENOSYS;
            break;
        }
        fuse_out_header out{};
        out.unique = in.unique;
        out.error = error;
        if (error != 0)
            reply.clear();
        out.len = static_cast<uint32_t>(sizeof out + reply.size());
        std::string message(reinterpret_cast<const char*>(&out), sizeof out);
        message += reply;
        if (::write(device, message.data(), message.size()) < 0 && errno == ENODEV)
            return;
    }
}

// Mounts the served file system in a mount namespace of the calling process' own and runs `use`
// on its file's path; what `use` said, or "<skip: WHY>" when no file system could be mounted.
std::string WithServedFile(const std::function<std::string(const std::string&)>& use)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("<skip: no mount namespace of the test's own: ") + std::strerror(errno) + ">";
    // The mount stays in the namespace: nothing of it goes back to the system's.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("<skip: mounts cannot be made private: ") + std::strerror(errno) + ">";
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0)
        return std::string("<skip: /dev/fuse cannot be opened: ") + std::strerror(errno) + ">";
    const std::filesystem::path dir = zttest::MakeTempDir("fuse-mount");
    const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("zttest", dir.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        const int cause = errno;
        ::close(device);
        return std::string("<skip: a FUSE file system cannot be mounted: ") + std::strerror(cause) + ">";
    }
    const std::string content = FuseFileContent();
    std::thread server(ServeFuse, device, content);
    const std::string said = use((dir / kFuseFileName).string());
    ::umount2(dir.c_str(), MNT_DETACH);
    server.join();
    ::close(device);
    return said;
}

// A file whose file system answers a non-blocking read with "try again" is read whole: the
// descriptor opened non-blocking (so that opening waits on nothing) reads as any file. That the
// server does answer so is checked too, with a reader that leaves O_NONBLOCK on.
TEST(ReadWholeFileFuse, AFileThatAnswersNonBlockingReadsWithTryAgainIsReadWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "serving a FUSE file needs root (a mount namespace and /dev/fuse)";
    const std::string said = zttest::InChildProcess(
        [] {
            return WithServedFile([](const std::string& path) {
                std::string said;
                const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                char byte = 0;
                const ssize_t got = fd < 0 ? -1 : ::read(fd, &byte, 1);
                said += got < 0 && errno == EAGAIN ? "non-blocking read: try again\n"
                                                   : "non-blocking read: " + std::to_string(got) + "\n";
                if (fd >= 0)
                    ::close(fd);
                std::string out;
                int error = 0;
                const bool read = ztengine::ReadWholeFile(path, out, &error);
                said += read ? "read " + std::string(out == FuseFileContent() ? "whole" : "other bytes")
                             : std::string("not read: ") + std::strerror(error);
                return said;
            });
        },
        std::chrono::seconds(30));
    if (said.rfind("<skip: ", 0) == 0)
        GTEST_SKIP() << said.substr(7, said.size() - 8);
    EXPECT_EQ(said, "non-blocking read: try again\nread whole");
}

}  // namespace
