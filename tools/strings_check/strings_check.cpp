#include "strings_check.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "core/json_file.h"
#include "backend/ttf_measure.h"
#include "runtime/services/strings.h"

namespace stringscheck {

namespace fs = std::filesystem;

namespace {

/// Every "textKey" in a scene document, wherever it stands.
void keysOf(const nlohmann::json& v, std::set<std::string>& out, std::vector<std::string>& problems,
            const std::string& file) {
    if (v.is_object()) {
        for (const auto& [k, child] : v.items()) {
            if (k == "textKey") {
                if (child.is_string() && !child.get_ref<const std::string&>().empty())
                    out.insert(child.get<std::string>());
                else
                    problems.push_back(fmt::format("{}: a textKey must be a key (a text that is not empty)", file));
            } else {
                keysOf(child, out, problems, file);
            }
        }
    } else if (v.is_array()) {
        for (const auto& child : v) keysOf(child, out, problems, file);
    }
}

/// The code points of valid UTF-8 (the JSON reader refuses any other).
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

}  // namespace

std::vector<std::string> checkStrings(const std::string& assetsDir, const std::string& fontFile) {
    std::vector<std::string> problems;
    const fs::path stringsDir = fs::path(assetsDir) / "strings";

    // The tables: exactly one per language we speak.
    std::map<std::string, engine::StringTable> tables;
    for (const std::string& language : engine::supportedLanguages()) {
        const std::string file = engine::StringTable::fileOf(assetsDir, language);
        if (!fs::exists(file)) {
            problems.push_back(fmt::format("{}: no table for the language '{}'", file, language));
            continue;
        }
        std::string error;
        if (auto t = engine::StringTable::load(file, language, error))
            tables.emplace(language, std::move(*t));
        else
            problems.push_back(error);
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(stringsDir, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".json") continue;
        const auto& all = engine::supportedLanguages();
        if (std::find(all.begin(), all.end(), p.stem().string()) == all.end())
            problems.push_back(
                fmt::format("{}: '{}' is not a language the game speaks (add it to "
                            "engine::supportedLanguages(), or remove the file)",
                            p.string(), p.stem().string()));
    }
    const auto en = tables.find(engine::kFallbackLanguage);
    if (en == tables.end()) return problems;  // nothing to hold the others to

    // The same keys in every language.
    for (const auto& [language, table] : tables) {
        if (language == en->first) continue;
        for (const auto& [key, text] : en->second.texts())
            if (!table.find(key))
                problems.push_back(fmt::format("{}: lacks the key '{}' (English: \"{}\")", language, key, text));
        for (const auto& [key, text] : table.texts())
            if (!en->second.find(key))
                problems.push_back(fmt::format("{}: has the key '{}', which English lacks", language, key));
    }

    // The keys the scenes name, and those the code asks for by name.
    std::set<std::string> used;
    std::map<std::string, std::string> firstUser;  // key -> the file that names it first
    const fs::path scenes = fs::path(assetsDir) / "scenes";
    std::vector<fs::path> sceneFiles;
    for (const auto& entry : fs::recursive_directory_iterator(scenes, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") sceneFiles.push_back(entry.path());
    std::sort(sceneFiles.begin(), sceneFiles.end());
    for (const fs::path& file : sceneFiles) {
        const std::string name = fs::relative(file, assetsDir, ec).string();
        try {
            std::set<std::string> keys;
            keysOf(engine::readJsonFile(file.string()), keys, problems, name);
            for (const std::string& k : keys) {
                used.insert(k);
                firstUser.emplace(k, name);
            }
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    // Clips that change a text's words change its key (the words would be one language's).
    std::vector<fs::path> clipFiles;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(assetsDir) / "clips", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") clipFiles.push_back(entry.path());
    std::sort(clipFiles.begin(), clipFiles.end());
    for (const fs::path& file : clipFiles) {
        const std::string name = fs::relative(file, assetsDir, ec).string();
        try {
            const nlohmann::json clip = engine::readJsonFile(file.string());
            if (!clip.is_object() || !clip.contains("curves") || !clip["curves"].is_array()) continue;
            for (const auto& curve : clip["curves"]) {
                const std::string property = curve.is_object() ? curve.value("property", "") : "";
                if (property == "Text.text")
                    problems.push_back(
                        fmt::format("{}: changes Text.text, words of one language; change Text.textKey", name));
                if (property != "Text.textKey" || !curve.contains("keys") || !curve["keys"].is_array()) continue;
                for (const auto& key : curve["keys"])
                    if (key.is_array() && key.size() == 2 && key[1].is_string()) {
                        used.insert(key[1].get<std::string>());
                        firstUser.emplace(key[1].get<std::string>(), name);
                    }
            }
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
    }
    if (std::ifstream in(stringsDir / "keys_in_code.txt"); in) {
        std::string line;
        while (std::getline(in, line)) {
            line.erase(std::find(line.begin(), line.end(), '#'), line.end());
            line.erase(0, line.find_first_not_of(" \t\r"));
            line.erase(line.find_last_not_of(" \t\r") + 1);
            if (line.empty()) continue;
            used.insert(line);
            firstUser.emplace(line, "strings/keys_in_code.txt");
        }
    }
    for (const std::string& key : used)
        if (!en->second.find(key))
            problems.push_back(fmt::format("{}: names the key '{}', which the tables lack", firstUser[key], key));
    for (const auto& [key, text] : en->second.texts())
        if (!used.count(key))
            problems.push_back(
                fmt::format("every language: the key '{}' (\"{}\") is named by no scene or clip and not "
                            "listed in strings/keys_in_code.txt",
                            key, text));

    // Every letter in the font.
    engine::sdl::TtfMeasure font(fontFile);
    if (!font.ok()) {
        problems.push_back(font.error());
        return problems;
    }
    for (const auto& [language, table] : tables)
        for (const auto& [key, text] : table.texts()) {
            std::set<char32_t> missing;
            for (char32_t cp : codePoints(text))
                if (cp != '\n' && !font.hasGlyph(cp)) missing.insert(cp);
            for (char32_t cp : missing)
                problems.push_back(fmt::format("{}: '{}' has the letter U+{:04X} '{}', which the font {} cannot draw",
                                               language, key, static_cast<uint32_t>(cp), utf8(cp),
                                               fs::path(fontFile).filename().string()));
        }
    return problems;
}

}  // namespace stringscheck
