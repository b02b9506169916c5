#include "runtime/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <variant>

#include "core/component.h"
#include "runtime/engine.h"
#include "core/scene_lists.h"
#include "runtime/physics/collider.h"

namespace engine {

namespace {

// A collider's shape placed in the world for this frame.
struct PlacedShape {
    std::variant<b2PolygonShape, b2CircleShape> shape;
    b2Transform transform;
    // All that the shape, its place and its taking part in contacts are made
    // from: two placed alike touch alike.
    std::array<float, 6> made{};

    const b2Shape& get() const {
        return std::visit([](const auto& s) -> const b2Shape& { return s; }, shape);
    }
};

// What of a collider's own, besides its object's world matrix, its placed shape
// is made from.
std::array<float, 5> ownPartsOf(const Collider& c, bool box) {
    if (box) {
        const auto& b = static_cast<const BoxCollider&>(c);
        return {c.isTrigger ? 1.0f : 0.0f, c.offset.x, c.offset.y, b.size.x, b.size.y};
    }
    return {c.isTrigger ? 1.0f : 0.0f, c.offset.x, c.offset.y, static_cast<const CircleCollider&>(c).radius, 0};
}

PlacedShape place(const Collider& c) {
    const SceneObject& o = c.object();
    const Affine2D m = o.worldMatrix();
    const Vec2 centre = m.apply(c.offset);
    // The world scale's x and y as SceneObject::lossyScale() works them out, and
    // the turn as rotationZ() does, without walking the parents for z.
    const float det = m.a * m.d - m.b * m.c;
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (det < 0) sy = -sy;
    const Vec2 scale{std::sqrt(m.a * m.a + m.b * m.b), sy};
    PlacedShape placed;
    const float angle = (std::atan2(m.b, m.a) / kDegToRad) * kDegToRad;
    placed.transform.Set(b2Vec2(centre.x, centre.y), angle);
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        b2PolygonShape poly;
        // Box2D refuses degenerate boxes; a squashed collider keeps a sliver.
        const float hx = std::max(std::abs(box->size.x * scale.x) * 0.5f, b2_linearSlop);
        const float hy = std::max(std::abs(box->size.y * scale.y) * 0.5f, b2_linearSlop);
        poly.SetAsBox(hx, hy);
        placed.shape = poly;
        placed.made = {c.isTrigger ? 2.0f : 0.0f, centre.x, centre.y, angle, hx, hy};
    } else {
        const auto& circle = static_cast<const CircleCollider&>(c);
        b2CircleShape shape;
        shape.m_radius = std::abs(circle.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
        placed.shape = shape;
        placed.made = {c.isTrigger ? 3.0f : 1.0f, centre.x, centre.y, angle, shape.m_radius, 0};
    }
    return placed;
}

bool takesPart(const Collider& c) { return !c.removed() && c.isActiveAndEnabled(); }

// A contact pair by component serials, smaller first, so it survives reallocation.
using PairKey = std::pair<uint64_t, uint64_t>;
// A pair by places in this frame's list of colliders, smaller first.
using PairKeyIndex = std::pair<size_t, size_t>;
PairKey keyOf(const Collider& a, const Collider& b) { return std::minmax(a.serial(), b.serial()); }

void sendTriggerEnter(Collider& receiver, Collider& other) {
    forEachActiveComponent(&receiver.object(), [&](Component& c) { c.onTriggerEnter(other); });
}

}  // namespace

struct Physics::Impl {
    Engine& engine;
    std::vector<PairKey> touching;  // sorted
    std::function<std::vector<SceneObject*>()> drawOrder;

    // The broad phase stays from frame to frame: a collider keeps its proxy in
    // the dynamic tree, moved only when it leaves its fattened box.
    b2DynamicTree tree;
    struct Proxy {
        int32 id = -1;
        uint64_t seenFrame = 0;
        size_t index = 0;            // the collider's place in this frame's list
        PlacedShape shape;           // placed last frame, from:
        uint64_t worldStamp = 0;     // its object's world matrix,
        std::array<float, 5> own{};  // and the collider's own parts
        bool box = false;
    };
    std::unordered_map<uint64_t, Proxy> proxies;  // by collider serial
    uint64_t frame = 0;
    // This frame's lists, kept for their memory.
    std::vector<Collider*> colliders;
    std::vector<const PlacedShape*> shapes;  // this frame's, in the proxies
    std::vector<PairKey> now;
    std::vector<PairKeyIndex> pairs;  // candidates from the broad phase
    std::vector<char> still;          // per collider: placed as it was last frame
    std::vector<std::pair<ComponentRef<Collider>, ComponentRef<Collider>>> fresh;

    explicit Impl(Engine& e) : engine(e) {}

    // Every collider of the scene in scene order, walked again only when the scene changes.
    ComponentsInSceneOrder<Collider> all;

