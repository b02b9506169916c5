// Interface canvases: screen-space overlays drawn after the world.
//
// A Canvas object is the root of an interface; the objects under it place
// themselves by local position, rotation and scale in reference pixels from the
// canvas centre, y up (a local x of 1200 lies beyond the right edge of a
// 720-wide reference screen). A CanvasScaler on the canvas object sets how
// reference pixels become screen pixels: in the MatchWidthOrHeight mode (the
// default) the reference resolution is matched by width (matchWidthOrHeight 0),
// by height (1) or in between; Expand scales so that the whole reference fits
// on the screen (the smaller of the two ratios: the main camera fits the world
// the same way, so an Expand canvas lines up with the world on every screen);
// Shrink so that the reference covers the screen (the larger).
//
// Under a canvas: Image (render/image.h), Text and Button. The topmost UI
// element under the pointer whose raycastTarget is set takes a press before any
// world collider; the press goes to the nearest object at or above it that has
// a Button (else to the element's own object), as pointer down / up moments.
//
// Scene data:
//   { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 0 },
//       { "type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0 } ],
//     "children": [
//       { "name": "PlayBtn", "position": [0, -300], "components": [
//           { "type": "Image", "sprite": "sprites/button.svg", "size": [320, 140] },
//           { "type": "Button", "onClick": { "target": "menu", "op": "PlayBtnClicked" } } ] },
//       { "name": "Title", "position": [0, 400], "components": [
//           { "type": "Text", "textKey": "menu.title", "fontSize": 72, "color": "#ff6fa8" } ] } ] }
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/binding.h"
#include "core/component.h"
#include "core/field_codec.h"
#include "runtime/render/render_device.h"
#include "runtime/render/text_layout.h"

namespace engine {

template <class T>
class Binder;
class Screen;

class Canvas : public Component {
public:
    int sortingOrder = 0;  ///< canvases draw in this order (then scene order), all after the world
    static void bind(Binder<Canvas>& b);
};

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<const char*, int> values[] = {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
};

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{720, 1280};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  ///< 0 matches the width, 1 the height (MatchWidthOrHeight mode only)
    void setMatch(float m) { matchWidthOrHeight = m; }
    static void bind(Binder<CanvasScaler>& b);
};

/// Screen pixels per reference pixel for a canvas with this scaler on this
/// screen (the two ratios blended in log space, so 0.5 is their geometric mean).
float canvasScaleFactor(const CanvasScaler* scaler, const Screen& screen);

template <>
struct EnumNames<TextAlign> {
    static constexpr std::pair<const char*, int> values[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
};

/// A text's box and sizes in output pixels at `pxPerRef` output pixels per
/// reference pixel: its font size rounded, its least size rounded up (so that
/// it is never below minFontSize).
struct TextPixels {
    Vec2 box;
    int pixels = 0, minPixels = 0;
    bool operator==(const TextPixels&) const = default;
};
class Text;

/// Words drawn with the bundled font inside a box of `size` reference pixels
/// centred on the object, each line aligned left, centre or right in it and
/// the block centred up and down. The words are `text`, or, when `textKey` is
/// set, that key's text in the player's language (platform/services/strings.h).
/// They are drawn at `fontSize` when they fit the box; else, with `wrap`, on one
/// line a little smaller (to 85%) or broken at spaces into even lines as the
/// box's height takes; else smaller, but never below `minFontSize` (then they
/// overflow, and that is logged once).
/// Fitting happens at the canvas's own scale, so that a panel popping up or a
/// button pressed does not reflow its words.
class Text : public Component {
public:
    /// The least size a grown-up's word should shrink to, in reference pixels.
    static constexpr float kReadableSize = 24;

    std::string text;
    std::string textKey;                ///< when set, the words of this key (text is not shown)
    float fontSize = 40;                ///< reference pixels
    float minFontSize = kReadableSize;  ///< the least size it may shrink to (never above fontSize)
    bool wrap = false;                  ///< may break at spaces onto more lines
    Color color{0.25f, 0.17f, 0.3f, 1};
    TextAlign alignment = TextAlign::Center;
    Vec2 size{400, 80};
    bool raycastTarget = false;

