/*
 * Puts a question in number words between a link and its page, and opens the page only after the
 * digits are tapped in order. open() checks the address and finds the registered gate, ask() draws
 * the answer and shows the panel, and KeyPressed() compares each tap with it. A right answer, a
 * wrong one and Close() all end in shut(), which drops the pending address and callback. A wrong
 * tap also sets restUntil_, and until that time ask() shows the resting words instead of a
 * question. awake() has to build the panel before any of this can show.
 */
#include "shell/grown_ups_gate.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "runtime/anim/animation.h"
#include "core/binding.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"
#include "runtime/render/image.h"
#include "runtime/render/ui.h"
#include "runtime/services/strings.h"
#include "runtime/services/url_opener.h"
#include "session/game_session.h"

namespace shell {

using engine::Log;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xd93c72 gives 217, 60 and 114 over 255, about 0.85,
// 0.24 and 0.45.
constexpr engine::Color rgb(unsigned hex, float alpha = 1) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
}

// The look: the game's cream panels with a purple band for the grown-ups' part.
constexpr engine::Color kDim = rgb(0x3a1f4a, 0.8f);
constexpr engine::Color kTitleShadow = rgb(0x5a32a0, 0.6f);
constexpr engine::Color kLeadColour = rgb(0x6a3a5a);
constexpr engine::Color kQuestionColour = rgb(0xd93c72);
constexpr engine::Color kKeyDigitColour = rgb(0x6a40b8);
constexpr engine::Color kDotEmpty = rgb(0xd9cdf7);
constexpr engine::Color kDotEntered = rgb(0x9d74f0);

constexpr Vec2 kWindowSize{640, 980};
constexpr float kKeySize = 140;  // reference pixels: about 13 mm on a phone
// Measured from centre to centre, so keys of 140 stand 20 apart.
constexpr float kKeyPitch = 160;
constexpr float kKeypadTop = 0;                         // the first row's centre
constexpr float kQuestionSize = 58, kRestingSize = 42;  // the resting words are longer

SceneObject* child(SceneObject* parent, const char* name, Vec2 at = {}) {
    SceneObject* o = parent->engine().createObject(name, parent);
    o->setLocalPosition(Vec3{at.x, at.y, 0});
    return o;
}

// Raycasts are off unless asked for: the dim, the window, the keys and the close button take them,
// while the dots and the close icon do not.
engine::Image* image(SceneObject* o, const char* sprite, Vec2 size, bool raycast = false) {
    auto* img = o->addComponent<engine::Image>();
    if (sprite) img->sprite = engine::AssetRef{sprite};
    img->size = size;
    img->raycastTarget = raycast;
    return img;
}

engine::Text* text(SceneObject* o, std::string words, float fontSize, engine::Color colour, Vec2 size) {
    auto* t = o->addComponent<engine::Text>();
    t->text = std::move(words);
    t->fontSize = fontSize;
    t->color = colour;
    t->size = size;
    return t;
}

// `op` is a name registered in GrownUpsGate::bind(), so a rename there has to be repeated in
// build().
void onClick(SceneObject* o, SceneObject* target, const char* op, engine::Arg arg = {}) {
    auto* button = o->addComponent<engine::Button>();
    button->onClick.calls.push_back(engine::Binding{engine::ObjectRef(target), op, std::move(arg)});
}

/// Words of the string tables, by their key.
engine::Text* textOfKey(SceneObject* o, const char* key, float fontSize, engine::Color colour, Vec2 size) {
    engine::Text* t = text(o, "", fontSize, colour, size);
    t->textKey = key;
    return t;
}

// The question holds literal words while asking and a table key while resting, so the literal is
// cleared before the key is set. A fontSize of 0 keeps the present size.
void setKey(const engine::ObjectRef& ref, const char* key, float fontSize = 0) {
    if (SceneObject* o = ref.get())
        if (auto* t = o->getComponent<engine::Text>()) {
            t->text.clear();
            t->textKey = key;
            if (fontSize > 0) t->fontSize = fontSize;
        }
}

void setText(const engine::ObjectRef& ref, std::string words, float fontSize = 0) {
    if (SceneObject* o = ref.get())
        if (auto* t = o->getComponent<engine::Text>()) {
            t->setText(std::move(words));
            if (fontSize > 0) t->fontSize = fontSize;
        }
}

// One-shots: quick taps on the keys each sound, overlapping.
void playClick(engine::Engine& e) { audio::AudioManager::playShot(e, "Click"); }

}  // namespace

