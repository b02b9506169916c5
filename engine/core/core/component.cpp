/*
 * Carries out enabling, calls by name, and delayed work for components. Calls go through the
 * component's TypeInfo, while delayed calls and routines are handed to the world's scheduler with
 * this component as their owner.
 */
#include "core/component.h"

#include <exception>

#include "core/world.h"
#include "core/log.h"
#include "core/type_registry.h"

namespace engine {

const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Counted before the early return, so a change on an inactive object also moves the version.
    ++object_->world().enabledVersion_;
    if (removed_ || !object_->activeInHierarchy() || object_->destroyed()) return;
    if (enabled && !enabledCalled_) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // Set before onEnable runs, so that a setEnabled(false) made inside it still gets its
        // onDisable.
        enabledCalled_ = true;
        object_->world().startsMayBeDue();
        onEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

bool Component::hasOperation(std::string_view op) const { return type_->hasOperation(op); }

bool Component::call(std::string_view op, const Arg& arg) {
    // The lookup needs both name and argument kind to fit; hasOperation then tells a wrong
    // argument from an unknown name in the log.
    const OperationInfo* info = type_->findOperation(op, kindOf(arg));
    if (!info) {
        if (type_->hasOperation(op))
            Log::errorf("{}.{} does not take {} (object '{}')", type_->name, op, argKindName(kindOf(arg)),
                        object_->name());
        else
            Log::errorf("{} has no operation '{}' (object '{}')", type_->name, op, object_->name());
        return false;
    }
    info->invoke(type_->self(this), arg);
    return true;
}

void Component::invoke(std::string op, float seconds, Arg arg) {
    object_->world().scheduler().invoke(*this, std::move(op), seconds, std::move(arg));
}

void Component::cancelInvoke(std::string_view op) { object_->world().scheduler().cancelInvoke(*this, op); }

void Component::startRoutine(Routine routine) { object_->world().scheduler().start(*this, std::move(routine)); }

void Component::stopAllRoutines() { object_->world().scheduler().stopRoutines(*this); }

void Component::logError(std::string_view what) const {
    // Both pointers start out null, so an unattached component logs as "Component on '?'".
    Log::errorf("{} on '{}': {}", type_ ? std::string_view(type_->name) : std::string_view("Component"),
                object_ ? std::string_view(object_->name()) : std::string_view("?"), what);
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type; swallowing it here ends the routine without the
        // exception reaching whoever resumed it.
        throw;
    } catch (const std::exception& e) {
        Log::errorf("a timed routine failed: {}", e.what());
    } catch (...) {
        Log::error("a timed routine failed");
    }
}

}  // namespace engine
