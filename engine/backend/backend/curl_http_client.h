// The HTTP client of the desktop and the phone: libcurl's multi interface on a
// worker thread of its own (runtime/services/http_client.h says what any client does).
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "runtime/services/http_client.h"

namespace engine {

/// Where Android keeps the certificates it trusts, newest place first: the
/// updatable store of Android 14 and later, then the system image's. There is no
/// CA file where libcurl looks on a desktop (/etc/ssl), so the client names one
/// of these (CURLOPT_CAPATH) on Android; the peer is always verified.
inline constexpr std::initializer_list<const char*> kAndroidCaFolders = {"/apex/com.android.conscrypt/cacerts",
                                                                         "/system/etc/security/cacerts"};

/// The first of `folders` that is a folder holding at least one regular file,
/// or nothing when none is.
std::optional<std::string> firstCaFolder(std::initializer_list<const char*> folders);

/// The libcurl client: one worker thread for every download, started with the
/// first; when libcurl cannot start, each download fails saying so.
std::shared_ptr<HttpClient> makeCurlHttpClient(HttpClient::Timeouts timeouts = {});

}  // namespace engine