void GrownUpsGate::bind(engine::Binder<GrownUpsGate>& b) {
    b.name("GrownUpsGate");
    b.op("KeyPressed", &GrownUpsGate::KeyPressed);
    b.op("Close", &GrownUpsGate::Close);
}

// ------------------------------------------------------------------ words

namespace {
// wordsOf() and digitsOf() both take their words from here, so a question written with one table
// can be read back with the same table.
std::string numberWord(int d, const engine::Strings* words) {
    const std::string key = GateWords::digit(d);
    return words ? words->text(key) : key;
}
}  // namespace

std::string GrownUpsGate::wordsOf(const Answer& answer, const engine::Strings* words) {
    std::string out;
    for (int d : answer) {
        if (!out.empty()) out += GateWords::separator;
        // Only the keys for 1 to 9 are used, so a value outside that range takes the nearest one:
        // a 0 is written as the word for 1.
        out += numberWord(std::clamp(d, 1, 9), words);
    }
    return out;
}

// Cuts the question at each separator and compares each piece with the nine number words. The
// match is exact, so a different case or an extra space gives nothing.
std::optional<GrownUpsGate::Answer> GrownUpsGate::digitsOf(std::string_view question, const engine::Strings* words) {
    Answer answer{};
    int count = 0;
    size_t at = 0;
    const std::string_view sep = GateWords::separator;
    // The last piece moves `at` to size + 2, which ends the loop. Because of the <=, an empty
    // question or a trailing separator still yields an empty piece, which is looked up like any
    // other word and not silently passed over.
    while (at <= question.size()) {
        size_t end = question.find(sep, at);
        if (end == std::string_view::npos) end = question.size();
        const std::string_view word = question.substr(at, end - at);
        int digit = 0;
        for (int d = 1; d <= 9 && !digit; ++d)
            if (word == numberWord(d, words)) digit = d;
        // The count is tested before the write below, so a fourth number is rejected instead of
        // landing outside the array.
        if (!digit || count == kAnswerLength) return std::nullopt;
        answer[static_cast<size_t>(count++)] = digit;
        at = end + sep.size();
    }
    if (count != kAnswerLength) return std::nullopt;
    return answer;
}

// ------------------------------------------------------------------ the run's gate

bool GrownUpsGate::open(engine::Engine& engine, std::string url, std::function<void()> afterOpened) {
    engine::UrlOpener* urls = engine.services().urls.get();
    if (!urls) {
        Log::errorf("cannot open {}: this platform has no way to open pages", url);
        return false;
    }
    // Tested before the question is shown, so that nobody answers it for an address the opener
    // refuses.
    if (!urls->addressFor(url)) {
        urls->open(url);  // refused, and says why
        return false;
    }
    GrownUpsGate* gate = instance(engine).get();
    // An inactive gate counts as none, since its panel is a child of its object and would stay
    // hidden with it.
    if (!gate || !gate->object().activeInHierarchy()) {
        Log::errorf("grown-ups' gate: there is none in this run, so {} is not opened", url);
        return false;
    }
    gate->ask(std::move(url), std::move(afterOpened));
    // True means the request was handed to the gate, not that the page was opened; it is also the
    // result while the gate rests.
    return true;
}

bool GrownUpsGate::openStorePage(engine::Engine& engine, std::function<void()> afterOpened) {
    return open(engine, engine.services().app.storePage(), std::move(afterOpened));
}

// Returns a reference into the session, so awake() and onDestroy() register and clear the gate by
// assigning through it.
engine::ComponentRef<GrownUpsGate>& GrownUpsGate::instance(engine::Engine& engine) {
    return game::session(engine).grownUpsGate;
}

bool GrownUpsGate::showing(engine::Engine& engine) {
    const GrownUpsGate* gate = instance(engine).get();
    return gate && gate->isOpen();
}

bool GrownUpsGate::holdsBackKey(engine::Engine& engine) {
    const GrownUpsGate* gate = instance(engine).get();
    // update() may have closed the gate before another handler asks in the same frame, and
    // isOpen() is then already false. The stored frame number still claims the press, so one press
    // does not both close the gate and act on the menu beneath.
    return gate && (gate->isOpen() || gate->backClosedFrame_ == engine.time().frameCount);
}

bool GrownUpsGate::isOpen() const {
    const SceneObject* p = panel_.get();
    return p && p->activeSelf();
}

bool GrownUpsGate::resting() const { return now() < restUntil_; }

// Unscaled time keeps the rest and the reading delay running when game time is slowed or paused.
double GrownUpsGate::now() const { return engine().time().unscaledTime; }

