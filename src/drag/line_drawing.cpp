#include "drag/line_drawing.h"

#include "audio/audio_manager.h"
#include "drag/drag_behaviours.h"
#include "drag/game_manager.h"
#include "runtime/engine.h"
#include "core/log.h"
#include "runtime/input.h"

namespace drag {

using engine::SceneObject;
using engine::Vec3;

// ------------------------------------------------------------------ shared

bool LineTool::addPoint(Vec3 q) {
    // From the far-away start value the distance overflows to infinity: the first
    // point always passes.
    if ((q - lastPos).length() <= threshold) return false;
    lastPos = q;
    linePoints.push_back(q);
    if (isDrawLine) UpdateLine();
    return true;
}

void LineTool::UpdateLine() {
    engine::LineRenderer* lr = lineRenderer.get();
    if (!lr) return;
    lr->startWidth = startWidth;
    lr->endWidth = endWidth;
    const int size = static_cast<int>(linePoints.size());
    lr->setPositionCount(size);
    for (int i = lineCount; i < size; ++i) lr->setPosition(i, linePoints[static_cast<size_t>(i)]);
    lineCount = size;
}

void LineTool::ResetLine() {
    linePoints.clear();
    isDrawLine = false;
}

void LineTool::startLine(Vec3 first) {
    SceneObject* tmpl = line.get();
    if (!tmpl) {
        logError("no line template to draw with");
        return;
    }
    SceneObject* copy = engine().instantiate(*tmpl);
    if (!copy) return;
    copy->setParent(lineParent.get(), true);
    copy->setActive(true);  // the template itself usually waits hidden
    currLine = copy;
    lineRenderer = copy->getComponent<engine::LineRenderer>();
    if (engine::LineRenderer* lr = lineRenderer.get()) {
        if (lr->positionCount() < 1) lr->setPositionCount(1);
        lr->setPosition(0, first);
    } else {
        logErrorf("the line template '{}' has no LineRenderer", tmpl->name());
    }
    isDrawLine = true;
}

// ------------------------------------------------------------------ DragDrop2D

void DragDrop2D::bind(engine::Binder<DragDrop2D>& b) {
    b.name("DragDrop2D");
    bindShared(b);
    b.field("startingPoint", &DragDrop2D::startingPoint);
    b.field("lineDrawArea", &DragDrop2D::lineDrawArea);
    b.op("InitLine", &DragDrop2D::InitLine);
    b.op("DrawLine", &DragDrop2D::DrawLine);
}

void DragDrop2D::awake() { thisCamera = engine::Camera::main(engine()); }

void DragDrop2D::start() {
    SceneObject* area = lineDrawArea.get();
    SceneObject* bl = area ? area->findChild("BL") : nullptr;
    SceneObject* tr = area ? area->findChild("TR") : nullptr;
    if (!bl || !tr) {
        // Nothing lies strictly between equal corners: no cream, but the bag still moves.
        logError("the lineDrawArea needs children \"BL\" and \"TR\"; no cream will be drawn");
        return;
    }
    BL = bl->localPosition();
    TR = tr->localPosition();
}

void DragDrop2D::onPointerDown() { offset = object().position() - pointerWorld(engine(), kDragDepth); }

void DragDrop2D::onPointerDrag() {
    object().setPosition(pointerWorld(engine(), kDragDepth) + offset);
    const Vec3 p = object().localPosition();
    const bool inside = BL.x < p.x && BL.y < p.y && p.x < TR.x && p.y < TR.y;
    if (inside) {
        if (!initLine) {
            InitLine();
            initLine = true;
            audio::AudioManager::play(engine(), "Creaming");
        }
        DrawLine();
    } else {
        ResetLine();
        initLine = false;
        audio::AudioManager::stop(engine(), "Creaming");
    }
}

void DragDrop2D::onPointerUp() {
    ResetLine();
    initLine = false;
    object().setLocalPosition(GameManager::Instance(engine()).old_pos);
    audio::AudioManager::stop(engine(), "Creaming");
}

void DragDrop2D::InitLine() {
    SceneObject* nozzle = startingPoint.get();
    startLine(nozzle ? nozzle->position() : object().position());
}

void DragDrop2D::DrawLine() {
    if (SceneObject* nozzle = startingPoint.get())
        addPoint(nozzle->position());
    else
        logError("no startingPoint (the nozzle) to draw from");
}

// ------------------------------------------------------------------ DrawLine

void DrawLine::bind(engine::Binder<DrawLine>& b) {
    b.name("DrawLine");
    bindShared(b);
}

void DrawLine::awake() { thisCamera = engine::Camera::main(engine()); }

void DrawLine::update() {
    const engine::Input& in = engine().input();
    if (in.pointerDownThisFrame()) startLine(pointerWorld(engine(), 0));
    if (in.pointerHeld() || in.pointerDownThisFrame()) {
        const engine::Camera* cam = thisCamera.get();
        const Vec3 q = pointerWorld(engine(), cam ? cam->nearClipPlane : 0);
        if (addPoint(q)) engine::Log::infof("({:.2f}, {:.2f}, {:.2f})", q.x, q.y, q.z);
    }
    if (in.pointerUpThisFrame()) ResetLine();
}

}  // namespace drag
