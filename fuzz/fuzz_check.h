// Helpers shared by the fuzz targets: the contract check that stops the run with a message, and a
// scratch folder for the parsers that read files. Used only by the fuzz/ executables, on libFuzzer's thread.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A broken contract is a finding: print what broke and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, message)                                                                    \
    do {                                                                                                  \
        if (!(condition)) {                                                                               \
            std::fprintf(stderr, "fuzz contract broken at %s:%d: %s (%s)\n", __FILE__, __LINE__, message, \
                         #condition);                                                                     \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (0)

namespace brimvale::fuzz {

// A folder of its own under the system's temporary folder ($TMPDIR), removed at exit.
class ScratchDir {
public:
    explicit ScratchDir(const char* name) {
        path_ = std::filesystem::temp_directory_path() /
                (std::string("brimvale-fuzz-") + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace brimvale::fuzz
