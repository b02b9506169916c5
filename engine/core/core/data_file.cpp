/*
 * Reads whole files under a size limit and decides, from the text of a path alone, whether it
 * stays inside its folder. The path functions never touch the disk; readRegularFile does, and
 * takes its path as given. Failures come back as nullopt with a reason in `error`, worded so that
 * the caller can put the file's name in front.
 */
#include "core/data_file.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/excerpt.h"

namespace engine {

namespace {

// The shift drops the remainder: 4u << 20 bytes reads "4 MB", and 1536 bytes reads "1 KB".
std::string sizeText(std::size_t bytes) {
    return bytes >= (1u << 20) ? fmt::format("{} MB", bytes >> 20) : fmt::format("{} KB", bytes >> 10);
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes, std::string& error) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.fd < 0) {
        error = errno == ENOENT ? "cannot be opened (no such file)"
                                : "cannot be opened (" + std::generic_category().message(errno) + ")";
        return std::nullopt;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so the file examined is the one read below even if
    // the path is replaced meanwhile.
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return std::nullopt;
    }
    // Must come before the reserve, which would otherwise allocate whatever size the file claims.
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        error = fmt::format("is too large ({} bytes; at most {})", st.st_size, sizeText(maxBytes));
        return std::nullopt;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            error = "cannot be read (" + std::generic_category().message(errno) + ")";
            return std::nullopt;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = fmt::format("is too large (more than {})", sizeText(maxBytes));
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<std::string> assetPathProblem(const std::string& path) {
    std::string error;
    // An empty path counts as no problem here, though pathInside refuses it. The root "." is
    // arbitrary, since the verdict depends only on `path`.
    if (path.empty() || pathInside(".", path, error)) return std::nullopt;
    return error;
}

std::optional<std::string> assetFile(const std::string& root, const std::string& path, std::string& error) {
    if (std::filesystem::path(path).is_absolute()) return path;
    return pathInside(root, path, error);
}

std::optional<std::string> pathInside(const std::string& root, const std::string& relative, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path rel(relative);
    if (relative.empty()) {
        error = "the path is empty";
        return std::nullopt;
    }
    // Joining with an absolute path would discard the root altogether, so these are refused before
    // the join.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = fmt::format("'{}' is an absolute path; paths are relative to their folder", excerpt(relative));
        return std::nullopt;
    }
    // Normalising folds inner steps, so any climb out ends up in front: "a/../b.json" becomes
    // "b.json" and passes, while "a/../../b.json" becomes "../b.json" and is refused.
    const fs::path normal = rel.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..") {
        error = fmt::format("'{}' leaves its folder", excerpt(relative));
        return std::nullopt;
    }
    return (fs::path(root) / normal).string();
}

}  // namespace engine
