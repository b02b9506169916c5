#include "monkey/recipe_monkey.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "game/game_types.h"
#include "backend/recording_audio_device.h"
#include "core/component.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "core/scene_object.h"
#include "runtime/physics/collider.h"
#include "runtime/render/camera.h"
#include "runtime/screen.h"
#include "runtime/render/ui.h"
#include "runtime/testing/harness.h"
#include "tasks/sponge_scene_manager.h"
#include "tasks/task_model.h"

namespace monkey {

using engine::Harness;
using engine::SceneObject;
using engine::Vec2;

RightMove tap(std::string object) { return {RightMove::Kind::Tap, std::move(object), {}, 0}; }
RightMove drag(std::string object, std::vector<std::string> via, float seconds) {
    return {RightMove::Kind::Drag, std::move(object), std::move(via), seconds};
}
RightMove hold(std::string object, float seconds) { return {RightMove::Kind::Hold, std::move(object), {}, seconds}; }

std::string MonkeyResult::summary() const {
    std::string s =
        fmt::format("seed {}: {} after {:.1f} s of game time, {} right and {} wrong moves ({} back presses)", seed,
                    finished ? "finished" : "FAILED", gameSeconds, rightMoves, wrongMoves, backPresses);
    if (!skipped.empty()) {
        s += "; skipped steps:";
        for (const std::string& name : skipped) s += " " + name;
    }
    if (!failure.empty()) s += "; " + failure;
    return s;
}

void setUp(engine::Engine& e, const std::string& assetsDir) {
    game::registerAllTypes();
    e.services().assetsDir = assetsDir;
    e.services().audio = std::make_shared<engine::RecordingAudioDevice>(e);
    e.buildTable().load((std::filesystem::path(assetsDir) / "scenes" / "build.json").string());
}

namespace {

bool hasEnabledCollider(const SceneObject& o) {
    const auto* c = o.getComponent<engine::Collider>();
    return c && c->isActiveAndEnabled();
}

bool hasComponentOfType(const SceneObject& o, const std::vector<std::string>& types) {
    for (const auto& c : o.components())
        if (!c->removed() && std::find(types.begin(), types.end(), c->typeName()) != types.end()) return true;
    return false;
}

/// Some trigger of its own or under it could still enter a target. A target's
/// own trigger (of one of `targetTypes`: the sugar box that goes with its spoon)
/// takes things in and enters nothing.
bool stillDroppable(const SceneObject& o, const std::vector<std::string>& targetTypes) {
    if (!o.activeInHierarchy()) return false;
    if (!hasComponentOfType(o, targetTypes))
        for (const engine::Collider* c : o.getComponents<engine::Collider>())
            if (c->isTrigger && c->isActiveAndEnabled()) return true;
    for (const SceneObject* child : o.children())
        if (stillDroppable(*child, targetTypes)) return true;
    return false;
}

class Player {
public:
    Player(engine::Engine& e, const Recipe& recipe, uint32_t seed, const MonkeyOptions& options)
        : e_(e), recipe_(recipe), options_(options), rng_(seed) {
        result_.seed = seed;
        e_.random().seed(seed);
    }

    MonkeyResult run() {
        const engine::SceneEntry* entry = e_.buildTable().byIndex(recipe_.scene);
        if (!entry) {
            result_.failure = fmt::format("no scene has build index {}", recipe_.scene);
            return result_;
        }
        e_.loadSceneNow(entry->path, entry->index, entry->name);
        harness_.setFrameHook([this] { return watch(); });
        harness_.step();
        while (!harness_.stopped()) {
            if (!recipe_.sequencer(e_)) {  // between scenes (the loading scene): wait
                harness_.stepSeconds(0.25f);
                continue;
            }
            turn();
        }
        result_.gameSeconds = static_cast<float>(e_.time().time);
        if (!result_.finished && result_.failure.empty()) result_.failure = whereItStands("gave up");
        return result_;
    }

private:
    // --------------------------------------------------------------- watching every frame

