#include "ads/feed_parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/excerpt.h"

namespace ads {

namespace {

constexpr std::array<std::string_view, 3> kSeparators{"<key>", "<string>", "<integer>"};
constexpr std::string_view kKeyEnd = "</key>";
constexpr std::string_view kStringEnd = "</string>";
constexpr std::string_view kIntegerEnd = "</integer>";
constexpr std::string_view kDictEnd = "</dict>";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string removeAll(std::string_view s, std::string_view part) {
    std::string out;
    out.reserve(s.size());
    size_t from = 0;
    for (size_t at = s.find(part); at != std::string_view::npos; at = s.find(part, from)) {
        out.append(s.substr(from, at - from));
        from = at + part.size();
    }
    out.append(s.substr(from));
    return out;
}

/// The pieces between separators, empty ones dropped.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        size_t matched = 0;
        if (text[i] == '<')
            for (std::string_view sep : kSeparators)
                if (text.substr(i, sep.size()) == sep) {
                    matched = sep.size();
                    break;
                }
        if (matched == 0) {
            ++i;
            continue;
        }
        if (i > start) pieces.push_back(text.substr(start, i - start));
        i += matched;
        start = i;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

std::string ordinal(size_t n) {
    const size_t tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return fmt::format("{}{}", n, suffix);
}

}  // namespace

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

const std::string* FeedDictionary::find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

const std::string& FeedDictionary::at(std::string_view key) const {
    static const std::string empty;
    const std::string* v = find(key);
    return v ? *v : empty;
}

bool FeedDictionary::add(std::string key, std::string value) {
    if (!index_.emplace(key, entries_.size()).second) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

FeedParse manipulateXMLString(std::string_view xmlFile) {
    // Bytes that hold neither a dict nor a key are no document at all (an error
    // page, a picture, a file sent by mistake): never read as a feed of no keys.
    if (!has(xmlFile, "<dict") && !has(xmlFile, "<key>")) {
        FeedParse out;
        if (trimmed(xmlFile).empty())
            out.error = "it is empty, not a property list";
        else if (has(xmlFile, std::string_view("\0", 1)))
            out.error = fmt::format("its {} bytes are not text, so not a property list", xmlFile.size());
        else
            out.error =
                fmt::format("it holds no <dict> and no <key> element, so it is not a property list (it begins '{}')",
                            engine::excerpt(trimmed(xmlFile)));
        return out;
    }
    std::vector<std::string> keys, values;
    // For the message when keys outnumber values: the first key that no value followed.
    std::optional<size_t> firstKeyWithoutValue;
    bool lastKeyHasValue = true;

    for (std::string_view piece : split(xmlFile)) {
        if (has(piece, kKeyEnd)) {
            if (!lastKeyHasValue && !firstKeyWithoutValue) firstKeyWithoutValue = keys.size() - 1;
            keys.emplace_back(trimmed(removeAll(piece, kKeyEnd)));
            lastKeyHasValue = false;
        }
        std::string_view endTag;
        if (has(piece, kStringEnd))
            endTag = kStringEnd;
        else if (has(piece, kIntegerEnd))
            endTag = kIntegerEnd;
        if (endTag.empty()) continue;
        if (has(piece, kDictEnd)) {
            const size_t close = piece.find("</");
            if (close >= 1) {
                values.emplace_back(trimmed(piece.substr(0, close)));
                lastKeyHasValue = true;
            }
        } else {
            values.emplace_back(trimmed(removeAll(piece, endTag)));
            lastKeyHasValue = true;
        }
    }
    if (!lastKeyHasValue && !firstKeyWithoutValue && !keys.empty()) firstKeyWithoutValue = keys.size() - 1;

    FeedParse out;
    if (keys.size() > values.size()) {
        out.error = fmt::format("{} keys but only {} values", keys.size(), values.size());
        if (firstKeyWithoutValue)
            out.error += fmt::format(
                ": key '{}' (the {}) has no string or integer value after it, so every later key takes the value "
                "of the key after it",
                engine::excerpt(keys[*firstKeyWithoutValue]), ordinal(*firstKeyWithoutValue + 1));
        return out;
    }
    FeedDictionary dict;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!dict.add(keys[i], values[i])) {
            const size_t first = std::find(keys.begin(), keys.end(), keys[i]) - keys.begin();
            out.error = fmt::format("key '{}' appears twice (the {} and the {} key)", engine::excerpt(keys[i]),
                                    ordinal(first + 1), ordinal(i + 1));
            return out;
        }
    }
    out.dictionary = std::move(dict);
    return out;
}

}  // namespace ads