// ------------------------------------------------------------------ moments

void GrownUpsGate::awake() {
    engine::ComponentRef<GrownUpsGate>& registered = instance(engine());
    // A copy returns before build(), so it neither registers nor makes a panel.
    if (registered && registered.get() != this) {
        object().destroy();
        return;
    }
    registered = this;
    object().markPersistent();
    build();
}

void GrownUpsGate::onDestroy() {
    // The comparison matters when a copy is destroyed: without it, the copy would unregister the
    // gate still in use.
    if (engine::ComponentRef<GrownUpsGate>& registered = instance(engine()); registered.get() == this) registered = {};
}

void GrownUpsGate::update() {
    if (!isOpen() || !engine().input().backKeyDown()) return;
    backClosedFrame_ = engine().time().frameCount;
    Close();
}

// The panel, built here so that every scene gets the same one from one line of
// scene data, and its words stay with the code that chooses them.
void GrownUpsGate::build() {
    SceneObject& root = object();
    auto* canvas = root.addComponent<engine::Canvas>();
    canvas->sortingOrder = 60;  // over the house ads (40) and every scene's own canvases
    auto* scaler = root.addComponent<engine::CanvasScaler>();
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;

    SceneObject* panel = child(&root, "GatePanel");
    panel_ = panel;
    SceneObject* dim = child(panel, "GateDim");
    image(dim, nullptr, {3000, 3000}, true)->color = kDim;
    onClick(dim, &root, "Close");

    SceneObject* window = child(panel, "GateWindow");
    // The window takes raycasts itself, so a tap between the keys stops here and does not reach
    // the dim behind, which would close the gate.
    image(window, "sprites/ui/panel_gate.svg", kWindowSize, true);
    auto* pop = window->addComponent<engine::Animation>();
    pop->clips = {engine::AssetRef{"clips/shell_panel_pop.json"}};

    // The shadow has the same words 3 to the right and 4 lower, and is created first so that the
    // title lies over it.
    textOfKey(child(window, "GateTitleShadow", {3, 411}), GateWords::title, 46, kTitleShadow, {440, 70});
    textOfKey(child(window, "GateTitle", {0, 415}), GateWords::title, 46, engine::Color::white(), {440, 70});
    lead_ = child(window, "GateLead", {0, 292});
    textOfKey(lead_.get(), GateWords::lead, 32, kLeadColour, {580, 50});
    question_ = child(window, "GateQuestion", {0, 222});
    text(question_.get(), "", kQuestionSize, kQuestionColour, {600, 84});
    for (int i = 0; i < kAnswerLength; ++i) {
        // The centres fall at -56, 0 and 56. The start offset suits three dots, so a change of
        // kAnswerLength needs a new one to keep the row centred.
        SceneObject* dot = child(window, ("GateDot" + std::to_string(i + 1)).c_str(), {-56.0f + 56.0f * i, 150});
        image(dot, "sprites/ui/gate_dot.svg", {36, 36});
        dots_[static_cast<size_t>(i)] = dot;
    }
    for (int d = 1; d <= 9; ++d) {
        // Rows and columns count from 0 at the top left: 6 gives row 1 and column 2, so its key is
        // centred at x = 160, y = -160.
        const int row = (d - 1) / 3, column = (d - 1) % 3;
        SceneObject* key =
            child(window, ("GateKey" + std::to_string(d)).c_str(),
                  {kKeyPitch * static_cast<float>(column - 1), kKeypadTop - kKeyPitch * static_cast<float>(row)});
        image(key, "sprites/ui/gate_key.svg", {kKeySize, kKeySize}, true);
        onClick(key, &root, "KeyPressed", d);
        text(child(key, "GateKeyDigit", {0, 6}), std::to_string(d), 76, kKeyDigitColour, {120, 100});
        keys_[static_cast<size_t>(d - 1)] = key;
    }
    SceneObject* close = child(window, "GateCloseBtn", {286, 450});
    image(close, "sprites/ui/round_pink.svg", {112, 112}, true);
    onClick(close, &root, "Close");
    image(child(close, "GateCloseIcon", {0, 5}), "sprites/ui/icon_close.svg", {60, 60});

    // The panel's active flag is the gate's open state, which isOpen() reads, so the gate starts
    // closed.
    panel->setActive(false);
}

// ------------------------------------------------------------------ asking

