// The grown-ups' gate: everything that leaves the game (our store page, the
// privacy policy, a promoted game's store page) goes through GrownUpsGate::open,
// which asks a question a grown-up answers at a glance and a small child cannot:
// three numbers written in words ("seven, two, nine") to tap in that order on a
// keypad of the digits 1 to 9. The numbers are drawn anew from the game's random
// source each time. The right three keys open the page (once); a wrong key
// closes the gate, and so do its close button, a tap beside the panel and the
// back key. The keypad stays 1-9 in reading order: the order asked is written
// only in words.
//
// A grown-up reads the question before tapping; a child mashing the keys does
// not: a key pressed before the question has been on screen for
// kReadingSeconds counts as a wrong answer. After a wrong answer the gate
// rests: for a few seconds, longer after each further wrong answer in a row
// (up to five minutes), a link shows the gate saying so, with its keys off. A
// right answer ends the rest. So a child who taps at random can neither
// stumble on the answer at once nor try again and again.
//
// One gate per run: the first instance registers itself and survives scene
// changes (a later copy destroys its own object); it builds its own panel, over
// everything else on a canvas of its own. Scenes place it with
//   { "include": "shared/grown_ups_gate.json" }
// With no gate in the run a link opens nothing and says so.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/component.h"
#include "core/type_registry.h"

namespace engine {
class Strings;
}

namespace shell {

/// The keys of every word the gate shows, in the string tables
/// (assets/strings/); the numbers it asks for are "gate.digit.1" to "gate.digit.9".
struct GateWords {
    static constexpr const char* title = "gate.title";
    static constexpr const char* lead = "gate.lead";
    static constexpr const char* restingLead = "gate.resting_lead";
    static constexpr const char* restingQuestion = "gate.resting_question";
    static constexpr const char* separator = ", ";
    /// The key of a number's word, 1 to 9.
    static std::string digit(int d) { return "gate.digit." + std::to_string(d); }
};

class GrownUpsGate : public engine::Component {
public:
    static constexpr int kAnswerLength = 3;
    using Answer = std::array<int, kAnswerLength>;

    /// The run's gate, if one has woken.
    static engine::ComponentRef<GrownUpsGate>& instance(engine::Engine& engine);

    /// A key pressed sooner than this after the question appeared is a wrong answer.
    static constexpr double kReadingSeconds = 0.6;
    /// Rest after the first wrong answer in a row; it doubles with each further one.
    static constexpr double kFirstRestSeconds = 5;
    static constexpr double kLongestRestSeconds = 300;

    /// Asks before opening `url` through the platform's URL opener; `afterOpened`
    /// runs once the page has been opened (never when the gate is closed or
    /// failed). False, with a log line, when there is no gate in the run or the
    /// address is one the opener refuses.
    static bool open(engine::Engine& engine, std::string url, std::function<void()> afterOpened = {});
    /// open() on this app's own page in the store (the rate buttons).
    static bool openStorePage(engine::Engine& engine, std::function<void()> afterOpened = {});
    /// The gate of the run is asking (or resting) on screen.
    static bool showing(engine::Engine& engine);
    /// The back key of this frame belongs to the gate (it is open, or it closed
    /// on this very press): the menu, the house interstitial and the quit
    /// handler leave it alone.
    static bool holdsBackKey(engine::Engine& engine);

    /// The numbers of a question in the words of `words`' language, e.g.
    /// "seven, two, nine"; nothing when `question` is not one (how a play script
    /// answers like a grown-up). Without `words`, the numbers' keys stand for them.
    static std::optional<Answer> digitsOf(std::string_view question, const engine::Strings* words);
    /// The question for an answer, in the words of `words`' language.
    static std::string wordsOf(const Answer& answer, const engine::Strings* words);

    // --- the controls
    /// A key of the keypad, 1 to 9.
    void KeyPressed(int digit);
    /// The close button and the dim around the panel.
    void Close();

    bool isOpen() const;
    bool resting() const;
    /// The page that a right answer will open (empty when none is asked for).
    const std::string& pendingUrl() const { return url_; }

    void awake() override;
    void update() override;
    void onDestroy() override;

    static void bind(engine::Binder<GrownUpsGate>& b);

private:
    void build();
    void ask(std::string url, std::function<void()> afterOpened);
    void showRest();
    void shut();
    void showEntered();
    void setKeysOn(bool on);
    double now() const;

    engine::ObjectRef panel_, lead_, question_;
    std::array<engine::ObjectRef, kAnswerLength> dots_;
    std::array<engine::ObjectRef, 9> keys_;
    Answer answer_{};
    int entered_ = 0;
    std::string url_;
    std::function<void()> afterOpened_;
    int wrongInARow_ = 0;
    double restUntil_ = 0;
    double askedAt_ = 0;
    int64_t backClosedFrame_ = -1;
};

}  // namespace shell
