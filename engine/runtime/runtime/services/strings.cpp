/*
 * Picks the game's language from the device's locales, reads that language's table from disk and
 * answers lookups by key. Data flows one way: a file becomes a StringTable only after every entry
 * has passed its checks, and Strings then owns one or two such tables. Lookups try the chosen
 * table, then the fallback, then give the key back, and a set of keys already reported is the one
 * thing they change.
 */
#include "runtime/services/strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/excerpt.h"
#include "core/field_codec.h"
#include "core/json_file.h"
#include "core/log.h"

namespace engine {

namespace {
// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a non-ASCII byte can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

// The order of the device's list decides, not the order of ours: "it", "DE", "fr" gives "de". The
// country is not read. Only the device's code is lowered, so "pt-BR" could not match in the inner
// loop and Portuguese needs its own line.
std::string chooseLanguage(const std::vector<Locale>& preferred) {
    for (const Locale& l : preferred) {
        const std::string language = lower(l.language);
        if (language == "pt") return "pt-BR";
        for (const std::string& ours : supportedLanguages())
            if (ours == language) return ours;
    }
    return kFallbackLanguage;
}

std::string StringTable::fileOf(const std::string& assetsDir, const std::string& language) {
    return (std::filesystem::path(assetsDir) / "strings" / (language + ".json")).string();
}

// One bad entry refuses the whole table, so a table that loads holds no empty key or text.
std::optional<StringTable> StringTable::load(const std::string& path, const std::string& language, std::string& error) {
    nlohmann::json doc;
    try {
        doc = readJsonFile(path);
    } catch (const SceneError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = fmt::format("{}: must hold one object of key -> text", path);
        return std::nullopt;
    }
    Texts texts;
    for (const auto& [key, value] : doc.items()) {
        if (key.empty()) {
            error = fmt::format("{}: a key is empty", path);
            return std::nullopt;
        }
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            error = fmt::format("{}: '{}' must be a text that is not empty", path, excerpt(key));
            return std::nullopt;
        }
        texts.emplace(key, value.get<std::string>());
    }
    return StringTable(language, std::move(texts));
}

const std::string* StringTable::find(std::string_view key) const {
    const auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

std::optional<Strings> Strings::load(const std::string& assetsDir, const std::string& language, std::string& error) {
    std::string englishError;
    // English is read whichever language is asked for, and its failure goes to a separate string,
    // because it is fatal only when no other table loaded.
    std::optional<StringTable> english =
        StringTable::load(StringTable::fileOf(assetsDir, kFallbackLanguage), kFallbackLanguage, englishError);
    if (language == kFallbackLanguage) {
        if (!english) {
            error = englishError;
            return std::nullopt;
        }
        return Strings(std::move(*english));
    }
    std::string chosenError;
    std::optional<StringTable> chosen =
        StringTable::load(StringTable::fileOf(assetsDir, language), language, chosenError);
    if (!chosen) {
        if (!english) {
            error = fmt::format("{}; and English, behind it: {}", chosenError, englishError);
            return std::nullopt;
        }
        Log::errorf("strings: {}; speaking English instead", chosenError);
        return Strings(std::move(*english));
    }
    if (!english) Log::errorf("strings: {}; a key the '{}' table lacks will show as itself", englishError, language);
    return Strings(std::move(*chosen), std::move(english));
}

// The result refers into a table or into `reported_`, whose nodes do not move when keys are added.
// That is why a missing key is returned from the set rather than from the caller's view, which may
// not outlive the call.
const std::string& Strings::text(std::string_view key) const {
    if (const std::string* t = chosen_.find(key)) return *t;
    const std::string* english = fallback_ ? fallback_->find(key) : nullptr;
    auto [it, fresh] = reported_.emplace(key);
    if (fresh) {
        if (english)
            Log::errorf("strings: '{}' has no text for '{}'; showing the English", language(), excerpt(*it));
        else
            Log::errorf("strings: no language has a text for '{}'; showing the key", excerpt(*it));
    }
    return english ? *english : *it;
}

}  // namespace engine
