#pragma once
// A fuzz target's scratch folder in the system's temporary folder, for one input: made when the input's
// run starts and removed with what it holds when it ends. libFuzzer ends its processes without running
// exit handlers, so a folder kept for the whole process would be left behind by each of them (one per job
// of a long run); a crash leaves its input's folder, beside the crash's own files.
#include <stdlib.h>  // mkdtemp

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

class ScratchFolder {
  public:
    explicit ScratchFolder(const char* prefix) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace fuzz_support
