// The settings store: a small persistent table of named integers and texts (consent given,
// rate-us state, ad links and timings).
//
// SettingsStore is the interface the game talks to; FileSettingsStore is the desktop backend,
// one JSON file in the data directory. An Android backend implements the same interface.
//
// A key holds either an integer or a text. Reading a key as the other kind reads the default,
// and setting a key replaces whatever it held. Not thread-safe: call from the game thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The integer under `key`; 0 when missing or holding a text.
    virtual std::int32_t getInt(std::string_view key) const = 0;
    /// The text under `key`; empty when missing or holding an integer.
    virtual std::string getString(std::string_view key) const = 0;
    /// Stores an integer; saved to disk before returning.
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    /// Stores a text (must be valid UTF-8, otherwise refused with a log line); saved before returning.
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// True when `key` holds a value of either kind.
    virtual bool hasKey(std::string_view key) const = 0;
    /// Removes `key`, if present; saved before returning.
    virtual void deleteKey(std::string_view key) = 0;
    /// Removes every key; saved before returning.
    virtual void deleteAll() = 0;
    /// Writes what is not on disk yet (the app goes to the background or is
    /// ended). True when everything is saved; a store that keeps nothing unsaved
    /// has nothing to do.
    virtual bool flush() { return true; }
};

// File format: one JSON object, key -> integer (32-bit) or string, e.g.
//   {"Accepted": 1, "InterstitialLink": "https://example.org/ad"}
// Each change rewrites the whole file atomically (temp file, fsync, rename, fsync of the
// directory), so a crash keeps either the old or the new file, never a torn one.
// A file that cannot be understood is logged, renamed to `settings.json.corrupt-N` (first
// free N) and the store starts empty. Disk trouble is logged and the store goes on in memory.
// A change after which the file could not be read back (it would pass the 1 MB the reader
// takes) is refused with a log line: the value is not kept and the file stays as it was.
// Temporary files that a killed save left behind are removed when the store opens.
class FileSettingsStore final : public SettingsStore {
public:
    /// Opens (or creates) `dataDir/settings.json`, creating `dataDir` when missing.
    explicit FileSettingsStore(std::filesystem::path dataDir);
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    std::int32_t getInt(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    /// Each change is saved as it is made; this saves again what a failed save
    /// (a full disk, something in the file's way) kept in memory only.
    bool flush() override;

    /// The settings file's path.
    const std::filesystem::path& path() const { return path_; }
    /// False once the store has given up on its file and keeps values in memory only.
    bool persistent() const { return persistent_; }

    static constexpr const char* kFileName = "settings.json";

private:
    using Value = std::variant<std::int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    void load();
    /// The values of a settings file's text, as the next start reads them; nothing, with
    /// `why` set, when that start would set the file aside.
    std::optional<Values> parse(const std::string& text, std::string* why) const;
    void setAside(std::string_view reason);
    void removeStaleTemporaries();
    /// Sets `key`, unless the file would then be one the reader refuses.
    void set(std::string_view key, Value value);
    std::string serialise() const;
    void save();
    void save(const std::string& text);
    void folderNotWritable(int err);

    std::filesystem::path dir_;
    std::filesystem::path path_;
    Values values_;
    bool persistent_ = true;
    bool unsaved_ = false;  // the last save failed: memory holds what the file does not
};

}  // namespace engine
