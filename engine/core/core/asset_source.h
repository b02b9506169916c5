// The one place the game's assets are opened: scenes, clips, tables, strings,
// atlas pages and their manifest, PNG sprites, the font, sounds and music.
// Each is read through SDL_RWops, which is all an Android package offers (its
// assets are no files); on a desktop they are files of the assets folder.
//
//   AssetSource    opens an asset by its file (Services::assetsDir joined with
//                  the asset path, or a test's fixture named absolutely).
//   FolderAssets   SDL_RWFromFile; a FIFO or device in place of a file is
//                  refused, never opened (SDL would wait on it for ever).
//   MemoryAssets   bytes held in memory for the files under one folder, read
//                  through SDL_RWFromConstMem.
//   openAsset / readAsset   through the installed source, with a size limit.
//
// Settings, data-folder files, play scripts and the command line's output files
// are not assets: they stay with data_file.h and output_file.h.
#pragma once

#include <SDL_rwops.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// Asset files a build can hold: the built folder's largest is a few MB.
constexpr std::size_t kAssetFileLimit = 32u << 20;

class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// `file` opened for reading, or null with `error` saying what was wrong
    /// (without the file's name) and `missing` set when there is no such asset.
    virtual SDL_RWops* open(const std::string& file, std::string& error, bool& missing) const = 0;
};

class FolderAssets final : public AssetSource {
public:
    SDL_RWops* open(const std::string& file, std::string& error, bool& missing) const override;
};

class MemoryAssets final : public AssetSource {
public:
    /// Holds the assets of the folder `root`, which need not exist.
    explicit MemoryAssets(const std::string& root);
    /// `relative` (a path inside the folder) holds `bytes`.
    void add(const std::string& relative, std::string bytes);
    std::size_t size() const { return files_.size(); }
    /// The RWops it hands out read its own bytes: it must outlive each of them.
    SDL_RWops* open(const std::string& file, std::string& error, bool& missing) const override;

private:
    std::string root_;
    std::map<std::string, std::string, std::less<>> files_;
};

/// The source every asset read goes through: the files unless another is installed.
std::shared_ptr<const AssetSource> assetSource();
/// Installs `source` (null: the files again) and returns the one it replaces.
std::shared_ptr<const AssetSource> setAssetSource(std::shared_ptr<const AssetSource> source);

/// `file` opened through the installed source; null with `error` set (without
/// the file's name) when it cannot be, or holds more than `maxBytes`.
SDL_RWops* openAsset(const std::string& file, std::size_t maxBytes, std::string& error, bool* missing = nullptr);
/// The whole of `file`, at most `maxBytes`; nothing with `error` set (without the file's name).
std::optional<std::string> readAsset(const std::string& file, std::size_t maxBytes, std::string& error,
                                     bool* missing = nullptr);

}  // namespace engine