    /// After every frame: spots skipped steps, the finish and a recipe that stands still.
    bool watch() {
        if (e_.currentSceneIndex() == recipe_.finishingScene) {
            result_.finished = true;
            return false;
        }
        const double now = e_.time().time;
        if (tasks::SceneSequencer* s = recipe_.sequencer(e_)) {
            const std::pair<int, int> at{s->mainTaskCounter, s->recipeFinished() ? 0 : s->subTaskCounter};
            if (at != at_) {
                if (SceneObject* left = current_.get();
                    left && mustBeTakenOver(*left) && stillDroppable(*left, recipe_.targetTypes))
                    result_.skipped.push_back(left->name());
                at_ = at;
                current_ = engine::ObjectRef(s->recipeFinished() ? nullptr : s->currentSubTaskObject());
                movedOn_ = now;
            }
        }
        if (now - movedOn_ > options_.stuckSeconds) {
            result_.failure = whereItStands(fmt::format("the recipe stood still for {:.0f} s", options_.stuckSeconds));
            return false;
        }
        if (now > options_.giveUpSeconds) {
            result_.failure = whereItStands(fmt::format("not finished after {:.0f} s", options_.giveUpSeconds));
            return false;
        }
        return true;
    }

    static bool mustBeTakenOver(const SceneObject& o) {
        const auto* d = o.getComponent<tasks::MyActionType>();
        return d && (d->actionTypes == tasks::ActionTypes::collision || d->actionTypes == tasks::ActionTypes::spoone);
    }

    std::string whereItStands(const std::string& why) const {
        std::string s = why;
        if (tasks::SceneSequencer* seq = recipe_.sequencer(e_)) {
            const SceneObject* o = seq->recipeFinished() ? nullptr : seq->currentSubTaskObject();
            s += fmt::format(" at main task {}, sub-task {} ({})", seq->mainTaskCounter, seq->subTaskCounter,
                             o ? "'" + o->name() + "'" : "no object");
            if (o && !recipe_.moves.count(o->name()) && mustBeTakenOver(*o))
                s += ", for which the recipe table knows no right move";
            if (o && recipe_.moves.count(o->name()))
                for (const RightMove& m : recipe_.moves.at(o->name())) s += "; " + whyNot(m);
        } else {
            s += fmt::format(" in scene {}", e_.currentSceneIndex());
        }
        const auto& lines = engine::Log::entries();
        s += "; last log lines:";
        for (size_t i = lines.size() > 6 ? lines.size() - 6 : 0; i < lines.size(); ++i) s += " | " + lines[i].text;
        return s;
    }

    // --------------------------------------------------------------- one turn

    void turn() {
        const RightMove* right = nextRightMove();
        if (!right) {
            // Nothing to do but wait; a child fidgets meanwhile.
            if (chance(0.3)) wrongMove(nullptr);
            harness_.stepSeconds(0.25f);
            return;
        }
        const int wrong = std::uniform_int_distribution<int>(0, options_.maxWrongMoves)(rng_);
        for (int i = 0; i < wrong && !harness_.stopped(); ++i) wrongMove(right);
        if (harness_.stopped()) return;
        // The wrong moves may have done it, or moved things on. When one right
        // move cannot be made (another egg lies over this one), the next may.
        for (const RightMove* m : rightMovesNow())
            if (makeRightMove(*m)) {
                ++result_.rightMoves;
                break;
            }
        harness_.stepSeconds(uniform(0.1f, 0.6f));
    }

    /// The right moves for the current object that can be made now, in the table's order.
    std::vector<const RightMove*> rightMovesNow() const {
        std::vector<const RightMove*> out;
        tasks::SceneSequencer* s = recipe_.sequencer(e_);
        const SceneObject* current = s && !s->recipeFinished() ? s->currentSubTaskObject() : nullptr;
        if (!current) return out;
        auto it = recipe_.moves.find(current->name());
        if (it == recipe_.moves.end()) return out;
        for (const RightMove& m : it->second)
            if (canMake(m)) out.push_back(&m);
        return out;
    }
    const RightMove* nextRightMove() const {
        const auto moves = rightMovesNow();
        return moves.empty() ? nullptr : moves.front();
    }

    bool canMake(const RightMove& m) const {
        const SceneObject* o = e_.find(m.object);
        if (!o || !onScreen(m.object)) return false;
        if (m.kind == RightMove::Kind::Tap) {
            if (const auto* b = o->getComponent<engine::Button>()) return b->interactable && b->isActiveAndEnabled();
            return hasEnabledCollider(*o);
        }
        if (!hasEnabledCollider(*o)) return false;
        return std::all_of(m.via.begin(), m.via.end(), [&](const std::string& v) { return e_.find(v) != nullptr; });
    }

