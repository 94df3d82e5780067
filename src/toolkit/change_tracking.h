// Internal to the toolkit: how a change that a scene object reports becomes damage. The window is
// damaged where the object's subtree was last drawn and where it is now, cached groups above it
// get the same damage in their layers, a group's record of its children's areas is brought up to
// date, and a child's move is recorded in its cached parent's layer so a pan can shift the layer.
#pragma once

#include "toolkit/geometry.h"

namespace sorvel::toolkit {

class SceneObject;

// What happened to an object, which decides how much of its subtree is damaged.
enum class Change {
  Self,        // the object's own look; children unaffected
  Appearance,  // the object and its subtree redrawn in place (cached groups report their own)
  Geometry,    // the subtree's window positions or visibility changed
  Moved,       // Geometry caused by a move; a cached parent records it to shift its layer
  Detach,      // the subtree leaves the window
  Attach,      // the subtree joins a parent: Geometry, but a cached group in it keeps the layer it drew
               // before (the layer checks its own place and size), unless it changed while away
};

// Reports a change of `object` to the window that shows it; `moved` is the move's offset. Outside
// any window nothing is on screen, and a detached subtree forgets where it was drawn.
void ReportChange(SceneObject& object, Change kind, Point moved = {});

// Reports that only `area` (the object's own units) of the object's look changed, so only that part
// of the window and of the cached layers above it is drawn again; the object's recorded areas follow
// its current paint bounds.
void ReportPartialChange(SceneObject& object, const Rect& area);

// The window area where the subtree was last drawn.
Rect DrawnArea(const SceneObject& object);

}  // namespace sorvel::toolkit
