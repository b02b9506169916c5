// Particle systems: sprinkles, sparkles and puffs.
//
// A ParticleSystem emits small sprites from its object over an emission cycle
// (a steady rate plus timed bursts), moves them by their start speed and the
// gravity, grows or shrinks and tints them over their life, and hands the
// renderer a flat list of live particles in world space. Every random draw
// comes from the engine's seedable source, so a seeded run is repeated exactly.
//
// Index:
//   values        FloatRange, ParticleBurst, ParticleShape, SimulationSpace, StartColorMode
//   drawing       Particle, ParticleSystem::particles(), sprite, sortingOrder
//   fields        ParticleSystem (main, emission, shape, over lifetime)
//   control       Play(), Stop(), Clear(), Emit(), isPlaying(), isAlive(), time()
//   lookup        findParticleSystem()
//
// Scene data, for example a one-shot sprinkle burst that falls and fades:
//   { "type": "ParticleSystem", "duration": 1, "looping": false, "playOnAwake": false,
//     "startLifetime": [0.6, 1.2], "startSpeed": [2, 4], "startSize": [0.1, 0.25],
//     "startRotation": [0, 360], "rotationSpeed": [-180, 180],
//     "startColor": "#ff6fa8", "startColor2": "#7fd8ff", "startColorMode": "either",
//     "gravity": [0, -6], "maxParticles": 200, "rateOverTime": 0,
//     "bursts": [ { "time": 0, "count": 40 } ],
//     "shape": "circle", "shapeRadius": 0.3,
//     "sizeOverLifetime": 0.5, "colorOverLifetime": [1, 1, 1, 0] }
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "core/component.h"
#include "core/field_codec.h"
#include "core/math.h"

namespace engine {

template <class T>
class Binder;

// ------------------------------------------------------------------ values

/// A value drawn uniformly between min and max for each particle. Scene data
/// gives a number (a constant), [min, max] or { "min": a, "max": b }.
struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads as a range
    constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
    constexpr bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldCodec<FloatRange> {
    static void load(FloatRange& r, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json save(const FloatRange& r, SaveContext& ctx);
};

/// `count` particles at once, `time` seconds into every cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void bind(Binder<ParticleBurst>& b);
};

/// Where particles are born and which way they fly, in the object's frame
/// (turned by its world rotation, not scaled: sizes and speeds are world units).
enum class ParticleShape {
    Point,   ///< from the object's position, in every direction
    Circle,  ///< anywhere inside a disc of shapeRadius, flying outwards from its centre
    Cone,    ///< from a segment 2 * shapeRadius wide across shapeDirection, within
             ///< shapeAngle degrees either side of it
};
template <>
struct EnumNames<ParticleShape> {
    static constexpr std::pair<const char*, int> values[] = {{"point", 0}, {"circle", 1}, {"cone", 2}};
};

enum class SimulationSpace {
    World,  ///< born particles stay where they were emitted when the object moves
    Local,  ///< particles move and turn with the object (gravity still pulls in world space)
};
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::pair<const char*, int> values[] = {{"world", 0}, {"local", 1}};
};

/// How a particle's start colour is chosen from startColor and startColor2.
enum class StartColorMode {
    One,      ///< always startColor
    Either,   ///< one of the two, half the time each
    Between,  ///< a random mix of the two
};
template <>
struct EnumNames<StartColorMode> {
    static constexpr std::pair<const char*, int> values[] = {{"one", 0}, {"either", 1}, {"between", 2}};
};

// ------------------------------------------------------------------ drawing

/// One live particle as the renderer draws it.
struct Particle {
    Vec3 position;   ///< centre, world space
    float rotation;  ///< degrees, counter-clockwise (as an object's z rotation)
    float size;      ///< width and height, world units
    Color color;     ///< tint including alpha
};

// ------------------------------------------------------------------ the component

