#include "engine/resources/text_resource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

namespace engine::resources {
namespace fs = std::filesystem;

namespace {
fs::path& RootPath() {
    static fs::path root;
    return root;
}

TextResult Refuse(const fs::path& file, std::string_view fault) {
    TextResult r;
    r.error = file.string() + ": " + std::string(fault);
    return r;
}

std::string SystemFault(std::string_view what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

void SetRoot(const fs::path& root) {
    RootPath() = root;
}

const fs::path& Root() {
    return RootPath();
}

fs::path PathOf(std::string_view name) {
    return RootPath() / (std::string(name) + ".json");
}

TextResult LoadText(std::string_view name) {
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
        name == "." || name == "..")
        return Refuse(std::string(name), "is not a resource name");
    if (RootPath().empty()) return Refuse(std::string(name) + ".json", "no resource folder is set");
    return ReadTextFile(PathOf(name));
}

TextResult ReadTextFile(const fs::path& file, std::size_t maxBytes) {
    try {
        // Checked before opening: opening a FIFO would wait for a writer, and a device may never end.
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) return Refuse(file, SystemFault("cannot open", errno));
        if (!S_ISREG(st.st_mode)) return Refuse(file, KindOf(st.st_mode));
        // O_NONBLOCK keeps a file swapped for a FIFO after the check from blocking the open.
        Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
        if (in.fd < 0) return Refuse(file, SystemFault("cannot open", errno));
        if (::fstat(in.fd, &st) != 0) return Refuse(file, SystemFault("cannot read", errno));
        if (!S_ISREG(st.st_mode)) return Refuse(file, KindOf(st.st_mode));
        const auto tooLarge = [&] {
            return Refuse(file, "is larger than " + std::to_string(maxBytes) + " bytes");
        };
        if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
        // Read to the end, not to st_size: the file may change while it is read. One byte past the cap
        // tells a file that grew too large.
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        std::size_t used = 0;
        for (;;) {
            if (used == text.size()) {
                if (used > maxBytes) return tooLarge();
                text.resize(std::min(maxBytes + 1, used * 2 + 1));
            }
            const ssize_t n = ::read(in.fd, text.data() + used, text.size() - used);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return Refuse(file, SystemFault("cannot read", errno));
            if (n == 0) break;
            used += static_cast<std::size_t>(n);
        }
        if (used > maxBytes) return tooLarge();
        text.resize(used);
        TextResult r;
        r.text = std::move(text);
        return r;
    } catch (const std::exception& e) {
        return Refuse(file, std::string("cannot read: ") + e.what());
    }
}

}  // namespace engine::resources
