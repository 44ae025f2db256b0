#pragma once
// The run's log file: one file per run in the given folder, named after the local start time and
// opened as the logger is made, so that it exists from the first moment of the run. Queued
// records are written to it when the logger is destroyed, at the very end of the application's
// life; the game queues none, so its file stays empty.
#include <ctime>
#include <fstream>
#include <queue>
#include <sstream>
#include <string>

#include "core/util/memory/MemoryAllocator.h"

namespace ztengine {

// One queued entry, written as "{tag}[subTag]: message" (the brackets only with a sub-tag).
struct LogRecord {
    std::ostringstream message;
    std::ostringstream tag;
    std::string subTag;
};

class Logger {
public:
    // Opens "<directory><start time>.log" for writing. A folder that does not exist is not made:
    // the run then has no log, nothing is said, and the records are dropped at the end.
    explicit Logger(const std::string& directory);
    // The same with the start time given, for tests.
    Logger(const std::string& directory, std::time_t startTime);
    ~Logger();

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Queues a record; it reaches the file when the logger is destroyed.
    void Log(const std::string& tag, const std::string& subTag, const std::string& message);

    // The file name for a start time: the directory and the local time in asctime form, every
    // blank of the two made "-" and every colon "." ("./logs/Tue-Dec--8-23.11.56-2026"), then
    // ".log".
    static std::string MakeFileName(const std::string& directory, std::time_t startTime);

    const std::string& FileName() const { return m_fileName; }
    // Whether the file could be opened (false when its folder is missing).
    bool IsOpen() const { return m_file.is_open(); }

private:
    std::queue<LogRecord, CountedDeque<LogRecord>> m_records;
    std::ofstream m_file;
    std::string m_fileName;
};

}  // namespace ztengine
