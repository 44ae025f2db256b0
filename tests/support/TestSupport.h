#pragma once
// Helpers shared by the unit tests.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zttest {

// A fresh, empty folder under the build's test scratch area, unique per call.
std::filesystem::path MakeTempDir(const std::string& tag);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Replaces the file's content with exactly these bytes.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Runs `fn` in a child process (as the user `user` when given and the test runs as root) and
// gives what it returned: for what would wait for ever, or crash, if it went wrong. "<timed out>"
// when it took longer than `limit` (the child is then killed), "<died>" when it did not end by
// itself.
std::string InChildProcess(const std::function<std::string()>& fn, std::chrono::milliseconds limit,
                           uid_t user = static_cast<uid_t>(-1));

// Runs `fn` with standard output captured; returns what it printed.
template <class Fn>
std::string CaptureStdout(Fn&& fn);

// Runs `fn` with standard error captured; returns what it printed.
template <class Fn>
std::string CaptureStderr(Fn&& fn);

}  // namespace zttest

#include "support/TestSupport.inl"