    /// Why a right move cannot be made now (or that it can).
    std::string whyNot(const RightMove& m) const {
        const SceneObject* o = e_.find(m.object);
        if (!o) return fmt::format("'{}' is not shown", m.object);
        const Vec2 p = harness_.pointOf(m.object).value_or(Vec2{});
        if (!onScreen(p)) return fmt::format("'{}' is off the screen at ({:.2f}, {:.2f})", m.object, p.x, p.y);
        if (const auto* b = o->getComponent<engine::Button>(); b && m.kind == RightMove::Kind::Tap && !b->interactable)
            return fmt::format("'{}' takes no taps", m.object);
        if (!o->getComponent<engine::Button>() && !hasEnabledCollider(*o))
            return fmt::format("'{}' has no enabled collider", m.object);
        return fmt::format("'{}' can be {} at ({:.2f}, {:.2f})", m.object,
                           m.kind == RightMove::Kind::Tap    ? "tapped"
                           : m.kind == RightMove::Kind::Hold ? "held"
                                                             : "dragged",
                           p.x, p.y);
    }

    bool makeRightMove(const RightMove& m) {
        switch (m.kind) {
            case RightMove::Kind::Tap: return harness_.tap(m.object);
            case RightMove::Kind::Hold: return harness_.hold(m.object, m.seconds);
            case RightMove::Kind::Drag: {
                std::vector<Vec2> path;
                for (const std::string& v : m.via)
                    if (auto p = harness_.pointOf(v)) path.push_back(*p);
                return harness_.drag(m.object, path, m.seconds);
            }
        }
        return false;
    }

    // --------------------------------------------------------------- wrong moves

    enum class Wrong {
        DropOnTarget,
        DropThroughTargets,
        DropOnSpot,
        TapMover,
        TapControl,
        DoubleTapControl,
        Back,
        HoldBurst
    };

    void wrongMove(const RightMove* right) {
        const std::string mover = moverOf(right);
        const std::vector<SceneObject*> others = otherTargets(mover, right);
        const std::vector<Vec2> controls = tappablePoints();
        const std::vector<std::string> holdables = shownHoldables();

        std::vector<Wrong> can{Wrong::DropOnSpot, Wrong::Back};
        if (mover.empty())
            can = {Wrong::Back};
        else
            can.push_back(Wrong::TapMover);
        if (!mover.empty() && !others.empty()) {
            can.push_back(Wrong::DropOnTarget);
            can.push_back(Wrong::DropThroughTargets);
        }
        if (!controls.empty()) {
            can.push_back(Wrong::TapControl);
            can.push_back(Wrong::DoubleTapControl);
        }
        if (!holdables.empty()) can.push_back(Wrong::HoldBurst);
        const Wrong w = can[std::uniform_int_distribution<size_t>(0, can.size() - 1)(rng_)];

        switch (w) {
            case Wrong::DropOnTarget: harness_.drag(mover, pointOf(**pick(others)), uniform(0.2f, 0.8f)); break;
            case Wrong::DropThroughTargets: {
                std::vector<SceneObject*> order = others;
                std::shuffle(order.begin(), order.end(), rng_);
                std::vector<Vec2> path;
                path.reserve(order.size());
                for (SceneObject* t : order) path.push_back(pointOf(*t));
                harness_.drag(mover, path, uniform(0.4f, 0.3f * static_cast<float>(path.size()) + 0.6f));
                break;
            }
            case Wrong::DropOnSpot: harness_.drag(mover, randomSpot(), uniform(0.2f, 0.9f)); break;
            case Wrong::TapMover: harness_.tap(mover); break;
            case Wrong::TapControl: harness_.tap(*pick(controls)); break;
            case Wrong::DoubleTapControl: {
                const Vec2 p = *pick(controls);
                harness_.tap(p);
                harness_.tap(p);
                break;
            }
            case Wrong::Back:
                harness_.backKey();
                ++result_.backPresses;
                break;
            case Wrong::HoldBurst: {
                const std::string& h = *pick(holdables);
                if (chance(0.5))
                    harness_.hold(h, uniform(0.1f, 1.5f));
                else
                    harness_.drag(h, randomSpot(), uniform(0.1f, 1.5f));
                break;
            }
        }
        ++result_.wrongMoves;
        harness_.stepSeconds(uniform(0.0f, 0.4f));
    }

