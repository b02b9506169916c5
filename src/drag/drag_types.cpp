#include "drag/drag_types.h"

#include "drag/drag_behaviours.h"
#include "drag/drag_clamp.h"
#include "drag/drag_clamp_rolling_pin.h"
#include "drag/drag_clamp_sponge.h"
#include "drag/line_drawing.h"
#include "drag/raise_while_held.h"
#include "core/type_registry.h"

namespace drag {

void registerDragTypes() {
    auto& r = engine::TypeRegistry::global();
    r.add<Drag>();
    r.add<Drag_Generic>();
    r.add<Drag_Sponge>();
    r.add<Drag_Bed>();
    r.add<Drag_Clamp_Sponge>();
    r.add<DragDrop2D>();
    r.add<DrawLine>();
    r.add<RaiseWhileHeld>();
    r.add<Drag_Clamp>();
    r.add<Drag_Clamp_RollingPin>();
}

}  // namespace drag
