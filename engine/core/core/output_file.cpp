/*
 * Replaces a file in one step or leaves it alone. targetOf() settles which file a path really
 * means, or refuses it with an empty result and a text in error. outputFileProblem() reports just
 * that verdict, while replaceFile() goes on to fill, sync and close a temporary file and renames
 * it into place.
 */
#include "core/output_file.h"

#include <fmt/format.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::generic_category().message(err); }

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

/// The file to replace: `path`, or the regular file a link at `path` leads to (a
/// rename over the link would replace the link). Empty with `error` set when
/// nothing may be written there.
std::string targetOf(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no file name was given";
        return {};
    }
    struct stat st {};
    // stat() follows links, so a link to a folder or a device is judged by what it leads to.
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = fmt::format("'{}' is {}, not a regular file", path, kindOf(st.st_mode));
            return {};
        }
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        if (ec) {
            error = fmt::format("'{}' cannot be resolved: {}", path, ec.message());
            return {};
        }
        return real.string();
    }
    const int err = errno;
    // ENOENT alone means the name may be free; another error, such as a folder that may not be
    // searched, leaves open what is there.
    if (err != ENOENT) {
        error = fmt::format("'{}' cannot be written: {}", path, errnoText(err));
        return {};
    }
    // stat() found nothing but lstat() does: a dangling link, which the rename would replace
    // instead of following.
    if (struct stat link{}; ::lstat(path.c_str(), &link) == 0) {
        error = fmt::format("'{}' is a link to nothing", path);
        return {};
    }
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    if (::stat(folder.c_str(), &st) != 0) {
        error = errno == ENOENT ? fmt::format("the folder '{}' does not exist", folder)
                                : fmt::format("the folder '{}' cannot be reached: {}", folder, errnoText(errno));
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        error = fmt::format("'{}' is not a folder", folder);
        return {};
    }
    return path;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write() may take fewer bytes than asked, so the loop drops what was taken and offers the
        // rest; a signal before any byte just repeats the call.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> outputFileProblem(const std::string& path) {
    std::string error;
    if (targetOf(path, error).empty()) return error;
    return std::nullopt;
}

std::optional<std::string> replaceFile(const std::string& path, std::string_view bytes) {
    std::string error;
    const std::string target = targetOf(path, error);
    if (target.empty()) return error;

    // In the target's own folder, because rename() cannot cross file systems; the process id keeps
    // two running processes from sharing the name.
    const std::string tmp = target + ".tmp." + std::to_string(::getpid());
    // Our own fresh file: never through a link planted under the temporary name.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
        return fmt::format("'{}' cannot be written: {} is in the way ({})", path, tmp, errnoText(errno));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return fmt::format("'{}' cannot be written: {} cannot be created ({})", path, tmp, errnoText(errno));
    const char* step = "writing";
    bool ok = writeAll(fd, bytes);
    if (ok) {
        // The sync comes before the rename, so that after a crash the name does not stand for
        // bytes that had not reached the disk.
        step = "syncing";
        ok = ::fsync(fd) == 0;
    }
    // Kept now because close() and unlink() may change errno. It means something only when ok is
    // false, and the first failure is the one reported.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        step = "closing";
        ok = false;
        err = errno;
    }
    if (ok) {
        step = "renaming";
        ok = ::rename(tmp.c_str(), target.c_str()) == 0;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fmt::format("'{}' could not be written ({} {}: {}); any file there is left as it was", path, step, tmp,
                           errnoText(err));
    }
    return std::nullopt;
}

}  // namespace engine
