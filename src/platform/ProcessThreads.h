#pragma once
// The threads of this process as the kernel lists them, to tell which ones a library started
// and whether they have ended.
#include <set>

namespace ztplatform {

// The kernel ids of this process's threads. A thread is listed until it has run its last
// instruction: its entry goes once the kernel has reaped it.
std::set<long> ProcessThreads();

}  // namespace ztplatform
