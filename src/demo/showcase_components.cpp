#include "demo/showcase_components.h"

#include <fmt/format.h>

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"
#include "runtime/tween/tween_engine.h"

namespace demo {

using engine::Log;

void ShowcaseFillLoop::bind(engine::Binder<ShowcaseFillLoop>& b) {
    b.name("ShowcaseFillLoop");
    b.field("bar", &ShowcaseFillLoop::bar);
    b.field("duration", &ShowcaseFillLoop::duration);
    b.field("pause", &ShowcaseFillLoop::pause);
}

void ShowcaseFillLoop::start() { fill(); }

void ShowcaseFillLoop::fill() {
    engine::Image* img = bar.get();
    if (!img) {
        logError("no bar image to fill");
        return;
    }
    img->fillAmount = 0;
    engine::ComponentRef<ShowcaseFillLoop> self(this);
    engine()
        .tweens()
        .fillTo(*img, 1, duration)
        .ease(engine::Ease::Linear)
        .delay(rounds_ ? pause : 0)
        .onComplete([self] {
            if (ShowcaseFillLoop* me = self.get()) {
                if (++me->rounds_ == 1) Log::info("showcase bar full");
                me->fill();
            }
        });
}

void ShowcaseBaker::bind(engine::Binder<ShowcaseBaker>& b) {
    b.name("ShowcaseBaker");
    b.field("icing", &ShowcaseBaker::icing);
    b.field("label", &ShowcaseBaker::label);
    b.field("colors", &ShowcaseBaker::colors);
    b.op("Bake", &ShowcaseBaker::Bake);
}

void ShowcaseBaker::Bake() {
    ++bakes_;
    Log::infof("Bake button pressed: {}", bakes_);
    if (engine::SceneObject* o = icing.get(); o && !colors.empty())
        if (auto* s = o->getComponent<engine::SpriteRenderer>())
            s->color = colors[static_cast<size_t>(bakes_) % colors.size()];
    if (engine::SceneObject* o = label.get())
        if (auto* t = o->getComponent<engine::Text>())
            t->text = bakes_ == 1 ? std::string("Baked once!") : fmt::format("Baked {} times!", bakes_);
}

void registerShowcaseTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<ShowcaseFillLoop>();
    r.add<ShowcaseBaker>();
}

}  // namespace demo
