/*
 * Downloads http and https addresses with libcurl on one worker thread and hands each result to a
 * completion called on that thread. A request is queued under a mutex as a Transfer; the worker
 * takes it, gives it an easy handle, drives it with the others and ends it in finish(). Refused
 * addresses and a libcurl that did not start go through the same queue, so those errors also
 * arrive by completion. A cancelled ticket, or the end of the client, drops a download without
 * one.
 */
#include "backend/curl_http_client.h"

#include <SDL.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "core/log.h"

namespace engine {

std::optional<std::string> firstCaFolder(std::initializer_list<const char*> folders) {
    namespace fs = std::filesystem;
    // The error_code overloads keep a missing or unreadable folder from throwing: the iterator
    // then equals end and the next folder is tried. A folder holding only subfolders is passed
    // over too.
    for (const char* folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) return std::string(folder);
    }
    return std::nullopt;
}

namespace {

// Whole mebibytes are shown as MB, anything else in bytes: 3145728 gives "3 MB", 1500000 gives
// "1500000 bytes".
std::string describeCap(size_t bytes) {
    if (bytes % (1 << 20) == 0) return fmt::format("{} MB", bytes >> 20);
    return fmt::format("{} bytes", bytes);
}

// One download from queue to completion. libcurl keeps raw pointers to this object and its
// errorBuffer, so it lives behind a unique_ptr and its address holds while the vectors move it.
// Nothing here frees `easy` on destruction: release() has to run first.
struct Transfer {
    std::string url;
    BodyKind kind = BodyKind::Document;
    size_t cap = 0;
    std::string body;
    bool capExceeded = false;
    std::string rejected;  // set when the address is refused before any network use
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
    std::shared_ptr<HttpTicket> ticket;
    HttpClient::Completion done;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The cap counts the bytes received, so it also holds when no size was declared. With a cap of
    // 100 and 90 bytes held, a chunk of 10 fits, while one of 20 is dropped whole and ends the
    // transfer.
    if (t->body.size() + n > t->cap) {
        t->capExceeded = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(Timeouts timeouts) : timeouts_(timeouts) {}

    ~CurlHttpClient() override {
        // No worker means get() was never called, so there is no multi handle to free either.
        if (!worker_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        worker_.join();
        // Only after the join, since the worker uses the handle until run() returns.
        if (multi_) curl_multi_cleanup(multi_);
    }

    std::shared_ptr<HttpTicket> get(std::string url, BodyKind kind, Completion done) override {
        auto t = std::make_unique<Transfer>();
        t->url = std::move(url);
        t->kind = kind;
        t->cap = bodyCapFor(kind);
        t->ticket = std::make_shared<HttpTicket>();
        t->done = std::move(done);
        if (!isFetchableUrl(t->url))
            t->rejected = fmt::format("'{}' is not fetched: only http and https addresses are", t->url);
        // Copied before the Transfer is moved away: once queued, the worker may finish and destroy
        // it before get() returns.
        auto ticket = t->ticket;
        // Has to come before wake(), which reads multi_ to choose how to wake the worker.
        start();
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(t));
        }
        wake();
        return ticket;
    }

private:
    /// libcurl and the worker thread start with the first download, in the frame
    /// that asks (curl_global_init on the main thread, before any other thread
    /// can call libcurl). When libcurl cannot start, every download fails, saying
    /// so, on the worker thread as usual.
    void start() {
        std::call_once(started_, [this] {
            // Static, so several clients in one process share a single global initialisation and
            // its result.
            static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
            if (initialised != CURLE_OK)
                libraryError_ = fmt::format("libcurl cannot start ({})", curl_easy_strerror(initialised));
            else if (!(multi_ = curl_multi_init()))
                libraryError_ = "libcurl cannot start a transfer";
#ifdef __ANDROID__
            // Without a CA store every https download fails verification, which
            // stays on; the message says why before the first one does.
            if (auto folder = firstCaFolder(kAndroidCaFolders))
                caFolder_ = *folder;
            else
                Log::warningf("no CA certificates in {}: https downloads will fail",
                              fmt::join(kAndroidCaFolders, " or "));
#endif
            worker_ = std::thread([this] {
                run();
                // Completions run here (pictures are decoded here). SDL keeps an
                // error text per thread that it frees only for threads it made:
                // this thread's goes with it.
                SDL_TLSCleanup();
            });
        });
    }

