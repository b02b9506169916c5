// Downloads over HTTP on a worker thread, so that no frame ever waits on the
// network. The backend's client is libcurl's (backend/curl_http_client.h).
//
// The client only fetches: http and https, nothing else (not even after a
// redirect), with connect and total timeouts, a few redirects at most, and a
// cap on the body after which the download fails. A download that fails hands
// over no body at all: nothing of it can be used by mistake.
//
// Completions run on the worker thread. Game code never calls this directly:
// it awaits a download in a timed routine (services/download.h), which brings
// the result to the main thread through the engine's outside completions.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

/// The limits of every download, by name.
namespace http_limits {
inline constexpr long kConnectTimeoutMs = 8'000;     ///< to open the connection (each hop)
inline constexpr long kTotalTimeoutMs = 30'000;      ///< for the whole download, redirects included
inline constexpr long kMaxRedirects = 3;             ///< more than this fails the download
inline constexpr size_t kDocumentBodyCap = 1 << 20;  ///< 1 MB: a feed document or other text
inline constexpr size_t kPictureBodyCap = 8 << 20;   ///< 8 MB: a picture's file
}  // namespace http_limits

/// What is being fetched; sets the body cap.
enum class BodyKind { Document, Picture };

size_t bodyCapFor(BodyKind kind);

struct HttpResult {
    std::string url;    ///< as asked for
    long status = 0;    ///< the final HTTP status, 0 when no answer came
    std::string body;   ///< empty whenever `error` is set
    std::string error;  ///< empty on success; otherwise one sentence naming the URL and the cause
    bool ok() const { return error.empty(); }
};

/// True for an address the client will fetch: http:// or https:// (either case).
bool isFetchableUrl(const std::string& url);

/// Cancels a download when its owner no longer wants it. The completion of a
/// cancelled download is not run.
class HttpTicket {
public:
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

class HttpClient {
public:
    using Completion = std::function<void(HttpResult)>;  ///< runs on the worker thread

    struct Timeouts {
        long connectMs = http_limits::kConnectTimeoutMs;
        long totalMs = http_limits::kTotalTimeoutMs;
    };

    virtual ~HttpClient() = default;
    /// Starts a GET of `url`. Returns at once; `done` runs once, later, on
    /// another thread (not at all if cancelled or if the client goes away first).
    /// An address that is not http or https fails without touching the network.
    virtual std::shared_ptr<HttpTicket> get(std::string url, BodyKind kind, Completion done) = 0;
};

}  // namespace engine
