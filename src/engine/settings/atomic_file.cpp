#include "engine/settings/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path) {
    if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error) {
    std::filesystem::path aside = path;
    aside += ".new";
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(error, "cannot create", aside);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Fail(error, "cannot write", aside);
            ::close(fd);
            ::unlink(aside.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The contents reach the disk before the name does: a rename that outlives a crash never points at
    // a file whose blocks did not.
    if (::fsync(fd) != 0) {
        Fail(error, "cannot sync", aside);
        ::close(fd);
        ::unlink(aside.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(aside.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename onto", path);
        ::unlink(aside.c_str());
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);  // the new name is durable; a failure here leaves the old or the new file whole
        ::close(dir);
    }
    return true;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) return std::nullopt;
    }
    return text;
}

}  // namespace engine
