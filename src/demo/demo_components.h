// The components of the demo scene (assets/scenes/demo.json): a small kitchen
// that shows the engine at work without any game rules. Each one writes what it
// does to the log, so a headless run reads as a story.
#pragma once

#include <map>

#include "core/binding.h"
#include "core/component.h"
#include "core/routine.h"
#include "core/type_registry.h"

namespace demo {

/// Slides its object to a local x when the scene starts.
class DemoSlideIn : public engine::Component {
public:
    float targetX = 0;
    float duration = 1;
    float delay = 0;
    void start() override;
    static void bind(engine::Binder<DemoSlideIn>& b);
};

/// Calls an operation of its own by name after a delay; when it rings it makes
/// the wired call, if any.
class DemoTimer : public engine::Component {
public:
    std::string operation = "Ring";
    float seconds = 1;
    engine::Binding then;
    void start() override;
    void Ring();
    static void bind(engine::Binder<DemoTimer>& b);

private:
    double setAt_ = 0;
};

/// After a wait, sends a message with an int to a target, then one that no
/// component receives.
class DemoBroadcaster : public engine::Component {
public:
    engine::ObjectRef target;
    std::string message = "Score";
    int value = 1;
    float wait = 1;
    std::string strayMessage;
    void start() override;
    static void bind(engine::Binder<DemoBroadcaster>& b);

private:
    engine::Routine broadcast();
};

/// Two different components that both answer Score(int).
class DemoScoreKeeper : public engine::Component {
public:
    int total = 0;
    void Score(int points);
    static void bind(engine::Binder<DemoScoreKeeper>& b);
};
class DemoScoreEcho : public engine::Component {
public:
    void Score(int points);
    static void bind(engine::Binder<DemoScoreEcho>& b);
};

/// Logs every new trigger contact of its object, numbered per other object.
class DemoContactLogger : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
    static void bind(engine::Binder<DemoContactLogger>& b);

private:
    std::map<std::string, int> contactsWith_;  // by the other object's name
};

/// Follows the pointer while pressed; stays where it is dropped.
class DemoDrag : public engine::Component {
public:
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    static void bind(engine::Binder<DemoDrag>& b);

private:
    engine::Vec3 offset_{};
};

void registerDemoTypes();

}  // namespace demo
