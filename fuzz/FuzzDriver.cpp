// A main for the fuzz targets when they are built without libFuzzer (the test build): it feeds
// each file named on the command line, and every file inside each folder named, to the target
// once, after an empty input. A target that no longer builds, or that fails on one of the game's
// own files, fails the build or the test run instead of the next fuzzing run.
//   fuzz_<reader> FILE_OR_FOLDER...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Relative names are the caller's: take them before the target moves to its work folder.
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named = std::filesystem::absolute(argv[i]);
        if (std::filesystem::is_directory(named)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(named))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(named);
        }
    }

    LLVMFuzzerTestOneInput(nullptr, 0);
    int run = 1;
    bool ok = true;
    for (const std::filesystem::path& input : inputs) {
        ok = RunFile(input) && ok;
        ++run;
    }

    // The target's files go with its work folder.
    const std::filesystem::path work = ztfuzz::WorkFolder();
    std::error_code error;
    std::filesystem::current_path(work.parent_path(), error);
    std::filesystem::remove_all(work, error);
    std::printf("%d inputs run\n", run);
    return ok ? 0 : 1;
}
