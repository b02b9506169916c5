// Generation-checked handles. Anything that refers to an object later (tweens,
// delayed calls, routines, download completions, scene references) holds one of
// these instead of a raw pointer: once the object dies its slot's generation
// moves on and the handle resolves to nullptr.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    explicit operator bool() const { return generation != 0; }
    bool operator==(const Handle&) const = default;
};

/// Owns values of T in slots; hands out handles that go stale when the value is freed.
template <class T>
class SlotTable {
public:
    Handle insert(std::unique_ptr<T> value) {
        uint32_t index;
        if (!freeList_.empty()) {
            index = freeList_.back();
            freeList_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        if (++s.generation == 0) s.generation = 1;
        return {index, s.generation};
    }
    T* get(Handle h) const {
        if (!h || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.value.get() : nullptr;
    }
    void erase(Handle h) {
        if (!get(h)) return;
        Slot& s = slots_[h.index];
        s.value.reset();
        if (++s.generation == 0) s.generation = 1;
        freeList_.push_back(h.index);
    }
    size_t liveCount() const { return slots_.size() - freeList_.size(); }

private:
    struct Slot {
        std::unique_ptr<T> value;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeList_;
};

}  // namespace engine
