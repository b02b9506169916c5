/*
 * Works out where interface elements lie, how large their text is and which of them a pointer
 * hits. A canvas's scale factor feeds the element-to-screen transform, and picking runs that
 * transform backwards, visiting canvases and elements in reverse draw order. A button remembers
 * its press between pointer down and up, then picks again on release to decide whether to send its
 * bound calls.
 */
#include "runtime/render/ui.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/screen.h"
#include "core/type_registry.h"
#include "runtime/render/draw_order.h"
#include "runtime/input.h"
#include "runtime/render/image.h"
#include "runtime/services/strings.h"

namespace engine {

void Canvas::bind(Binder<Canvas>& b) {
    b.name("Canvas");
    b.field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasScaler::bind(Binder<CanvasScaler>& b) {
    b.name("CanvasScaler");
    b.field("referenceResolution", &CanvasScaler::referenceResolution);
    b.field("screenMatchMode", &CanvasScaler::screenMatchMode);
    b.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    b.op("SetMatchWidthOrHeight", &CanvasScaler::setMatch);
}

float canvasScaleFactor(const CanvasScaler* scaler, const Screen& screen) {
    // Without a usable reference, one reference pixel is one screen pixel; this also keeps the
    // divisions below from dividing by zero.
    if (!scaler || scaler->referenceResolution.x <= 0 || scaler->referenceResolution.y <= 0) return 1.0f;
    const float byWidth = static_cast<float>(screen.width) / scaler->referenceResolution.x;
    const float byHeight = static_cast<float>(screen.height) / scaler->referenceResolution.y;
    switch (scaler->screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink: return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    const float m = std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f);
    // On a 1440x1280 screen with a 720x1280 reference the ratios are 2 and 1, their logs 1 and 0;
    // a match of 0.5 gives 2^0.5, about 1.41, where Expand gives 1 and Shrink 2.
    const float lw = std::log2(byWidth), lh = std::log2(byHeight);
    return std::exp2(lw + (lh - lw) * m);
}

void Text::bind(Binder<Text>& b) {
    b.name("Text");
    b.field("text", &Text::text);
    b.field("textKey", &Text::textKey);
    b.field("fontSize", &Text::fontSize);
    b.field("minFontSize", &Text::minFontSize);
    b.field("wrap", &Text::wrap);
    b.field("color", &Text::color);
    b.field("alignment", &Text::alignment);
    b.field("size", &Text::size);
    b.field("raycastTarget", &Text::raycastTarget);
    b.op("SetText", &Text::setText);
}

// Returns a reference, which for unkeyed text is the member itself, so a later setText changes
// what the caller sees.
const std::string& Text::displayed() const {
    if (textKey.empty()) return text;
    const auto& strings = engine().services().strings;
    return strings ? strings->text(textKey) : textKey;
}

TextPixels textPixels(const Text& t, float pxPerRef) {
    TextPixels p;
    p.box = t.size * pxPerRef;
    p.pixels = std::max(1, static_cast<int>(std::lround(t.fontSize * pxPerRef)));
    // The small subtraction keeps float noise from adding a pixel: 24 at scale 1.5 is 36, and a
    // product of 36.0001 still gives 36, not 37. The upper clamp holds when minFontSize exceeds
    // fontSize, and pixels being at least 1 keeps the clamp's range valid.
    p.minPixels = std::clamp(static_cast<int>(std::ceil(t.minFontSize * pxPerRef - 1e-3f)), 1, p.pixels);
    return p;
}

TextLayout layoutTextIn(const Text& t, const std::string& words, float pxPerRef, TextMeasure* measure) {
    const TextPixels p = textPixels(t, pxPerRef);
    if (measure) return layoutText(*measure, words, p.box, p.pixels, p.minPixels, t.wrap);
    TextLayout as;
    as.pixels = p.pixels;
    as.lines = {words};
    return as;
}

void FieldCodec<BindingList>::load(BindingList& list, const nlohmann::json& v, LoadContext& ctx) {
    // Loading replaces earlier calls rather than adding to them; null therefore leaves an empty
    // list, and a lone object becomes a list of one.
    list.calls.clear();
    if (v.is_null()) return;
    if (v.is_array()) {
        FieldCodec<std::vector<Binding>>::load(list.calls, v, ctx);
        return;
    }
    list.calls.emplace_back();
    FieldCodec<Binding>::load(list.calls.back(), v, ctx);
}

nlohmann::json FieldCodec<BindingList>::save(const BindingList& list, SaveContext& ctx) {
    // The list form is used even for a single call, which load accepts as well.
    return FieldCodec<std::vector<Binding>>::save(list.calls, ctx);
}

void Button::bind(Binder<Button>& b) {
    b.name("Button");
    b.field("interactable", &Button::interactable);
    b.field("onClick", &Button::onClick);
    b.op("Click", &Button::Click);
    b.op("SetInteractable", &Button::setInteractable);
}

void Button::Click() {
    // Click is also bound as an op, so it checks the state itself instead of relying on the
    // pointer handlers.
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.send();
}

void Button::onPointerDown() { pressed_ = interactable; }

void Button::onPointerUp() {
    const bool wasPressed = pressed_;
    // Cleared before anything can return or send, so the bound calls already see the button as
    // released.
    pressed_ = false;
    if (!wasPressed || !interactable) return;
    // A click is a release over the same control; sliding off cancels it.
    SceneObject* under = uiPressReceiver(pickUi(engine(), engine().input().pointerPosition()));
    // Compares the press receiver, not the picked element, so a release over a child graphic such
    // as a label still counts as over this button.
    if (under == &object()) Click();
}

// ------------------------------------------------------------------ layout

Canvas* canvasOf(const SceneObject& object) {
    // Starts at the object itself and passes over disabled canvases to an enabled one further up.
    // Only the component's flag is tested, not whether its object is active.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

Affine2D uiToScreen(const SceneObject& object, const Canvas& canvas, const Screen& screen) {
    return CanvasToScreen(canvas, screen).of(object);
}

CanvasToScreen::CanvasToScreen(const Canvas& canvas, const Screen& screen)
    : CanvasToScreen(canvas, canvas.object().getComponent<CanvasScaler>(), screen) {}

CanvasToScreen::CanvasToScreen(const Canvas& canvas, const CanvasScaler* scaler, const Screen& screen)
    : root_(&canvas.object()) {
    const float s = canvasScaleFactor(scaler, screen);
    // Puts the canvas centre at the screen centre and flips y: at scale 1 on a 720x1280 screen,
    // local (0, 400) lands at (360, 240).
    base_ = {s, 0, 0, -s, static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
    // Cancels the canvas object's own world transform, so moving or scaling that object does not
    // shift its interface on screen.
    rootInverse_ = root_->worldMatrix().inverse();
}

Affine2D CanvasToScreen::of(const SceneObject& object) const {
    // The root would give its inverse times itself; returning the base directly avoids rounding.
    if (&object == root_) return base_;
    return base_ * (rootInverse_ * object.worldMatrix());
}

std::optional<Vec2> uiBoxSize(const SceneObject& object) {
    // An Image takes precedence when an object carries both graphics.
    if (const Image* i = object.getComponent<Image>()) return i->size;
    if (const Text* t = object.getComponent<Text>()) return t->size;
    return std::nullopt;
}

std::vector<Canvas*> canvasesInDrawOrder(Engine& engine) {
    std::vector<Canvas*> out;
    canvasesInDrawOrder(engine, out);
    return out;
}

void canvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& out) {
    out.clear();
    engine.forEachObject(
        [&](SceneObject& o) {
            if (Canvas* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) out.push_back(c);
        },
        false);
    // The sort must be stable: canvases were gathered in scene order, and those with equal
    // sortingOrder have to keep it.
    stableSortInPlace(out, [](const Canvas* c) { return c->sortingOrder; });
}

namespace {

bool isRaycastTarget(const SceneObject& o) {
    if (const Image* i = o.getComponent<Image>(); i && i->isActiveAndEnabled() && i->raycastTarget) return true;
    if (const Text* t = o.getComponent<Text>(); t && t->isActiveAndEnabled() && t->raycastTarget) return true;
    return false;
}

bool contains(const SceneObject& o, const Canvas& canvas, const Screen& screen, Vec2 p) {
    const std::optional<Vec2> box = uiBoxSize(o);
    if (!box) return false;
    // Testing in the element's own space makes rotation and scale count: a 320x140 box accepts
    // local x within 160 and y within 70 of its centre, edges included.
    const Vec2 local = uiToScreen(o, canvas, screen).inverse().apply(p);
    return std::abs(local.x) <= box->x * 0.5f && std::abs(local.y) <= box->y * 0.5f;
}

}  // namespace

SceneObject* pickUi(Engine& engine, Vec2 p) {
    const Screen& screen = engine.screen();
    const std::vector<Canvas*> canvases = canvasesInDrawOrder(engine);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // The elements of this canvas in draw order, without nested canvases.
        std::vector<SceneObject*> elements;
        // Parents are listed before their children, so the reverse scan below meets children and
        // later siblings first. An inactive object drops its whole subtree, and an enabled nested
        // canvas is left out because it has its own turn in the outer loop.
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (&o != &(*c)->object())
                if (Canvas* nested = o.getComponent<Canvas>(); nested && nested->enabled()) return;
            elements.push_back(&o);
            for (SceneObject* child : o.children()) walk(*child);
        };
        walk((*c)->object());
        for (auto e = elements.rbegin(); e != elements.rend(); ++e)
            if (isRaycastTarget(**e) && contains(**e, **c, screen, p)) return *e;
    }
    return nullptr;
}

SceneObject* uiPressReceiver(SceneObject* picked) {
    for (SceneObject* o = picked; o; o = o->parent()) {
        // Interactability is not checked, so a disabled button still takes the press instead of
        // letting it reach a button further up. The test comes before the canvas stop, so a button
        // on the canvas object itself is found.
        if (o->getComponent<Button>()) return o;
        if (o->getComponent<Canvas>()) break;
    }
    return picked;
}

}  // namespace engine
