#include "platform/services/settings_store.h"

#include "platform/core/data_file.h"
#include "platform/core/excerpt.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Above this many kept-aside files something is badly wrong; stop touching the disk.
constexpr int kMaxSetAside = 1000;

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

fs::path orDot(const fs::path& p) { return p.empty() ? fs::path(".") : p; }

// Makes renames and creations inside `dir` durable. Some filesystems cannot fsync a directory
// (EINVAL); there is nothing more to do on those.
bool syncDir(const fs::path& dir, int* err) {
    int fd = ::open(orDot(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *err = errno;
        return false;
    }
    int rc = ::fsync(fd);
    *err = errno;
    ::close(fd);
    return rc == 0 || *err == EINVAL;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The settings file is one flat object; nothing real nests at all.
constexpr int kSettingsDepthLimit = 64;
constexpr std::size_t kSettingsFileLimit = 1u << 20;

// The JSON writer throws on ill-formed UTF-8, which would wedge every later save.
bool validUtf8(std::string_view text) {
    try {
        (void)json(std::string(text)).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// What a value that is neither a 32-bit integer nor a string is, for the log line.
std::string describe(const json& v) {
    if (v.is_number_integer()) return fmt::format("integer {} out of 32-bit range", v.dump());
    return fmt::format("{} {}", v.type_name(), excerpt(v, 40));
}

bool toInt32(const json& v, std::int32_t* out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        *out = static_cast<std::int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            return false;
        *out = static_cast<std::int32_t>(i);
        return true;
    }
    return false;
}

}  // namespace

FileSettingsStore::FileSettingsStore(fs::path dataDir)
    : dir_(std::move(dataDir)), path_(dir_ / kFileName) {
    std::error_code ec;
    // The nearest ancestor that exists now: every directory below it that we create needs its
    // entry synced too, or a power cut could drop the whole data directory.
    fs::path existing = dir_;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();

    bool created = fs::create_directories(dir_, ec);
    if (ec) {
        Log::errorf("settings: cannot create data directory {}: {}; keeping settings in memory only",
                    dir_.string(), ec.message());
        persistent_ = false;
        return;
    }
    if (created) {
        int err = 0;
        for (fs::path p = dir_.parent_path();; p = p.parent_path()) {
            syncDir(p, &err);
            if (p == existing || p.empty() || p == p.parent_path()) break;
        }
    }
    load();
}

void FileSettingsStore::load() {
    std::error_code ec;
    const auto status = fs::symlink_status(path_, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            // Not known to be bad, so never overwrite it.
            Log::errorf("settings: cannot read {}: {}; keeping settings in memory only", path_.string(), ec.message());
            persistent_ = false;
        }
        return;
    }
    std::string error;
    const std::optional<std::string> text = readRegularFile(path_.string(), kSettingsFileLimit, error);
    if (!text) {
        if (error.starts_with("cannot be")) {
            // Not known to be bad (no permission, a disk fault), so never overwrite it.
            Log::errorf("settings: {} {}; keeping settings in memory only", path_.string(), error);
            persistent_ = false;
        } else {
            // Not a settings file at all (a FIFO, a device, something huge): out of the way with it.
            setAside(error);
        }
        return;
    }

    json doc;
    if (text->empty()) {
        setAside("is empty");
        return;
    }
    try {
        doc = parseJson(*text, path_.filename().string(), kSettingsDepthLimit);
    } catch (const SceneError& e) {
        setAside(fmt::format("is not valid JSON: {}", e.what()));
        return;
    } catch (const std::exception& e) {
        setAside(fmt::format("could not be read: {}", excerpt(e.what(), 200)));
        return;
    }
    if (!doc.is_object()) {
        setAside(fmt::format("holds {} at the top level, expected an object", describe(doc)));
        return;
    }
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [key, v] : doc.items()) {
        std::int32_t i = 0;
        if (v.is_string()) {
            loaded.emplace(key, v.get<std::string>());
        } else if (toInt32(v, &i)) {
            loaded.emplace(key, i);
        } else {
            setAside(fmt::format("has key \"{}\" holding {}, expected a 32-bit integer or a string", excerpt(key, 40),
                                 describe(v)));
            return;
        }
    }
    values_ = std::move(loaded);
}

