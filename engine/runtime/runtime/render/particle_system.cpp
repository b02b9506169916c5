/*
 * Emits particles and computes the place, turn, size and colour of each. A particle is a Life in
 * lives_ (birth values and age) and a Particle at the same index in particles_ (its present look),
 * so both vectors must change together. onEnable hands the system to ParticleStepper, whose step
 * calls simulate: the living are aged and published first, then runCycle spawns what fell due.
 * Play and Stop only set the state that the next step acts on, while Emit spawns at once. The
 * opening part reads and writes ranges as JSON and binds the fields.
 */
#include "runtime/render/particle_system.h"
#include "core/excerpt.h"

#include <algorithm>
#include <cmath>

#include "runtime/engine.h"
#include "core/type_registry.h"

namespace engine {

// ------------------------------------------------------------------ scene data

void FieldCodec<FloatRange>::load(FloatRange& r, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_number()) {
        r = FloatRange(codec::number(v, ctx));
    } else if (v.is_array()) {
        if (v.size() != 2) ctx.fail("expected [min, max], found " + excerpt(v));
        r = FloatRange(codec::number(v[0], ctx), codec::number(v[1], ctx));
    } else if (v.is_object()) {
        // The size check also refuses a third key, so a stray or misspelt extra is reported and
        // not silently dropped.
        if (!v.contains("min") || !v.contains("max") || v.size() != 2)
            ctx.fail("expected { \"min\": a, \"max\": b }, found " + excerpt(v));
        r = FloatRange(codec::number(v["min"], ctx), codec::number(v["max"], ctx));
    } else {
        ctx.fail("expected a number or [min, max], found " + excerpt(v));
    }
}

nlohmann::json FieldCodec<FloatRange>::save(const FloatRange& r, SaveContext&) {
    // Equal ends are written as one number: 2 and 2 give 2, while 1 and 3 give [1, 3]. load
    // accepts both forms.
    if (r.min == r.max) return r.min;
    return {r.min, r.max};
}

void ParticleBurst::bind(Binder<ParticleBurst>& b) {
    b.field("time", &ParticleBurst::time);
    b.field("count", &ParticleBurst::count);
}

void ParticleSystem::bind(Binder<ParticleSystem>& b) {
    b.name("ParticleSystem");
    b.field("duration", &ParticleSystem::duration);
    b.field("looping", &ParticleSystem::looping);
    b.field("playOnAwake", &ParticleSystem::playOnAwake);
    b.field("startDelay", &ParticleSystem::startDelay);
    b.field("startLifetime", &ParticleSystem::startLifetime);
    b.field("startSpeed", &ParticleSystem::startSpeed);
    b.field("startSize", &ParticleSystem::startSize);
    b.field("startRotation", &ParticleSystem::startRotation);
    b.field("rotationSpeed", &ParticleSystem::rotationSpeed);
    b.field("startColor", &ParticleSystem::startColor);
    b.field("startColor2", &ParticleSystem::startColor2);
    b.field("startColorMode", &ParticleSystem::startColorMode);
    b.field("gravity", &ParticleSystem::gravity);
    b.field("maxParticles", &ParticleSystem::maxParticles);
    b.field("simulationSpace", &ParticleSystem::simulationSpace);
    b.field("rateOverTime", &ParticleSystem::rateOverTime);
    b.field("bursts", &ParticleSystem::bursts);
    b.field("shape", &ParticleSystem::shape);
    b.field("shapeRadius", &ParticleSystem::shapeRadius);
    b.field("shapeAngle", &ParticleSystem::shapeAngle);
    b.field("shapeDirection", &ParticleSystem::shapeDirection);
    b.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    b.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    b.field("sprite", &ParticleSystem::sprite);
    b.field("sortingOrder", &ParticleSystem::sortingOrder);
    b.field("drawOverInterface", &ParticleSystem::drawOverInterface);
    b.op("Play", &ParticleSystem::playByName);
    b.op("Play", &ParticleSystem::Play);
    b.op("Stop", &ParticleSystem::stopByName);
    b.op("Stop", &ParticleSystem::Stop);
    b.op("Clear", &ParticleSystem::clearByName);
    b.op("Clear", &ParticleSystem::Clear);
    b.op("Emit", &ParticleSystem::Emit);
}

// ------------------------------------------------------------------ the stepping system

