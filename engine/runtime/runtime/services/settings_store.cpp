#include "runtime/services/settings_store.h"

#include "core/data_file.h"
#include "core/excerpt.h"
#include "core/field_codec.h"
#include "core/json_file.h"
#include "core/log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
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
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
        *out = static_cast<std::int32_t>(i);
        return true;
    }
    return false;
}

}  // namespace

FileSettingsStore::FileSettingsStore(fs::path dataDir) : dir_(std::move(dataDir)), path_(dir_ / kFileName) {
    std::error_code ec;
    // The nearest ancestor that exists now: every directory below it that we create needs its
    // entry synced too, or a power cut could drop the whole data directory.
    fs::path existing = dir_;
    while (!existing.empty() && !fs::exists(existing, ec)) existing = existing.parent_path();

    bool created = fs::create_directories(dir_, ec);
    if (ec) {
        Log::errorf("settings: cannot create data directory {}: {}; keeping settings in memory only", dir_.string(),
                    ec.message());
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
    if (persistent_) removeStaleTemporaries();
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

    std::string why;
    std::optional<Values> loaded = parse(*text, &why);
    if (!loaded) {
        setAside(why);
        return;
    }
    values_ = std::move(*loaded);
}

std::optional<FileSettingsStore::Values> FileSettingsStore::parse(const std::string& text, std::string* why) const {
    if (text.size() > kSettingsFileLimit) {
        *why =
            fmt::format("is too large ({} bytes, over the {} a settings file may be)", text.size(), kSettingsFileLimit);
        return std::nullopt;
    }
    if (text.empty()) {
        *why = "is empty";
        return std::nullopt;
    }
    json doc;
    try {
        doc = parseJson(text, path_.filename().string(), kSettingsDepthLimit);
    } catch (const SceneError& e) {
        *why = fmt::format("is not valid JSON: {}", e.what());
        return std::nullopt;
    } catch (const std::exception& e) {
        *why = fmt::format("could not be read: {}", excerpt(e.what(), 200));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        *why = fmt::format("holds {} at the top level, expected an object", describe(doc));
        return std::nullopt;
    }
    Values loaded;
    for (const auto& [key, v] : doc.items()) {
        std::int32_t i = 0;
        if (v.is_string()) {
            loaded.emplace(key, v.get<std::string>());
        } else if (toInt32(v, &i)) {
            loaded.emplace(key, i);
        } else {
            *why = fmt::format("has key \"{}\" holding {}, expected a 32-bit integer or a string", excerpt(key, 40),
                               describe(v));
            return std::nullopt;
        }
    }
    return loaded;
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
        Log::errorf("settings: {} {}; kept it as {} and starting empty", path_.string(), reason, aside.string());
        return;
    }
    Log::errorf("settings: {} {}; could not keep it aside, so keeping settings in memory only", path_.string(), reason);
    persistent_ = false;
}

// EROFS: a read-only mount; EACCES, EPERM: a folder whose permissions keep us out.
bool cannotWriteThere(int err) { return err == EROFS || err == EACCES || err == EPERM; }

void FileSettingsStore::folderNotWritable(int err) {
    Log::errorf("settings: the data folder {} cannot be written to ({}); settings will not be kept this run",
                orDot(dir_).string(), errnoText(err));
    persistent_ = false;
}

std::string FileSettingsStore::serialise() const {
    json doc = json::object();
    for (const auto& entry : values_) std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
    return doc.dump(2) + "\n";
}

void FileSettingsStore::set(std::string_view key, Value value) {
    std::optional<Value> before;
    if (auto it = values_.find(key); it != values_.end()) before = it->second;
    values_.insert_or_assign(std::string(key), std::move(value));
    // Never write what the next start would set aside: that would lose every setting, consent
    // included. The reader itself judges, so the two cannot drift apart.
    std::string text = serialise();
    std::string why;
    if (!parse(text, &why)) {
        if (before)
            values_.insert_or_assign(std::string(key), std::move(*before));
        else
            values_.erase(values_.find(key));
        Log::errorf(
            "settings: refused to store \"{}\": with it {} {} and could not be read back; the value is not "
            "kept and the file keeps its last good contents",
            excerpt(key, 40), path_.string(), why);
        return;
    }
    save(text);
}

void FileSettingsStore::removeStaleTemporaries() {
    // A save killed between creating its temporary file and renaming it leaves
    // "settings.json.tmp.PID" behind. Only files of that name whose process is gone are
    // removed: a second game running on this folder may be in the middle of its own save.
    // Appended in place: GCC 12 warns falsely (-Warray-bounds) of std::string(kFileName) + "..."
    // once the precompiled header changes what it inlines.
    std::string prefix = kFileName;
    prefix += ".tmp.";
    std::error_code ec;
    fs::directory_iterator it(dir_, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size());
        pid_t pid = 0;
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (digits.empty() || digits.front() == '0' || err != std::errc() || end != digits.data() + digits.size())
            continue;
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // that process still runs
        std::error_code typeEc;
        const auto type = it->symlink_status(typeEc).type();
        if (typeEc || (type != fs::file_type::regular && type != fs::file_type::symlink)) continue;
        if (::unlink(it->path().c_str()) == 0)
            Log::infof("settings: removed {}, left by a save that was cut short", it->path().string());
        else
            Log::infof("settings: could not remove {}, left by a save that was cut short: {}", it->path().string(),
                       errnoText(errno));
    }
}

void FileSettingsStore::save() { save(serialise()); }

bool FileSettingsStore::flush() {
    if (persistent_ && unsaved_) save();
    return persistent_ && !unsaved_;
}

void FileSettingsStore::save(const std::string& text) {
    if (!persistent_) return;
    unsaved_ = true;  // until the file is there in full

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
        err = errno;
        if (cannotWriteThere(err)) {
            folderNotWritable(err);
            return;
        }
        Log::errorf(
            "settings: could not save {}: {} is in the way and cannot be replaced ({}); the change is kept "
            "in memory only",
            path_.string(), tmp.string(), errnoText(err));
        return;
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && cannotWriteThere(errno)) {
        folderNotWritable(errno);
        return;
    }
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
    unsaved_ = !ok;
    if (!ok)
        Log::errorf("settings: could not save {} ({} {}: {}); the change is kept in memory only", path_.string(), step,
                    tmp.string(), errnoText(err));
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
    set(key, value);
}

void FileSettingsStore::setString(std::string_view key, std::string_view value) {
    if (!validUtf8(key) || !validUtf8(value)) {
        Log::errorf("settings: refused text for key \"{}\" that is not valid UTF-8",
                    validUtf8(key) ? key : std::string_view("?"));
        return;
    }
    set(key, std::string(value));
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
