/*
 * Sets the body cap for each kind of download and decides which addresses may be fetched, by
 * scheme and by characters.
 */
#include "runtime/services/http_client.h"

#include <algorithm>
#include <cctype>

namespace engine {

size_t bodyCapFor(BodyKind kind) {
    return kind == BodyKind::Picture ? http_limits::kPictureBodyCap : http_limits::kDocumentBodyCap;
}

bool isFetchableUrl(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    return std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

}  // namespace engine