class ParticleSystem : public Component {
public:
    // --- main
    float duration = 5;            ///< seconds in one emission cycle (at least 0.05)
    bool looping = true;           ///< start a new cycle when one ends; otherwise stop emitting
    bool playOnAwake = true;       ///< start afresh each time the component becomes active and enabled
    float startDelay = 0;          ///< seconds between Play() and the first cycle (not between loops)
    FloatRange startLifetime = 1;  ///< seconds a particle lives
    FloatRange startSpeed = 2;     ///< world units per second, along the shape's direction
    FloatRange startSize = 0.2f;   ///< world units
    FloatRange startRotation = 0;  ///< degrees
    FloatRange rotationSpeed = 0;  ///< degrees per second, fixed for each particle's life
    Color startColor = Color::white();
    Color startColor2 = Color::white();  ///< used by startColorMode "either" and "between"
    StartColorMode startColorMode = StartColorMode::One;
    Vec2 gravity{0, 0};       ///< world units per second squared, in world space
    int maxParticles = 1000;  ///< particles beyond this many live ones are not born
    SimulationSpace simulationSpace = SimulationSpace::World;

    // --- emission
    float rateOverTime = 10;            ///< particles per second while a cycle runs
    std::vector<ParticleBurst> bursts;  ///< each fires once per cycle; times past the duration never fire

    // --- shape
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0;      ///< circle radius, or half the cone's base width
    float shapeAngle = 25;      ///< cone: degrees either side of the direction
    float shapeDirection = 90;  ///< cone: degrees from the object's x axis (90 = up)

    // --- over lifetime: each goes linearly from its start value at birth to
    // start value times the given one at death.
    float sizeOverLifetime = 1;                ///< size multiplier at death
    Color colorOverLifetime = Color::white();  ///< colour multiplier at death ([1,1,1,0] fades out)

    // --- drawing
    AssetRef sprite;       ///< empty: a soft round dot
    int sortingOrder = 0;  ///< higher draws above lower among particle systems
    /// Drawn after every interface canvas (feedback that must show over the
    /// interface, such as a puff at the finger). A system under a canvas draws
    /// with that canvas, in its place among the canvas's elements.
    bool drawOverInterface = false;

    // --- control. withChildren also reaches the systems on the object's descendants.
    /// Restarts the emission cycle (start delay, bursts and all); live particles stay.
    /// Does nothing while the component is not active and enabled.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    /// Removes every live particle at once; emission goes on if playing.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not (not while inactive or disabled).
    void Emit(int count);

    /// A cycle is running or waiting for its start delay.
    bool isPlaying() const { return playing_; }
    /// Playing, or particles still alive (here or, withChildren, below).
    bool isAlive(bool withChildren = true) const;
    /// Seconds into the current cycle (0 during the start delay; the duration once a
    /// non-looping cycle has ended).
    float time() const { return cycleTime_; }
    size_t particleCount() const { return particles_.size(); }
    /// The live particles, oldest first, for drawing.
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the system by `dt` seconds of game time. The engine calls this in
    /// its particles phase for every active, enabled system.
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;

    static void bind(Binder<ParticleSystem>& b);

private:
    // What a particle needs beyond what is drawn; parallel to particles_.
    // Motion is evaluated in closed form from the birth values, so the path
    // does not depend on the frame rate.
    struct Life {
        Vec2 origin;    // birth point: world, or the object's frame in local space
        Vec2 velocity;  // same frame as origin
        float z;
        float age;
        float lifetime;
        float size;
        float rotation;
        float spin;
        Color color;
    };
    struct Frame;  // the object's placement for one step

    void spawn(int count, float age, const Frame& frame);
    void publish(size_t index, const Frame& frame);
    Frame currentFrame() const;
    void runCycle(float dt, const Frame& frame);
    template <class F>
    void forSubtree(bool withChildren, F&& visit);

    // Operations by name: without an argument they reach the children too.
    void playByName() { Play(true); }
    void stopByName() { Stop(true); }
    void clearByName() { Clear(true); }

    std::vector<Particle> particles_;
    std::vector<Life> lives_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float delayLeft_ = 0;
    double rateCarry_ = 0;  // the fraction of a particle owed by the rate so far
};

/// The first particle system on `object` or under it, depth first; by default
/// only where the object and the way down are active. nullptr when none.
ParticleSystem* findParticleSystem(SceneObject& object, bool includeInactive = false);

}  // namespace engine
