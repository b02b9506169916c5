// libcurl, loaded when the first download starts rather than linked: its TLS
// and other libraries (about 5 MB resident, their start-up code and
// relocations) stay out of every run that fetches nothing.
#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

/// The few libcurl functions the HTTP client calls.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    void (*easy_cleanup)(CURL* easy);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMcode (*multi_cleanup)(CURLM* multi);
};

/// The soname the game loads.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

/// Loads `name` (once per name; the library stays for the rest of the run) and
/// runs curl_global_init. Null when it cannot be loaded or lacks a function:
/// `error` then says which library and why, in a sentence.
const CurlLibrary* loadCurlLibrary(const std::string& name, std::string& error);

}  // namespace engine
