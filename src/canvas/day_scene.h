// The scene objects that show one day on the canvas, held as one value: the scene shown and the
// scenes kept aside for days shown a moment ago are the same thing, moved whole.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "canvas/content_measure.h"
#include "geometry/geometry.h"
#include "model/records.h"
#include "toolkit/app.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"

namespace sorvel::cards {
class SorvWidget;
}

namespace sorvel::canvas {

class GridPattern;
class cardSketches;
class pictureLayer;
class selectionBand;
class selectionMarks;
class strokeLayer;

// The scene objects that show one card.
struct CardView {
  std::shared_ptr<cards::SorvWidget> Widget;
  std::optional<geometry::Rect> DisplayArea;
  std::shared_ptr<toolkit::Timer> Animation;
};

struct DayScene {
  std::shared_ptr<GridPattern> Grid;
  // The outline of a card being drawn out, and where it lies, world units.
  std::shared_ptr<toolkit::RectShape> Ghost;
  std::optional<geometry::Rect> GhostArea;
  // The grid, the ghost, the pictures, each card in the day's order, then the strokes: ink lies
  // above every card, as the day file keeps them. Cached, and opaque thanks to the grid, so a pan shifts one
  // layer and copies it out.
  std::shared_ptr<toolkit::ObjectGroup> Content;
  // Ordered, so a card put back below newer ones finds its place among their widgets.
  std::map<model::ItemKey, CardView> CardViews;
  // Cards whose widgets show, ascending; every other card's widget is hidden and left where it was,
  // so a layout costs what the window shows, not what the day holds.
  std::vector<model::ItemKey> ShownCards;
  // Cards shown at a display area of their own (a bounce), which may reach past their records.
  std::set<model::ItemKey> DisplayedCards;
  std::shared_ptr<strokeLayer> Strokes;
  // Below the cards and their sketches.
  std::shared_ptr<pictureLayer> Pictures;
  // Stands for the cards, hidden, when the zoom is too small for their text.
  std::shared_ptr<cardSketches> Sketches;
  // Above the strokes: the selection and its highlight; lifted above the content while dragged.
  std::shared_ptr<selectionMarks> Marks;
  // Above the content: the selection rectangle being drawn.
  std::shared_ptr<selectionBand> Band;
  // The box around the day's content, for showing it whole.
  contentMeasure Measure;
};

}  // namespace sorvel::canvas