    /// What the child carries: the object of the first right move that drags, if it can be picked up.
    std::string moverOf(const RightMove* right) const {
        tasks::SceneSequencer* s = recipe_.sequencer(e_);
        const SceneObject* current = s && !s->recipeFinished() ? s->currentSubTaskObject() : nullptr;
        if (!right || !current) return {};
        auto it = recipe_.moves.find(current->name());
        if (it == recipe_.moves.end()) return {};
        for (const RightMove& m : it->second)
            if (m.kind == RightMove::Kind::Drag && canMake(m)) return m.object;
        return {};
    }

    /// The scene's targets on screen, except the mover's own target and the mover itself.
    std::vector<SceneObject*> otherTargets(const std::string& mover, const RightMove* right) const {
        std::vector<SceneObject*> out;
        if (mover.empty()) return out;
        const SceneObject* carried = e_.find(mover);
        const SceneObject* own = nullptr;
        if (right && right->kind == RightMove::Kind::Drag && right->object == mover && !right->via.empty())
            own = e_.find(right->via.back());
        e_.forEachObject(
            [&](SceneObject& o) {
                if (&o == own || &o == carried || (carried && o.isDescendantOf(carried))) return;
                if (!hasComponentOfType(o, recipe_.targetTypes) || !hasEnabledCollider(o)) return;
                if (onScreen(pressPoint(o))) out.push_back(&o);
            },
            false);
        return out;
    }

    /// Every button shown on screen (armed or not) and every target, as press
    /// points; the rarely pressed ones only in one call in ten.
    std::vector<Vec2> tappablePoints() {
        std::vector<Vec2> out;
        const bool rareToo = chance(0.1);
        auto among = [](const std::vector<std::string>& names, const std::string& n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        };
        e_.forEachObject(
            [&](SceneObject& o) {
                if (among(recipe_.leaves, o.name()) || (!rareToo && among(recipe_.rarely, o.name()))) return;
                const bool button = o.getComponent<engine::Button>() != nullptr;
                const bool target = hasComponentOfType(o, recipe_.targetTypes) && hasEnabledCollider(o);
                if (!button && !target) return;
                const Vec2 p = pointOf(o);
                if (onScreen(p)) out.push_back(p);
            },
            false);
        return out;
    }

    std::vector<std::string> shownHoldables() const {
        std::vector<std::string> out;
        for (const std::string& name : recipe_.holdables)
            if (const SceneObject* o = e_.find(name); o && hasEnabledCollider(*o) && onScreen(name))
                out.push_back(name);
        return out;
    }

    // --------------------------------------------------------------- places

    Vec2 pressPoint(const SceneObject& o) const { return engine::pressPointOf(o); }
    Vec2 pointOf(const SceneObject& o) const {
        if (!hasEnabledCollider(o))
            if (auto s = engine::uiCentreOf(e_, o)) return engine::screenToWorld(e_, *s).xy();
        return pressPoint(o);
    }
    bool onScreen(const std::string& name) const {
        auto p = harness_.pointOf(name);
        return p && onScreen(*p);
    }
    bool onScreen(Vec2 world) const {
        const Vec2 s = engine::worldToScreen(e_, {world, 0});
        const engine::Screen& screen = e_.screen();
        return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(screen.width) &&
               s.y <= static_cast<float>(screen.height);
    }
    /// A spot anywhere on the screen, away from its very edge.
    Vec2 randomSpot() {
        const engine::Screen& screen = e_.screen();
        const Vec2 s{uniform(0.05f, 0.95f) * static_cast<float>(screen.width),
                     uniform(0.05f, 0.95f) * static_cast<float>(screen.height)};
        return engine::screenToWorld(e_, s).xy();
    }

    // --------------------------------------------------------------- chance

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, std::max(lo, hi))(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    const T* pick(const std::vector<T>& v) {
        return &v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
    }

    engine::Engine& e_;
    const Recipe& recipe_;
    MonkeyOptions options_;
    std::mt19937 rng_;
    Harness harness_{e_};
    MonkeyResult result_;
    std::pair<int, int> at_{-1, -1};
    engine::ObjectRef current_;
    double movedOn_ = 0;
};

}  // namespace

MonkeyResult play(engine::Engine& e, const Recipe& recipe, uint32_t seed, const MonkeyOptions& options) {
    Player player(e, recipe, seed, options);
    return player.run();
}

}  // namespace monkey
