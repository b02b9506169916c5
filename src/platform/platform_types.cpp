#include "platform/platform_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"

namespace engine {

void registerPlatformTypes() {
    auto& r = TypeRegistry::global();
    r.add<Camera>();
    r.add<BoxCollider>();
    r.add<CircleCollider>();
    r.add<Image>();
}

}  // namespace engine
