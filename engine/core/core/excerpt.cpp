#include "core/excerpt.h"

namespace engine {

namespace {

constexpr const char* kCut = "...";

// Appends `text` until `out` holds `limit` bytes; false when it had to stop.
bool append(std::string& out, std::string_view text, std::size_t limit) {
    for (const char c : text) {
        if (out.size() >= limit) return false;
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x20 || u == 0x7f ? '?' : c;
    }
    return true;
}

// Writes `v` into `out` up to `limit` bytes, and no deeper than a few levels.
bool write(const nlohmann::json& v, std::string& out, std::size_t limit, int depth) {
    if (out.size() >= limit) return false;
    switch (v.type()) {
        case nlohmann::json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            return append(out, "\"", limit) && append(out, s, limit) && append(out, "\"", limit);
        }
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object: {
            const bool array = v.is_array();
            if (!append(out, array ? "[" : "{", limit)) return false;
            if (depth >= 4 && !v.empty()) return append(out, kCut, limit) && append(out, array ? "]" : "}", limit);
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first && !append(out, ", ", limit)) return false;
                first = false;
                if (!array && !(append(out, "\"", limit) && append(out, it.key(), limit) && append(out, "\": ", limit)))
                    return false;
                if (!write(it.value(), out, limit, depth + 1)) return false;
            }
            return append(out, array ? "]" : "}", limit);
        }
        default: return append(out, v.dump(), limit);  // a scalar: short
    }
}

// Cuts a finished excerpt that ran over: back to a character boundary, then the mark.
std::string finish(std::string out, bool complete, std::size_t max) {
    if (complete && out.size() <= max) return out;
    std::size_t end = std::min(out.size(), max);
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xc0) == 0x80) --end;
    out.resize(end);
    return out + kCut;
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t max) {
    std::string out;
    const bool complete = append(out, text, max + 1);
    return finish(std::move(out), complete, max);
}

std::string excerpt(const nlohmann::json& value, std::size_t max) {
    std::string out;
    const bool complete = write(value, out, max + 1, 0);
    return finish(std::move(out), complete, max);
}

}  // namespace engine
