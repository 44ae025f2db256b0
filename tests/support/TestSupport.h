#pragma once
// Helpers shared by the unit tests.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace zttest {

// The checkout, its authored data, the runtime folder the game runs from, the tests' scratch area
// and the folder beside it where the tests leave their pictures. Each is this build's own, or the
// folder the environment variable of the same name gives (ZT_SOURCE_DIR, ZT_DATA_DIR,
// ZT_RUNTIME_DIR, ZT_TEST_TMP_DIR): a copy of a test program then runs from folders another user
// can reach, as the run of the programs whose rows differ by user does (tests/support/as-plain-user.sh).
const std::filesystem::path& SourceDir();
const std::filesystem::path& DataDir();
const std::filesystem::path& RuntimeDir();
const std::filesystem::path& ScratchDir();
std::filesystem::path ArtefactDir();

// A fresh, empty folder under the build's test scratch area, unique per call. It is removed with
// all it holds when the test program ends, if the test that made it passed (for a folder made
// outside a test: its suite, or the whole program); a failed test's folder stays to be looked at.
std::filesystem::path MakeTempDir(const std::string& tag);

// A fresh, empty folder (mode 0755) under the system's temporary folder, for the cases that run
// as `user`: the build folder may lie where only its owner can enter (a checkout under /root, a
// home folder of mode 0700), and there the user would meet "Permission denied" long before the
// cause a case is about. Removed as MakeTempDir's are. Empty, with `why` saying what stood in the
// way, when no folder the user can reach could be made.
std::filesystem::path MakeTempDirFor(uid_t user, const std::string& tag, std::string& why);

// Gives a folder the test made in its own way (mkdtemp in the system's temporary folder, say) to
// the same clean-up as MakeTempDir's: the one way a test's scratch goes, whatever modes it left.
void AddScratch(const std::filesystem::path& path);

// Removes a scratch folder with all it holds, as the end of the program does: folders a test
// closed or made read-only included, and a link inside removed as a link, never followed, even
// when it takes a folder's place while the removal runs. False, said on standard error, when
// something stayed.
bool RemoveScratch(const std::filesystem::path& path);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Replaces the file's content with exactly these bytes.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Runs `fn` in a child process (as the user `user` when given and the test runs as root, with no
// supplementary group of root's) and gives what it returned: for what would wait for ever, or
// crash, if it went wrong. "<timed out>" when it took longer than `limit` (the child is then
// killed), "<died>" when it did not end by itself, "<threw: WHAT>" when `fn` threw (the child
// ends there), "<not user N>" when the child could not become that user.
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
