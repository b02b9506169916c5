// The words the game shows, in the player's language: one table per language
// in assets/strings/<language>.json (a JSON object of key -> text, UTF-8), and
// the choice of language from the device's preferred locales.
//
// A Text in scene data names a key (`textKey`) instead of holding its words;
// it shows the text of that key in the table in use (ui.h). The tables are
// checked when the game is built (tools/strings_check): every language has
// every key of English, every key is used, every letter is in the font.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The languages the game speaks, English first (the fallback): the names of
/// their tables and of the --lang flag's values.
inline const std::vector<std::string>& supportedLanguages() {
    static const std::vector<std::string> all{"en", "es", "fr", "de", "pt-BR", "ru"};
    return all;
}
constexpr const char* kFallbackLanguage = "en";

/// One of the device's preferred locales: a language code ("de") and, when it
/// says one, a country ("AT").
struct Locale {
    std::string language;
    std::string country;
};

/// The language to speak to a device whose preferred locales are these, most
/// preferred first: the first whose language we speak (Portuguese of any
/// country is our Brazilian Portuguese), else English. Case does not matter.
std::string chooseLanguage(const std::vector<Locale>& preferred);

/// One language's table.
class StringTable {
public:
    using Texts = std::map<std::string, std::string, std::less<>>;
    StringTable() = default;
    StringTable(std::string language, Texts texts) : language_(std::move(language)), texts_(std::move(texts)) {}

    /// Reads a table file: one JSON object whose keys are non-empty and whose
    /// values are non-empty texts. On failure returns nothing and sets `error`
    /// to what was wrong and where (the file, the key).
    static std::optional<StringTable> load(const std::string& path, const std::string& language, std::string& error);
    /// The file of a language's table under an assets folder.
    static std::string fileOf(const std::string& assetsDir, const std::string& language);

    const std::string& language() const { return language_; }
    const Texts& texts() const { return texts_; }
    const std::string* find(std::string_view key) const;

private:
    std::string language_;
    Texts texts_;
};

/// What texts read: the chosen language's table, with the English one behind
/// it for a key the chosen one lacks (the build's check keeps that from
/// happening; a damaged install still shows words).
class Strings {
public:
    explicit Strings(StringTable chosen, std::optional<StringTable> fallback = std::nullopt)
        : chosen_(std::move(chosen)), fallback_(std::move(fallback)) {}

    /// Reads the language's table and, for another language, the English one
    /// behind it, from the assets folder. A language whose table cannot be read
    /// is logged and English spoken instead; nothing when English cannot be
    /// read either (`error` says why).
    static std::optional<Strings> load(const std::string& assetsDir, const std::string& language, std::string& error);

    const std::string& language() const { return chosen_.language(); }
    /// The text of the key; from English when the chosen language lacks it, else
    /// the key itself. Either is logged, once for each key.
    const std::string& text(std::string_view key) const;

private:
    StringTable chosen_;
    std::optional<StringTable> fallback_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