    /// The words shown: text, or textKey's words in the language in use (the
    /// key itself where the engine has no strings).
    const std::string& displayed() const;
    /// Shows these words (a key set before no longer counts).
    void setText(std::string t) {
        text = std::move(t);
        textKey.clear();
    }
    static void bind(Binder<Text>& b);

    /// The renderer's last layout of these words (the renderer fills it).
    struct LaidOut {
        std::string words;
        TextPixels at;
        bool wrap = false;
        TextLayout layout;
        bool overflowReported = false;
    };
    mutable std::optional<LaidOut> laidOut;
};

TextPixels textPixels(const Text& text, float pxPerRef);
/// The words laid out in the text's box at that scale (the renderer lays each
/// text out at its canvas's scale). Without a measure: as they are, one line.
TextLayout layoutTextIn(const Text& text, const std::string& words, float pxPerRef, TextMeasure* measure);

/// Calls, wired in scene data: one binding object or a list of them.
struct BindingList {
    std::vector<Binding> calls;
    void send() const {
        for (const Binding& b : calls) b.send();
    }
};
template <>
struct FieldCodec<BindingList> {
    static void load(BindingList& list, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json save(const BindingList& list, SaveContext& ctx);
};

/// A UI control: a press and release over it calls onClick, while interactable.
/// While pressed its graphics shrink a little and darken; while not
/// interactable they are drawn faded.
class Button : public Component {
public:
    bool interactable = true;
    BindingList onClick;

    bool pressed() const { return pressed_; }
    void setInteractable(bool on) { interactable = on; }
    /// Makes the click as if the player pressed and released over it.
    void Click();

    void onPointerDown() override;
    void onPointerUp() override;
    void onDisable() override { pressed_ = false; }

    static void bind(Binder<Button>& b);

private:
    bool pressed_ = false;
};

// ------------------------------------------------------------------ layout

/// Where an interface element lies: its object's transform under its canvas in
/// screen pixels (y down), and the element's box in its own reference pixels.
struct UiPlacement {
    Affine2D toScreen;  ///< element-local reference pixels (y up) -> screen pixels
    Vec2 size;          ///< the element's box, centred on its origin
};

/// The canvas an object lies under (itself included), if it is active.
Canvas* canvasOf(const SceneObject& object);
/// The element-local to screen transform of an object under a canvas.
Affine2D uiToScreen(const SceneObject& object, const Canvas& canvas, const Screen& screen);
/// uiToScreen for the many objects of one canvas, the canvas's own part (its
/// scale, its inverse) worked out once; the same transforms to the bit.
class CanvasToScreen {
public:
    CanvasToScreen(const Canvas& canvas, const Screen& screen);
    /// The same with the canvas's scaler (or null) already at hand.
    CanvasToScreen(const Canvas& canvas, const CanvasScaler* scaler, const Screen& screen);
    Affine2D of(const SceneObject& object) const;

private:
    const SceneObject* root_;
    Affine2D base_, rootInverse_;
};
/// The box of a UI element's graphic (Image or Text), if it has one.
std::optional<Vec2> uiBoxSize(const SceneObject& object);

/// The topmost active UI element under the screen point that is a raycast
/// target, or nullptr. Canvases are searched from the last drawn down.
SceneObject* pickUi(Engine& engine, Vec2 screenPoint);
/// The object that takes a press on a picked element: the nearest with a Button.
SceneObject* uiPressReceiver(SceneObject* picked);

/// Canvases in draw order (sortingOrder, then scene order).
std::vector<Canvas*> canvasesInDrawOrder(Engine& engine);
/// The same into `out` (cleared first), which keeps its memory from frame to frame.
void canvasesInDrawOrder(Engine& engine, std::vector<Canvas*>& out);

}  // namespace engine