namespace {

// Steps every active, enabled particle system once per frame, in the order they
// became active. Systems leave while it runs when a step disables or destroys
// them; their slots are cleared and swept afterwards.
class ParticleStepper : public System {
public:
    explicit ParticleStepper(Engine&) {}

    void add(ParticleSystem* s) {
        // A system listed twice would be simulated twice a frame and age at double speed.
        if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
    }
    void remove(ParticleSystem* s) {
        auto it = std::find(systems_.begin(), systems_.end(), s);
        if (it == systems_.end()) return;
        // Erasing during the loop in step would shift the later systems down by one, and the next
        // of them would miss its turn.
        if (stepping_)
            *it = nullptr;
        else
            systems_.erase(it);
    }
    void step(float dt) override {
        stepping_ = true;
        // Goes by index and reads the size anew each turn, because a system enabled during a step
        // is appended and may move the vector's memory. It is then stepped in this same pass.
        for (size_t i = 0; i < systems_.size(); ++i)
            if (ParticleSystem* s = systems_[i]) s->simulate(dt);
        stepping_ = false;
        std::erase(systems_, nullptr);
    }

private:
    std::vector<ParticleSystem*> systems_;
    bool stepping_ = false;
};

// Below this a looping cycle would spin without time passing.
constexpr float kMinDuration = 0.05f;

// The ends are put in order first, so a range written [3, 1] draws the same as [1, 3].
float draw(Random& random, FloatRange r) { return random.rangef(std::min(r.min, r.max), std::max(r.min, r.max)); }

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vec2 unitAt(float degrees) {
    const float r = degrees * kDegToRad;
    return {std::cos(r), std::sin(r)};
}

}  // namespace

// The object's placement, read once per step.
struct ParticleSystem::Frame {
    Vec2 position;
    float z = 0;
    float rotation = 0;  // degrees
    float cs = 1, sn = 0;
    Vec2 turn(Vec2 v) const { return {cs * v.x - sn * v.y, sn * v.x + cs * v.y}; }
};

ParticleSystem::Frame ParticleSystem::currentFrame() const {
    Frame f;
    const Vec3 p = object().position();
    f.position = p.xy();
    f.z = p.z;
    f.rotation = object().rotationZ();
    f.cs = std::cos(f.rotation * kDegToRad);
    f.sn = std::sin(f.rotation * kDegToRad);
    return f;
}

// ------------------------------------------------------------------ moments

void ParticleSystem::onEnable() {
    engine().ensureSystem<ParticleStepper>(Phase::Particles).add(this);
    if (playOnAwake) {
        // A system enabled again starts empty and from the beginning of its cycle. Children are
        // left out, as each has its own onEnable and playOnAwake.
        Clear(false);
        Play(false);
    }
}

// Living particles are not cleared here: with playOnAwake off, a system enabled again goes on with
// them from the age they had.
void ParticleSystem::onDisable() {
    // Only look the stepper up: a disable during teardown must not install one.
    if (auto* stepper = engine().system<ParticleStepper>()) stepper->remove(this);
}

// ------------------------------------------------------------------ control

template <class F>
void ParticleSystem::forSubtree(bool withChildren, F&& visit) {
    // Visits this one component, not a second particle system on the same object; below the object
    // every system found is visited. Nothing here asks whether they are active, so Play checks
    // that itself.
    visit(*this);
    if (!withChildren) return;
    // A lambda cannot call itself by name, so walk is passed to itself as self.
    auto walk = [&](auto& self, SceneObject& o) -> void {
        for (SceneObject* child : o.children()) {
            for (ParticleSystem* s : child->getComponents<ParticleSystem>()) visit(*s);
            self(self, *child);
        }
    };
    walk(walk, object());
}

