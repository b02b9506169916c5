/*
 * Hands out lookup keys from one process-wide counter and stores each class's answers in a table
 * grown on demand.
 */
#include "core/component_kinds.h"

#include <atomic>

namespace engine {

uint32_t nextLookupKey() {
    static std::atomic<uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

bool ComponentKinds::learn(uint32_t key, bool yes) const {
    if (key >= answers_.size()) answers_.resize(key + 1, kUnknown);
    answers_[key] = yes ? kYes : kNo;
    return yes;
}

}  // namespace engine
