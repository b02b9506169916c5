/*
 * Adds the camera, sprite, mask, line, canvas and interface components to the one global type
 * registry in a single call; each type is named at compile time, so another needs its own line.
 */
#include "platform/core/type_registry.h"
#include "platform/platform_types.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/line_renderer.h"
#include "platform/render/screen_anchor.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui.h"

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
