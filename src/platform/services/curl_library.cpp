#include "platform/services/curl_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <map>
#include <mutex>

namespace engine {

namespace {

struct Loaded {
    CurlLibrary library{};
    std::string error;  // empty when loaded
};

/// Finds `symbol`; the first one missing is named in `missing`.
template <class Fn>
void bind(void* handle, const char* symbol, Fn& fn, std::string& missing) {
    fn = reinterpret_cast<Fn>(dlsym(handle, symbol));
    if (!fn && missing.empty()) missing = symbol;
}

Loaded load(const std::string& name) {
    Loaded out;
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = fmt::format("the download library {} cannot be loaded ({})", name, why ? why : "unknown reason");
        return out;
    }
    CurlLibrary& c = out.library;
    std::string missing;
    bind(handle, "curl_global_init", c.global_init, missing);
    bind(handle, "curl_easy_init", c.easy_init, missing);
    bind(handle, "curl_easy_setopt", c.easy_setopt, missing);
    bind(handle, "curl_easy_getinfo", c.easy_getinfo, missing);
    bind(handle, "curl_easy_strerror", c.easy_strerror, missing);
    bind(handle, "curl_easy_cleanup", c.easy_cleanup, missing);
    bind(handle, "curl_multi_init", c.multi_init, missing);
    bind(handle, "curl_multi_add_handle", c.multi_add_handle, missing);
    bind(handle, "curl_multi_remove_handle", c.multi_remove_handle, missing);
    bind(handle, "curl_multi_perform", c.multi_perform, missing);
    bind(handle, "curl_multi_info_read", c.multi_info_read, missing);
    bind(handle, "curl_multi_poll", c.multi_poll, missing);
    bind(handle, "curl_multi_wakeup", c.multi_wakeup, missing);
    bind(handle, "curl_multi_cleanup", c.multi_cleanup, missing);
    if (!missing.empty()) {
        out.error = fmt::format("the download library {} has no {} (libcurl 7.68 or later is needed)", name, missing);
        dlclose(handle);
        return out;
    }
    if (const CURLcode code = c.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
        out.error = fmt::format("the download library {} cannot start ({})", name, c.easy_strerror(code));
    return out;
}

}  // namespace

const CurlLibrary* loadCurlLibrary(const std::string& name, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, Loaded> loaded;  // never unloaded: libcurl keeps global state
    std::lock_guard lock(mutex);
    auto it = loaded.find(name);
    if (it == loaded.end()) it = loaded.emplace(name, load(name)).first;
    if (!it->second.error.empty()) {
        error = it->second.error;
        return nullptr;
    }
    return &it->second.library;
}

}  // namespace engine