    void collectLiveColliders() {
        colliders.clear();
        for (Collider* c : all.get(engine))
            if (takesPart(*c)) colliders.push_back(c);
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
    Impl& im = *impl_;
    ++im.frame;
    im.collectLiveColliders();
    const std::vector<Collider*>& colliders = im.colliders;
    im.shapes.clear();
    im.still.assign(colliders.size(), 0);

    // Broad phase: every collider's box in the dynamic tree, queried by each in turn.
    for (size_t i = 0; i < colliders.size(); ++i) {
        const Collider& c = *colliders[i];
        auto [it, isNew] = im.proxies.try_emplace(c.serial());
        Impl::Proxy& proxy = it->second;  // map nodes stay put
        proxy.seenFrame = im.frame;
        proxy.index = i;
        im.shapes.push_back(&proxy.shape);
        // Neither its object's world matrix nor its own parts changed: placed as it was.
        c.object().worldMatrix();  // worked out now if it was stale, with a new stamp
        const uint64_t stamp = c.object().worldStamp();
        if (!isNew && stamp == proxy.worldStamp && ownPartsOf(c, proxy.box) == proxy.own) {
            im.still[i] = 1;
            continue;
        }
        PlacedShape placed = place(c);
        proxy.worldStamp = stamp;
        proxy.box = dynamic_cast<const BoxCollider*>(&c) != nullptr;
        proxy.own = ownPartsOf(c, proxy.box);
        b2AABB box;
        placed.get().ComputeAABB(&box, placed.transform, 0);
        if (isNew)
            proxy.id = im.tree.CreateProxy(box, &proxy);
        else if (proxy.shape.made == placed.made)
            im.still[i] = 1;
        else
            im.tree.MoveProxy(proxy.id, box, b2Vec2_zero);
        proxy.shape = placed;
    }
    std::erase_if(im.proxies, [&](auto& entry) {
        if (entry.second.seenFrame == im.frame) return false;
        im.tree.DestroyProxy(entry.second.id);
        return true;
    });

    struct Query {
        const b2DynamicTree* tree;
        size_t self;
        const std::vector<char>* still;
        std::vector<PairKeyIndex>* pairs;
        bool QueryCallback(int32 proxy) {
            const size_t other = static_cast<const Impl::Proxy*>(tree->GetUserData(proxy))->index;
            // A pair of two that moved is found from both: kept once, from the first.
            if (other != self && ((*still)[other] || other > self)) pairs->push_back(std::minmax(self, other));
            return true;
        }
    };

    // Two placed as they were last frame touch as they did: what they touched is
    // carried over untested, and only colliders that moved (or are new) look for
    // what they touch now.
    im.now.clear();
    im.fresh.clear();
    for (const PairKey& key : im.touching) {
        const auto a = im.proxies.find(key.first), b = im.proxies.find(key.second);
        if (a == im.proxies.end() || b == im.proxies.end()) continue;
        if (im.still[a->second.index] && im.still[b->second.index]) im.now.push_back(key);
    }
    im.pairs.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (im.still[i]) continue;
        Query q{&im.tree, i, &im.still, &im.pairs};
        b2AABB box;
        im.shapes[i]->get().ComputeAABB(&box, im.shapes[i]->transform, 0);
        im.tree.Query(&q, box);
    }
    // In scene order, whatever the tree's shape: the order the moments come in.
    std::sort(im.pairs.begin(), im.pairs.end());
    for (const auto& [i, j] : im.pairs) {
        Collider& a = *colliders[i];
        Collider& b = *colliders[j];
        if (&a.object() == &b.object()) continue;  // an object does not touch itself
        if (!a.isTrigger && !b.isTrigger) continue;
        if (!b2TestOverlap(&im.shapes[i]->get(), 0, &im.shapes[j]->get(), 0, im.shapes[i]->transform,
                           im.shapes[j]->transform))
            continue;
        const PairKey key = keyOf(a, b);
        im.now.push_back(key);
        if (!std::binary_search(im.touching.begin(), im.touching.end(), key)) im.fresh.emplace_back(&a, &b);
    }
    std::sort(im.now.begin(), im.now.end());
    im.now.erase(std::unique(im.now.begin(), im.now.end()), im.now.end());
    std::swap(im.touching, im.now);

    // Moments last: a receiver may move, disable or destroy colliders.
    for (auto& [ra, rb] : im.fresh) {
        Collider* a = ra.get();
        Collider* b = rb.get();
        if (!a || !b || !takesPart(*a) || !takesPart(*b)) continue;
        sendTriggerEnter(*a, *b);
        if ((a = ra.get()) && (b = rb.get()) && takesPart(*a) && takesPart(*b)) sendTriggerEnter(*b, *a);
    }
}

void Physics::forget(const Collider& c) {
    Impl& im = *impl_;
    const uint64_t serial = c.serial();
    std::erase_if(im.touching, [serial](const PairKey& k) { return k.first == serial || k.second == serial; });
    // Placed afresh at the next step, so that it looks for what it touches
    // even if it has not moved.
    if (auto it = im.proxies.find(serial); it != im.proxies.end()) {
        im.tree.DestroyProxy(it->second.id);
        im.proxies.erase(it);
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
