#include "platform/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace engine {

namespace {

// A collider's shape placed in the world for this frame.
struct PlacedShape {
    std::variant<b2PolygonShape, b2CircleShape> shape;
    b2Transform transform;

    const b2Shape& get() const {
        return std::visit([](const auto& s) -> const b2Shape& { return s; }, shape);
    }
};

PlacedShape place(const Collider& c) {
    const SceneObject& o = c.object();
    const Affine2D m = o.worldMatrix();
    const Vec2 centre = m.apply(c.offset);
    const Vec3 scale = o.lossyScale();
    PlacedShape placed;
    placed.transform.Set(b2Vec2(centre.x, centre.y), o.rotationZ() * kDegToRad);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        b2PolygonShape poly;
        // Box2D refuses degenerate boxes; a squashed collider keeps a sliver.
        const float hx = std::max(std::abs(box->size.x * scale.x) * 0.5f, b2_linearSlop);
        const float hy = std::max(std::abs(box->size.y * scale.y) * 0.5f, b2_linearSlop);
        poly.SetAsBox(hx, hy);
        placed.shape = poly;
    } else {
        const auto& circle = static_cast<const CircleCollider&>(c);
        b2CircleShape shape;
        shape.m_radius = std::abs(circle.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
        placed.shape = shape;
    }
    return placed;
}

bool takesPart(const Collider& c) { return !c.removed() && c.isActiveAndEnabled(); }

// A contact pair by component serials, smaller first, so it survives reallocation.
using PairKey = std::pair<uint64_t, uint64_t>;
PairKey keyOf(const Collider& a, const Collider& b) {
    return std::minmax(a.serial(), b.serial());
}

void sendTriggerEnter(Collider& receiver, Collider& other) {
    forEachActiveComponent(&receiver.object(), [&](Component& c) { c.onTriggerEnter(other); });
}

}  // namespace

struct Physics::Impl {
    Engine& engine;
    std::set<PairKey> touching;
    std::function<std::vector<SceneObject*>()> drawOrder;

    explicit Impl(Engine& e) : engine(e) {}

    std::vector<Collider*> liveColliders() const {
        std::vector<Collider*> out;
        engine.forEachObject(
            [&](SceneObject& o) {
                for (Collider* c : o.getComponents<Collider>())
                    if (takesPart(*c)) out.push_back(c);
            },
            /*includeInactive=*/false);
        return out;
    }
};

Physics::Physics(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Physics::~Physics() = default;

void Physics::setDrawOrder(std::function<std::vector<SceneObject*>()> drawOrder) {
    impl_->drawOrder = std::move(drawOrder);
}

bool Physics::overlaps(const Collider& a, const Collider& b) const {
    const PlacedShape pa = place(a), pb = place(b);
    return b2TestOverlap(&pa.get(), 0, &pb.get(), 0, pa.transform, pb.transform);
}

void Physics::step() {
    const std::vector<Collider*> colliders = impl_->liveColliders();
    std::vector<PlacedShape> shapes;
    shapes.reserve(colliders.size());

    // Broad phase: every collider's box in a dynamic tree, queried by each in turn.
    b2DynamicTree tree;
    for (size_t i = 0; i < colliders.size(); ++i) {
        shapes.push_back(place(*colliders[i]));
        b2AABB box;
        shapes.back().get().ComputeAABB(&box, shapes.back().transform, 0);
        tree.CreateProxy(box, reinterpret_cast<void*>(i));
    }

    struct Query {
        const b2DynamicTree* tree;
        size_t self;
        std::vector<size_t>* hits;
        bool QueryCallback(int32 proxy) {
            const auto other = reinterpret_cast<size_t>(tree->GetUserData(proxy));
            if (other > self) hits->push_back(other);
            return true;
        }
    };

    std::set<PairKey> now;
    std::vector<std::pair<ComponentRef<Collider>, ComponentRef<Collider>>> fresh;
    std::vector<size_t> hits;
    for (size_t i = 0; i < colliders.size(); ++i) {
        hits.clear();
        Query q{&tree, i, &hits};
        b2AABB box;
        shapes[i].get().ComputeAABB(&box, shapes[i].transform, 0);
        tree.Query(&q, box);
        for (size_t j : hits) {
            Collider& a = *colliders[i];
            Collider& b = *colliders[j];
            if (&a.object() == &b.object()) continue;  // an object does not touch itself
            if (!a.isTrigger && !b.isTrigger) continue;
            if (!b2TestOverlap(&shapes[i].get(), 0, &shapes[j].get(), 0, shapes[i].transform,
                               shapes[j].transform))
                continue;
            const PairKey key = keyOf(a, b);
            now.insert(key);
            if (!impl_->touching.count(key)) fresh.emplace_back(&a, &b);
        }
    }
    impl_->touching = std::move(now);

    // Moments last: a receiver may move, disable or destroy colliders.
    for (auto& [ra, rb] : fresh) {
        Collider* a = ra.get();
        Collider* b = rb.get();
        if (!a || !b || !takesPart(*a) || !takesPart(*b)) continue;
        sendTriggerEnter(*a, *b);
        if ((a = ra.get()) && (b = rb.get()) && takesPart(*a) && takesPart(*b)) sendTriggerEnter(*b, *a);
    }
}

Collider* Physics::pick(Vec2 worldPoint) const {
    std::vector<SceneObject*> order;
    if (impl_->drawOrder) {
        order = impl_->drawOrder();
    } else {
        impl_->engine.forEachObject([&](SceneObject& o) { order.push_back(&o); }, false);
    }
    const b2Vec2 p(worldPoint.x, worldPoint.y);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        for (Collider* c : (*it)->getComponents<Collider>()) {
            if (!takesPart(*c)) continue;
            const PlacedShape s = place(*c);
            if (s.get().TestPoint(s.transform, p)) return c;
        }
    }
    return nullptr;
}

}  // namespace engine
