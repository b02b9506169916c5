/*
 * Enters the camera, sprite, mask, line and interface component types in the one global
 * TypeRegistry. A new render component needs its own add call here to be registered along with the
 * others.
 */
#include "core/type_registry.h"
#include "runtime/platform_types.h"
#include "runtime/render/camera.h"
#include "runtime/render/image.h"
#include "runtime/render/line_renderer.h"
#include "runtime/render/screen_anchor.h"
#include "runtime/render/sprite_renderer.h"
#include "runtime/render/ui.h"

namespace engine {

void registerRenderTypes() {
    auto& r = TypeRegistry::global();
    r.add<Camera>();
    r.add<Image>();
    r.add<SpriteRenderer>();
    r.add<SpriteMask>();
    r.add<LineRenderer>();
    r.add<Canvas>();
    r.add<CanvasScaler>();
    r.add<ScreenAnchor>();
    r.add<Text>();
    r.add<Button>();
}

}  // namespace engine