void GrownUpsGate::ask(std::string url, std::function<void()> afterOpened) {
    SceneObject* panel = panel_.get();
    if (!panel) return;
    if (resting()) {
        Log::infof("grown-ups' gate: resting after a wrong answer; {} is not asked for", url);
        // An empty url_ marks a panel that only rests: KeyPressed() ignores taps, and Close() has
        // no unopened page to log.
        url_.clear();
        afterOpened_ = nullptr;
        showRest();
    } else {
        // A request made while a question is already showing replaces it: new address and
        // callback, new digits, no taps entered and a fresh reading delay.
        url_ = std::move(url);
        afterOpened_ = std::move(afterOpened);
        // Each digit is drawn on its own, so an answer may repeat one, such as 4, 4, 2. Taps are
        // compared by position, so a repeat needs no special care.
        for (int& d : answer_) d = engine().random().range(1, 10);
        entered_ = 0;
        askedAt_ = now();
        setKey(lead_, GateWords::lead);
        setText(question_, wordsOf(answer_, engine().services().strings.get()), kQuestionSize);
        // Undoes an earlier showRest(), which turned the keys off; showEntered() below brings back
        // the dots it hid.
        setKeysOn(true);
        showEntered();
        Log::infof("grown-ups' gate: asking before opening {}", url_);
    }
    panel->setActive(true);
}

// These words and the disabled keys stay until the next ask(), even if the rest runs out while the
// panel is open.
void GrownUpsGate::showRest() {
    setKey(lead_, GateWords::restingLead);
    setKey(question_, GateWords::restingQuestion, kRestingSize);
    setKeysOn(false);
    entered_ = 0;
    for (const auto& dot : dots_)
        if (SceneObject* o = dot.get()) o->setActive(false);
}

// Colours the dots from entered_ alone: after two right taps the first two are full and the third
// is empty. It also reactivates them.
void GrownUpsGate::showEntered() {
    for (int i = 0; i < kAnswerLength; ++i) {
        SceneObject* o = dots_[static_cast<size_t>(i)].get();
        if (!o) continue;
        o->setActive(true);
        if (auto* img = o->getComponent<engine::Image>()) img->color = i < entered_ ? kDotEntered : kDotEmpty;
    }
}

void GrownUpsGate::setKeysOn(bool on) {
    for (const auto& key : keys_)
        if (SceneObject* o = key.get())
            if (auto* button = o->getComponent<engine::Button>()) button->setInteractable(on);
}

void GrownUpsGate::KeyPressed(int digit) {
    playClick(engine());
    // Past this line a question is on screen and entered_ is 0 to 2, so the index into answer_ is
    // in range: the third right key ends in shut(), which sets entered_ back to 0.
    if (!isOpen() || url_.empty() || resting()) return;
    // The first wrong digit ends the question without waiting for three taps. The delay is
    // measured from when the question appeared, not between taps, so even a right digit fails if
    // it comes too soon.
    if (digit != answer_[static_cast<size_t>(entered_)] || now() - askedAt_ < kReadingSeconds) {
        ++wrongInARow_;
        // Wrong answers in a row rest 5, 10, 20, 40, 80 and 160 seconds; the seventh would give
        // 320 and is held to 300, as are later ones.
        const double rest = std::min(kLongestRestSeconds, kFirstRestSeconds * std::pow(2.0, wrongInARow_ - 1));
        restUntil_ = now() + rest;
        Log::infof("grown-ups' gate: a wrong answer; {} is not opened, and the gate rests {:.0f} s", url_, rest);
        shut();
        return;
    }
    ++entered_;
    showEntered();
    if (entered_ < kAnswerLength) return;

    wrongInARow_ = 0;
    // The address and callback are taken out before shut() clears them. Shutting before the page
    // opens means the callback finds the gate closed and can start a new request.
    const std::string url = url_;
    std::function<void()> after = std::move(afterOpened_);
    shut();
    Log::infof("grown-ups' gate: answered; opening {}", url);
    engine::UrlOpener* urls = engine().services().urls.get();
    if (urls && urls->open(url) && after) after();
}

void GrownUpsGate::Close() {
    playClick(engine());
    if (!isOpen()) return;
    // Closing is not a wrong answer: it starts no rest and leaves wrongInARow_ as it was.
    if (!url_.empty()) Log::infof("grown-ups' gate: closed; {} is not opened", url_);
    shut();
}

// Leaves wrongInARow_ and restUntil_ alone, so a rest outlasts the panel and closing does not
// reset the doubling.
void GrownUpsGate::shut() {
    url_.clear();
    afterOpened_ = nullptr;
    entered_ = 0;
    if (SceneObject* panel = panel_.get()) panel->setActive(false);
}

}  // namespace shell
