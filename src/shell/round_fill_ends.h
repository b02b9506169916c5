// RoundFillEnds: round ends for a bar that something else fills from the left
// (the loading scene's bar). A filled image is cut square at its filled edge;
// inside a round frame that looks broken. So the fill image is drawn as the
// bar's straight middle, between the centres of its two round ends, and two
// discs as tall as the bar make the ends: `startCap` at the fill's left end and
// `endCap` on its filled edge. Both show once anything is filled, so the bar is
// a pill from its left end to the filled edge at every fill amount.
//
// The caps are siblings of the fill (same parent), each a disc of the fill's
// height; the fill is Horizontal from its Start. The end cap follows the fill
// amount every frame.
//
// Scene data:
//   { "type": "RoundFillEnds", "fill": "bar-fill", "startCap": "bar-start", "endCap": "bar-end" }
#pragma once

#include "core/component.h"
#include "core/ref_codec.h"
#include "core/type_registry.h"
#include "runtime/render/image.h"

namespace shell {

class RoundFillEnds : public engine::Component {
public:
    engine::ComponentRef<engine::Image> fill;
    engine::ObjectRef startCap;
    engine::ObjectRef endCap;

    void start() override { place(); }
    void update() override { place(); }
    static void bind(engine::Binder<RoundFillEnds>& b);

private:
    void place();
    bool reported_ = false;  ///< a missing part is logged once, not every frame
};

}  // namespace shell
