// The HTTP client of the desktop and the phone: libcurl's multi interface on a
// worker thread of its own (runtime/services/http_client.h says what any client does).
#pragma once

#include <memory>

#include "runtime/services/http_client.h"

namespace engine {

/// The libcurl client: one worker thread for every download, started with the
/// first; when libcurl cannot start, each download fails saying so.
std::shared_ptr<HttpClient> makeCurlHttpClient(HttpClient::Timeouts timeouts = {});

}  // namespace engine
