#include "support/TestSupport.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace zttest {

std::filesystem::path MakeTempDir(const std::string& tag)
{
    static std::atomic<int> counter{0};
    std::filesystem::path dir = std::filesystem::path(ZT_TEST_TMP_DIR) /
        (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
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
    int fds[2];
    if (::pipe(fds) != 0)
        return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (user != static_cast<uid_t>(-1) && ::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(3);
        const std::string result = fn();
        size_t done = 0;
        while (done < result.size()) {
            const ssize_t wrote = ::write(fds[1], result.data() + done, result.size() - done);
            if (wrote <= 0)
                break;
            done += static_cast<size_t>(wrote);
        }
        ::_exit(0);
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<died>";
    return result;
}

}  // namespace zttest
