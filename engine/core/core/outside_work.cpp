/*
 * Keeps the lock off while completions run: a post appends under the mutex, and runPending() swaps
 * the whole list out before calling into it, so a completion may post again without deadlock and
 * its entry joins the next batch.
 */
#include "core/outside_work.h"

#include <utility>

namespace engine {

void OutsideWork::post(ObjectRef owner, std::function<void()> completion) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    pending_.push_back({true, owner, std::move(completion)});
}

void OutsideWork::post(std::function<void()> completion) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    pending_.push_back({false, {}, std::move(completion)});
}

size_t OutsideWork::runPending() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return 0;
        // The swap also hands pending_ the cleared storage of the last batch.
        running_.swap(pending_);
    }
    size_t ran = 0;
    for (Entry& e : running_) {
        if (e.owned && !e.owner) continue;  // its object died while the work ran
        if (!e.completion) continue;
        e.completion();
        // Entries skipped above, with a dead owner or an empty function, are not counted.
        ++ran;
    }
    running_.clear();
    return ran;
}

size_t OutsideWork::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void OutsideWork::close() {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(pending_);
    }
    // `dropped` goes here, outside the lock: a completion's captures may post.
}

}  // namespace engine
