// Lookups of components by type without a dynamic_cast each time.
//
// Every component class that is looked up (getComponent<T>, forEachComponent<T>,
// ComponentRef<T>) gets a small number, its lookup key. Every registered class
// keeps a table of answers by key: is a component of this class a T (or derived
// from T)? The first question asked of a class answers it with one dynamic_cast;
// later ones are a load and a compare. The answer depends only on the classes,
// so it holds for every component of the class.
//
// Like the rest of the object model, lookups belong to the main thread.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

/// The next unused lookup key (keys start at 0 and stay small).
uint32_t nextLookupKey();

/// The lookup key of component class T.
template <class T>
uint32_t lookupKey() {
    static const uint32_t key = nextLookupKey();
    return key;
}

/// One registered class's answers: which looked-up classes it is.
class ComponentKinds {
public:
    /// Whether `c`, a component of this class, is a T (or derived from T).
    template <class T>
    bool is(const Component& c) const {
        using Plain = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<Plain, Component>) {
            return true;
        } else {
            const uint32_t key = lookupKey<Plain>();
            if (key < answers_.size() && answers_[key] != kUnknown) return answers_[key] == kYes;
            return learn(key, dynamic_cast<const Plain*>(&c) != nullptr);
        }
    }

private:
    enum : uint8_t { kUnknown = 0, kNo = 1, kYes = 2 };
    bool learn(uint32_t key, bool yes) const;
    mutable std::vector<uint8_t> answers_;
};

}  // namespace engine
