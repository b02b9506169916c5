/*
 * Gives the box and circle colliders their registered type names and field names; what both
 * inherit goes through one shared template, then each adds its own size or radius.
 */
#include "runtime/physics/collider.h"

#include "core/type_registry.h"

namespace engine {

namespace {
template <class T>
void bindColliderFields(Binder<T>& b) {
    b.field("offset", &Collider::offset);
    b.field("isTrigger", &Collider::isTrigger);
}
}  // namespace

void BoxCollider::bind(Binder<BoxCollider>& b) {
    b.name("BoxCollider2D");
    bindColliderFields(b);
    b.field("size", &BoxCollider::size);
}

void CircleCollider::bind(Binder<CircleCollider>& b) {
    b.name("CircleCollider2D");
    bindColliderFields(b);
    b.field("radius", &CircleCollider::radius);
}

}  // namespace engine
