#include "platform/core/type_registry.h"
#include "platform/platform_types.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"

namespace engine {

void registerRenderTypes() {
    auto& r = TypeRegistry::global();
    r.add<Camera>();
    r.add<Image>();
}

}  // namespace engine