    void wake() {
        if (multi_) {
            // A wakeup sent while the worker is not polling is not lost: its next curl_multi_poll
            // returns at once.
            curl_multi_wakeup(multi_);
        } else {
            std::lock_guard lock(mutex_);
            arrivedOrStopping_.notify_all();
        }
    }

    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            {
                std::unique_lock lock(mutex_);
                // Only a client without libcurl sleeps here; otherwise the waiting is done in
                // curl_multi_poll at the end of the loop.
                if (!multi_) arrivedOrStopping_.wait(lock, [&] { return stopping_ || !incoming_.empty(); });
                if (stopping_) break;
                // Taking the whole queue keeps the lock short. Completions run with the mutex
                // released, so one may call get() again.
                arrived.swap(incoming_);
            }
            for (auto& t : arrived) {
                if (t->rejected.empty() && !multi_)
                    t->rejected = fmt::format("{} could not be downloaded: {}", t->url, libraryError_);
                if (!t->rejected.empty()) {
                    finish(*t, CURLE_OK);
                    continue;
                }
                t->easy = curl_easy_init();
                configure(*t);
                curl_multi_add_handle(multi_, t->easy);
                active.push_back(std::move(t));
            }
            // Cancelled downloads stop here, quietly.
            std::erase_if(active, [this](std::unique_ptr<Transfer>& t) {
                if (!t->ticket->cancelled()) return false;
                // Released by hand, because erasing the Transfer alone would leave its easy handle
                // attached to multi_.
                release(*t);
                return true;
            });

            if (!multi_) continue;
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const std::unique_ptr<Transfer>& t) { return t->easy == msg->easy_handle; });
                if (it == active.end()) continue;
                std::unique_ptr<Transfer> t = std::move(*it);
                active.erase(it);
                // Read before finish(), because the message is no longer valid once the handle is
                // removed from multi_.
                const CURLcode code = msg->data.result;
                finish(*t, code);
            }
            // Returns early on socket activity or a wakeup; otherwise the 100 ms limit bounds how
            // long a cancelled ticket goes unnoticed.
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        for (auto& t : active) release(*t);  // the client is going: no completions
    }

    void configure(Transfer& t) {
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // isFetchableUrl() saw only the first address; this holds redirects to the same two
        // schemes.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, http_limits::kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
        // Keeps libcurl from using signals for timeouts, which do not suit a process with several
        // threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Sprinkle/1.0");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        // A declared size over the cap fails before the body is read.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef __ANDROID__
        if (!caFolder_.empty()) curl_easy_setopt(e, CURLOPT_CAPATH, caFolder_.c_str());
#endif
    }

    void release(Transfer& t) {
        if (!t.easy) return;
        // A handle must leave multi_ before it is cleaned up. Clearing the pointer afterwards
        // makes a second release() harmless.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    // `code` counts only for a transfer that ran; a rejected one has no easy handle and reports
    // its own text.
    void finish(Transfer& t, CURLcode code) {
        HttpResult r;
        r.url = t.url;
        if (!t.rejected.empty()) {
            r.error = t.rejected;
        } else {
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
            const std::string kind = t.kind == BodyKind::Picture ? "picture" : "document";
            // Tested before the general failure, since an abort by writeBody() reaches here as a
            // mere write error.
            if (t.capExceeded || code == CURLE_FILESIZE_EXCEEDED) {
                r.error = fmt::format("{} is larger than the {} limit for a {}", t.url, describeCap(t.cap), kind);
            } else if (code != CURLE_OK) {
                const std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
                r.error = fmt::format("{} could not be downloaded: {}", t.url, detail);
            } else if (r.status < 200 || r.status > 299) {
                r.error = fmt::format("{} answered HTTP {}", t.url, r.status);
            } else {
                r.body = std::move(t.body);
            }
            release(t);
        }
        // The ticket is asked again, as it may have been cancelled since the sweep in run().
        if (!t.ticket->cancelled() && t.done) t.done(std::move(r));
    }

    Timeouts timeouts_;
    std::string libraryError_;  // why multi_ is null
#ifdef __ANDROID__
    std::string caFolder_;  // the system's CA store (kAndroidCaFolders), set once libcurl starts
#endif
    CURLM* multi_ = nullptr;
    std::condition_variable arrivedOrStopping_;  // wakes the worker when there is no library
    std::once_flag started_;
    // Guards stopping_ and incoming_. multi_, libraryError_ and caFolder_ are set before the
    // worker starts and not changed while it runs, so it reads them without the lock.
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::thread worker_;
};

}  // namespace

std::shared_ptr<HttpClient> makeCurlHttpClient(HttpClient::Timeouts timeouts) {
    return std::make_shared<CurlHttpClient>(timeouts);
}

}  // namespace engine
