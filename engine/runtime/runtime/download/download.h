// Waiting for a download in a timed routine:
//
//   Routine FetchAdsData::portLandCheck(std::string url) {
//       HttpResult r = co_await Download(*this, url);
//       if (!r.ok()) { ... r.error ... }
//   }
//   PictureResult p = co_await DownloadPicture(*this, url);  // decoded off the main thread
//
// The download runs on the HTTP client's worker; its result comes back as an
// outside completion (outside_work.h) held by the component's object, and the
// routine goes on in the next frame's routine step. When the object dies, or
// the routine is stopped, the download is cancelled and nothing more happens.
// Without an HTTP client (Services::http) the download fails at once, saying so.
#pragma once

#include <memory>
#include <string>

#include "core/routine.h"
#include "runtime/render/pixel_picture.h"
#include "runtime/services/http_client.h"

namespace engine {

class Component;

struct PictureResult {
    std::string url;
    PictureRef picture;  ///< set on success, at most the size of the fit asked for
    std::string error;   ///< why not: the download's error, or why the bytes are not a picture
    int fileWidth = 0;   ///< the picture's own size, as its file gives it
    int fileHeight = 0;
    bool ok() const { return picture != nullptr; }
};

namespace detail {
struct DownloadState {
    bool done = false;
    HttpResult result;
    PictureResult picture;
};
}  // namespace detail

class Download {
public:
    /// Starts downloading `url` at once; await the object to get the result.
    Download(Component& owner, std::string url, BodyKind kind = BodyKind::Document);
    ~Download();
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    bool await_ready() const { return state_->done; }
    void await_suspend(Routine::Handle h) const;
    HttpResult await_resume() { return std::move(state_->result); }

protected:
    Download(Component& owner, std::string url, PictureFit fit);
    std::shared_ptr<detail::DownloadState> state_ = std::make_shared<detail::DownloadState>();
    std::shared_ptr<HttpTicket> ticket_;
};

/// A picture download (the 8 MB cap), decoded on the worker thread to fit in
/// `fit` (pixel_picture.h): no larger than it will be shown.
class DownloadPicture : public Download {
public:
    DownloadPicture(Component& owner, std::string url, PictureFit fit = {}) : Download(owner, std::move(url), fit) {}
    PictureResult await_resume() { return std::move(state_->picture); }
};

}  // namespace engine