void FileSettingsStore::setAside(std::string_view reason) {
    // link() refuses an existing name, so an earlier kept-aside file is never replaced.
    for (int n = 1; n <= kMaxSetAside; ++n) {
        fs::path aside = path_;
        aside += fmt::format(".corrupt-{}", n);
        int rc = ::link(path_.c_str(), aside.c_str());
        int err = errno;
        if (rc != 0 && err == EEXIST) continue;
        if (rc == 0) {
            rc = ::unlink(path_.c_str());
            err = errno;
        } else {
            // Filesystems without hard links: check, then rename.
            std::error_code ec;
            if (fs::exists(aside, ec)) continue;
            rc = ::rename(path_.c_str(), aside.c_str());
            err = errno;
        }
        if (rc != 0) break;
        int dirErr = 0;
        syncDir(dir_, &dirErr);
        Log::errorf("settings: {} {}; kept it as {} and starting empty", path_.string(), reason,
                    aside.string());
        return;
    }
    Log::errorf("settings: {} {}; could not keep it aside, so keeping settings in memory only",
                path_.string(), reason);
    persistent_ = false;
}

void FileSettingsStore::save() {
    if (!persistent_) return;
    json doc = json::object();
    for (const auto& entry : values_) std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
    std::string text = doc.dump(2) + "\n";

    // Named for this process: two runs of the game on one data folder (tests in
    // parallel, a second window) must not take each other's file away mid-save.
    fs::path tmp = path_;
    tmp += ".tmp." + std::to_string(::getpid());
    const char* step = "create";
    int err = 0;
    // A fresh file of our own every time: never through a link planted under that name,
    // never into a file someone else holds open. A leftover from a crash (or a planted
    // link) is removed first; unlink() removes a link itself, not what it points to.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) {
        Log::errorf("settings: could not save {} (remove the stale {}: {}); the change is kept in memory only",
                    path_.string(), tmp.string(), errnoText(errno));
        return;
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        step = "write";
        ok = writeAll(fd, text);
        if (ok) {
            step = "fsync";
            ok = ::fsync(fd) == 0;
        }
        err = errno;
        if (::close(fd) != 0 && ok) {
            step = "close";
            ok = false;
            err = errno;
        }
    } else {
        err = errno;
    }
    if (ok) {
        step = "rename";
        ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
        err = errno;
        if (!ok) ::unlink(tmp.c_str());
    } else if (fd >= 0) {
        ::unlink(tmp.c_str());
    }
    if (ok) {
        step = "sync the directory of";
        ok = syncDir(dir_, &err);
    }
    if (!ok)
        Log::errorf("settings: could not save {} ({} {}: {}); the change is kept in memory only",
                    path_.string(), step, tmp.string(), errnoText(err));
}

std::int32_t FileSettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : 0;
}

std::string FileSettingsStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

void FileSettingsStore::setInt(std::string_view key, std::int32_t value) {
    if (!validUtf8(key)) {
        Log::errorf("settings: refused key that is not valid UTF-8");
        return;
    }
    values_.insert_or_assign(std::string(key), value);
    save();
}

void FileSettingsStore::setString(std::string_view key, std::string_view value) {
    if (!validUtf8(key) || !validUtf8(value)) {
        Log::errorf("settings: refused text for key \"{}\" that is not valid UTF-8",
                    validUtf8(key) ? key : std::string_view("?"));
        return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
    save();
}

bool FileSettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void FileSettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

void FileSettingsStore::deleteAll() {
    values_.clear();
    save();
}

}  // namespace engine
