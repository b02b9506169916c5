/*
 * Starts an HTTP request for a routine and lets the routine wait for its outcome. The request's
 * callback posts a completion to the engine's outside work, which fills the shared state and sets
 * done; the waiting routine polls that flag. The state is shared because the callback may outlive
 * the Download.
 */
#include "runtime/download/download.h"

#include "core/component.h"
#include "runtime/engine.h"

namespace engine {

Download::Download(Component& owner, std::string url, BodyKind kind) {
    const std::shared_ptr<HttpClient> http = owner.engine().services().http;
    if (!http) {
        // Already done, so await_ready() lets the routine go straight on to the error without
        // suspending.
        state_->done = true;
        state_->result.url = url;
        state_->result.error = url + " could not be downloaded: no HTTP client is installed";
        return;
    }
    std::shared_ptr<OutsideWork> outside = owner.engine().outsideWorkShared();
    ticket_ = http->get(std::move(url), kind,
                        [outside, owner = ObjectRef(&owner.object()), state = state_](HttpResult r) mutable {
                            // The callback does not touch the state itself: the write waits until
                            // the engine runs its outside completions, in the frame where routines
                            // also read it.
                            outside->post(owner, [state, r = std::move(r)]() mutable {
                                state->result = std::move(r);
                                state->done = true;
                            });
                        });
}

Download::Download(Component& owner, std::string url, PictureFit fit) {
    const std::shared_ptr<HttpClient> http = owner.engine().services().http;
    if (!http) {
        state_->done = true;
        state_->picture.url = url;
        state_->picture.error = url + " could not be downloaded: no HTTP client is installed";
        return;
    }
    std::shared_ptr<const PictureDecoder> decoder = owner.engine().services().pictures;
    // Checked before the request, so nothing is fetched that could not be decoded.
    if (!decoder) {
        state_->done = true;
        state_->picture.url = url;
        state_->picture.error = url + " could not be made a picture: no picture decoder is installed";
        return;
    }
    std::shared_ptr<OutsideWork> outside = owner.engine().outsideWorkShared();
    // The callback shares ownership of the decoder and the outside work, so both last as long as
    // it does.
    ticket_ = http->get(std::move(url), BodyKind::Picture,
                        [outside, owner = ObjectRef(&owner.object()), state = state_, fit,
                         decoder = std::move(decoder)](HttpResult r) mutable {
                            // Decoding happens here, on the worker, so that no frame waits for it.
                            PictureResult p;
                            p.url = r.url;
                            if (!r.ok()) {
                                p.error = std::move(r.error);
                            } else {
                                PictureDecode d = decoder->decode(r.body, fit);
                                // Copied before the picture is checked, so a failed decode still
                                // passes on the size the decoder reported.
                                p.fileWidth = d.fileWidth;
                                p.fileHeight = d.fileHeight;
                                if (d.picture)
                                    p.picture = std::move(d.picture);
                                else
                                    p.error = r.url + " is not a usable picture: " + d.error;
                            }
                            outside->post(owner, [state, p = std::move(p)]() mutable {
                                state->picture = std::move(p);
                                state->done = true;
                            });
                        });
}

// ticket_ is null when the constructor failed early, and a finished download needs no cancelling.
Download::~Download() {
    // The routine is done with it, or went away with its object: a download
    // still running is of no use to anyone.
    if (ticket_ && !state_->done) ticket_->cancel();
}

void Download::await_suspend(Routine::Handle h) const {
    h.promise().waitSeconds = 0;
    // Captures the state rather than this, so the condition does not depend on the Download's
    // address.
    h.promise().waitCondition = [state = state_] { return state->done; };
}

}  // namespace engine
