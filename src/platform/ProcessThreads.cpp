/*
 * Collects this process's thread ids from the names under /proc/self/task, giving an empty set
 * when that folder cannot be opened.
 */
#include "platform/ProcessThreads.h"

#include <dirent.h>

#include <cstdlib>

namespace ztplatform {

std::set<long> ProcessThreads()
{
    std::set<long> threads;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* task = readdir(tasks)) {
            // Skips the "." and ".." entries, which are not thread ids.
            if (task->d_name[0] != '.')
                threads.insert(std::strtol(task->d_name, nullptr, 10));
        }
        closedir(tasks);
    }
    return threads;
}

}  // namespace ztplatform
