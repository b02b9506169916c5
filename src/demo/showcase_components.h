// The components of the showcase scene (assets/scenes/showcase.json), which
// shows the drawing layer at work: a loading bar that keeps filling, and a
// button that changes the cake.
#pragma once

#include <vector>

#include "core/component.h"
#include "core/type_registry.h"
#include "runtime/render/image.h"

namespace demo {

/// Fills an image from empty to full over `duration`, waits `pause`, and again.
class ShowcaseFillLoop : public engine::Component {
public:
    engine::ComponentRef<engine::Image> bar;
    float duration = 3;
    float pause = 0.6f;
    void start() override;
    static void bind(engine::Binder<ShowcaseFillLoop>& b);

private:
    void fill();
    int rounds_ = 0;
};

/// The showcase's button target: each Bake() gives the icing the next colour
/// of `colors`, counts on the label and writes a log line.
class ShowcaseBaker : public engine::Component {
public:
    engine::ObjectRef icing;
    engine::ObjectRef label;
    std::vector<engine::Color> colors;
    void Bake();
    static void bind(engine::Binder<ShowcaseBaker>& b);

private:
    int bakes_ = 0;
};

void registerShowcaseTypes();

}  // namespace demo