// Playing a system that already plays restarts its cycle and delay, but the particles alive stay;
// call Clear as well for an empty start.
void ParticleSystem::Play(bool withChildren) {
    forSubtree(withChildren, [](ParticleSystem& s) {
        if (!s.isActiveAndEnabled()) return;
        s.playing_ = true;
        s.cycleTime_ = 0;
        s.delayLeft_ = std::max(0.0f, s.startDelay);
        s.rateCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    // Ends emission only: simulate keeps ageing the particles alive until their time is up.
    forSubtree(withChildren, [](ParticleSystem& s) { s.playing_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    forSubtree(withChildren, [](ParticleSystem& s) {
        s.particles_.clear();
        s.lives_.clear();
    });
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !isActiveAndEnabled()) return;
    // Age 0 at the present placement, whether the system is playing or not. spawn publishes the
    // particles, so they can be seen before the next step.
    spawn(count, 0, currentFrame());
}

bool ParticleSystem::isAlive(bool withChildren) const {
    // A playing system counts as alive with no particles yet, for instance during its startDelay.
    if (playing_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    auto walk = [](auto& self, const SceneObject& o) -> bool {
        for (const SceneObject* child : o.children()) {
            for (const ParticleSystem* s : child->getComponents<ParticleSystem>())
                if (s->isAlive(false)) return true;
            if (self(self, *child)) return true;
        }
        return false;
    };
    return walk(walk, object());
}

ParticleSystem* findParticleSystem(SceneObject& object, bool includeInactive) {
    return object.getComponentInChildren<ParticleSystem>(includeInactive);
}

// ------------------------------------------------------------------ simulation

void ParticleSystem::spawn(int count, float age, const Frame& frame) {
    Random& random = engine().random();
    const bool local = simulationSpace == SimulationSpace::Local;
    for (int i = 0; i < count; ++i) {
        // Once the limit is reached the rest of the batch is dropped, not put off. A negative
        // maxParticles acts as 0.
        if (particles_.size() >= static_cast<size_t>(std::max(0, maxParticles))) return;
        Life p{};
        p.age = age;
        p.lifetime = draw(random, startLifetime);
        const float speed = draw(random, startSpeed);
        p.size = draw(random, startSize);
        p.rotation = draw(random, startRotation);
        p.spin = draw(random, rotationSpeed);
        switch (startColorMode) {
            case StartColorMode::One: p.color = startColor; break;
            case StartColorMode::Either: p.color = random.rangef(0, 1) < 0.5f ? startColor : startColor2; break;
            case StartColorMode::Between: p.color = mix(startColor, startColor2, random.rangef(0, 1)); break;
        }

        // Birth point and heading in the object's own (unturned) frame.
        Vec2 offset{0, 0};
        float heading = 0;
        switch (shape) {
            case ParticleShape::Point: heading = random.rangef(0, 360); break;
            case ParticleShape::Circle: {
                heading = random.rangef(0, 360);
                // sqrt spreads the births evenly over the disc's area.
                offset = unitAt(heading) * (shapeRadius * std::sqrt(random.rangef(0, 1)));
                break;
            }
            case ParticleShape::Cone: {
                const float across = random.rangef(-shapeRadius, shapeRadius);
                // Births lie on a line across the direction, shapeRadius to each side. With
                // direction 90, radius 2 and angle 25, they fall at x from -2 to 2 on y 0 and head
                // between 65 and 115 degrees.
                offset = unitAt(shapeDirection + 90) * across;
                const float spread = std::abs(shapeAngle);
                heading = shapeDirection + random.rangef(-spread, spread);
                break;
            }
        }
        const Vec2 velocity = unitAt(heading) * speed;

        // A late birth in a long step may already be over. A lifetime of 0 or less ends here too,
        // even at age 0.
        if (p.age >= p.lifetime) continue;  // born and gone within one step
        // A local particle keeps its birth values in the object's frame, and publish applies the
        // placement anew each step, so it follows the object. Otherwise the placement at birth is
        // fixed here, and later moves of the object leave it alone.
        if (local) {
            p.origin = offset;
            p.velocity = velocity;
        } else {
            p.origin = frame.position + frame.turn(offset);
            p.velocity = frame.turn(velocity);
            p.z = frame.z;
        }
        // Both vectors grow before publish, which reads one and writes the other at this index.
        lives_.push_back(p);
        particles_.push_back({});
        publish(lives_.size() - 1, frame);
    }
}

// The look is computed from the birth values and the age, not added up from step to step, so it
// does not depend on how time was cut. With origin 0, velocity (0, 4) and gravity (0, -2), at age
// 1 the particle has travelled 4 up and fallen 1, so it is at y 3.
void ParticleSystem::publish(size_t index, const Frame& frame) {
    const Life& p = lives_[index];
    Particle& out = particles_[index];
    const float age = p.age;
    const Vec2 fall = gravity * (0.5f * age * age);
    const Vec2 travelled = p.origin + p.velocity * age;
    if (simulationSpace == SimulationSpace::Local) {
        // The fall is added after the turn, so gravity keeps its world direction when the object
        // is rotated.
        out.position = Vec3(frame.position + frame.turn(travelled) + fall, frame.z);
        out.rotation = frame.rotation + p.rotation + p.spin * age;
    } else {
        out.position = Vec3(travelled + fall, p.z);
        out.rotation = p.rotation + p.spin * age;
    }
    // The share of life used, 0 to 1. At one half, a size of 2 with sizeOverLifetime 0 is drawn as
    // 1.
    const float t = p.lifetime > 0 ? std::clamp(age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    out.size = p.size * lerp(1.0f, sizeOverLifetime, t);
    out.color = multiply(p.color, mix(Color::white(), colorOverLifetime, t));
}

void ParticleSystem::runCycle(float dt, const Frame& frame) {
    float elapsed = 0;  // seconds of this step already accounted for
    if (delayLeft_ > 0) {
        const float wait = std::min(delayLeft_, dt);
        delayLeft_ -= wait;
        elapsed += wait;
        // The delay took the whole step. Otherwise emission starts inside it, in the time left
        // after the wait.
        if (delayLeft_ > 0) return;
    }
    const float length = std::max(duration, kMinDuration);
    while (playing_ && elapsed < dt) {
        const float t0 = cycleTime_;
        const float left = dt - elapsed;
        const bool endsCycle = left >= length - t0;
        const float span = endsCycle ? length - t0 : left;
        // Set to length itself and not to t0 + span, so rounding cannot leave the end of the cycle
        // slightly off.
        const float t1 = endsCycle ? length : t0 + span;

        // The rate: the k-th particle owed falls due when the running total reaches k.
        if (rateOverTime > 0 && span > 0) {
            // With rate 8, carry 0.5 and span 0.25, 2.5 are owed: two fall due, at 0.0625 and
            // 0.1875 into the span, and 0.5 is carried on.
            const double owed = rateCarry_ + static_cast<double>(rateOverTime) * span;
            const int due = static_cast<int>(std::floor(owed));
            for (int k = 1; k <= due; ++k) {
                const float at = static_cast<float>((k - rateCarry_) / rateOverTime);
                // The age is the time from the due moment to the end of the step, which spreads
                // the births of one step along their paths instead of bunching them at the source.
                spawn(1, dt - (elapsed + at), frame);
            }
            // The fraction left is below 1 and carries over into the next span or step, so a low
            // rate still emits when a single step owes less than one particle.
            rateCarry_ = owed - due;
        }
        // Bursts: the cycle's spans do not overlap, so each fires once per cycle.
        for (const ParticleBurst& b : bursts)
            if (b.time >= t0 && (b.time < t1 || (endsCycle && b.time <= length)))
                spawn(b.count, dt - (elapsed + (b.time - t0)), frame);

        elapsed += span;
        cycleTime_ = t1;
        // A looping cycle goes on within the same step while time is left; the other kind stops
        // here, and its living particles age out in simulate.
        if (endsCycle) {
            if (looping)
                cycleTime_ = 0;
            else
                playing_ = false;
        }
    }
}

void ParticleSystem::simulate(float dt) {
    if (!isActiveAndEnabled()) return;
    // Most systems wait, empty, for their moment: nothing to age or emit.
    if (lives_.empty() && particles_.empty() && !playing_) return;
    // A negative step counts as 0, so particles never grow younger.
    dt = std::max(dt, 0.0f);
    const Frame frame = currentFrame();

    // Age the living, dropping those whose time is up, and keep the order.
    size_t kept = 0;
    for (size_t i = 0; i < lives_.size(); ++i) {
        Life& p = lives_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Survivors move down over the dead: if the second of three dies, the third takes index 1.
        // publish rewrites particles_ at that index, so only lives_ needs the copy.
        if (kept != i) lives_[kept] = p;
        publish(kept, frame);
        ++kept;
    }
    lives_.resize(kept);
    particles_.resize(kept);

    // Emission comes after ageing because spawn already gives newborns their age at the end of
    // this step; the other way round they would be aged by dt a second time.
    if (playing_) runCycle(dt, frame);
}

}  // namespace engine
