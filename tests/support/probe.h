// A component that records the moments it receives, and answers a few
// operations by name, for tests of the engine's object model.
#pragma once

#include <string>
#include <vector>

#include "core/component.h"
#include "core/type_registry.h"

namespace testsupport {

class Probe : public engine::Component {
public:
    std::vector<std::string> moments;
    int lastInt = 0;
    std::string label;

    void awake() override { moments.push_back("awake"); }
    void onEnable() override { moments.push_back("enable"); }
    void onDisable() override { moments.push_back("disable"); }
    void start() override { moments.push_back("start"); }
    void update() override { moments.push_back("update"); }
    void onPointerDown() override { moments.push_back("down"); }
    void onPointerDrag() override { moments.push_back("drag"); }
    void onPointerUp() override { moments.push_back("up"); }
    void onDestroy() override { moments.push_back("destroy"); }

    void Poke() { moments.push_back("Poke"); }
    void Count(int n) {
        lastInt = n;
        moments.push_back("Count " + std::to_string(n));
    }

    int countOf(const std::string& m) const {
        int n = 0;
        for (const auto& x : moments) n += x == m;
        return n;
    }

    static void bind(engine::Binder<Probe>& b) {
        b.name("Probe");
        b.field("label", &Probe::label);
        b.op("Poke", &Probe::Poke);
        b.op("Count", &Probe::Count);
    }
};

/// A second type that also answers Count(int), to show messages reach every receiver.
class CountEcho : public engine::Component {
public:
    int received = -1;
    void Count(int n) { received = n; }
    static void bind(engine::Binder<CountEcho>& b) {
        b.name("CountEcho");
        b.op("Count", &CountEcho::Count);
    }
};

inline void registerProbes() {
    engine::TypeRegistry::global().add<Probe>();
    engine::TypeRegistry::global().add<CountEcho>();
}

}  // namespace testsupport
