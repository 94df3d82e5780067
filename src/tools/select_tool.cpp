#include "tools/select_tool.h"

#include <algorithm>
#include <cmath>

#include "sheet/card/hit_test.h"
#include "sheet/item_set.h"
#include "sheet/picture/edits.h"
#include "sheet/picture/hit_test.h"
#include "sheet/stroke/hit_test.h"
#include "toolkit/app.h"
#include "tools/card_tool.h"

namespace sorvel::tools {
namespace {

float scaleOf(const Context& c) {
  // A scale of 0 or less can only come from a day file; moves then go by screen units.
  return c.View().Scale > 0 ? c.View().Scale : 1;
}

std::optional<model::ItemKey> strokeAt(Context& c, Point world) {
  const auto segment = sheet::stroke::SegmentNear(c.Day(), world, SelectTool::StrokeReach / scaleOf(c));
  if (!segment) return std::nullopt;
  return segment->Stroke;
}

// What a click takes: the topmost card under the point, else the topmost stroke near it, else the
// picture under both.
std::optional<model::ItemKey> itemAt(Context& c, Point world) {
  if (auto card = sheet::card::CardAt(c.Day(), world)) return card;
  if (auto stroke = strokeAt(c, world)) return stroke;
  return sheet::picture::PictureAt(c.Day(), world);
}

// The topmost card under the point, else the picture: the items taken by their areas.
std::optional<model::ItemKey> areaItemAt(const model::Day& day, Point world) {
  if (auto card = sheet::card::CardAt(day, world)) return card;
  return sheet::picture::PictureAt(day, world);
}

const geometry::Rect& areaOf(const model::Day& day, model::ItemKey key) {
  if (const model::Card* card = day.FindCard(key)) return card->Area;
  return day.FindPicture(key)->Area;
}

bool onHandle(Context& c, model::ItemKey item, Point screen) {
  const geometry::Rect area = c.View().AreaToScreen(areaOf(c.Day(), item));
  return screen.X >= area.Right() - SelectTool::HandleSize && screen.Y >= area.Bottom() - SelectTool::HandleSize;
}

}  // namespace

void SelectTool::OnTapped(Context& c, const toolkit::PointEvent& e) {
  // A Shift+click was taken when the button went up.
  if (c.PressModifiers() & toolkit::ModShift) return;
  const auto item = itemAt(c, c.ScreenToWorld(e.Position));
  c.SetSelection(item ? model::ItemKeys{*item} : model::ItemKeys{});
  c.Refresh();
  if (item) {
    emptyClickTime.reset();
    return;
  }
  const toolkit::TimePoint now = toolkit::Now();
  const Point d = e.Position - emptyClickAt;
  if (emptyClickTime && now - *emptyClickTime <= toolkit::MultiClickTime && std::abs(d.X) <= toolkit::MultiClickReach &&
      std::abs(d.Y) <= toolkit::MultiClickReach) {
    // A third click is a first one again, not a second card.
    emptyClickTime.reset();
    MakeCardAt(c, e.Position);
    return;
  }
  emptyClickTime = now;
  emptyClickAt = e.Position;
}

void SelectTool::OnReleased(Context& c, const toolkit::MouseEvent& e) {
  const bool click = !dragged;
  dragged = false;
  if (!click || !(e.Mods & toolkit::ModShift)) return;
  const auto item = itemAt(c, c.ScreenToWorld(e.Position));
  if (!item) return;
  model::ItemKeys selection = c.Selection();
  if (!selection.erase(*item)) selection.insert(*item);
  c.SetSelection(std::move(selection));
  c.Refresh();
}

void SelectTool::begin(Context& c, Point pressed) {
  model::Day& day = c.Day();
  const Point world = c.ScreenToWorld(pressed);
  if (c.PressModifiers() & toolkit::ModShift) {
    gesture = Gesture::Rectangle;
    bandStart = world;
    return;
  }
  const auto card = areaItemAt(day, world);
  if (card && onHandle(c, *card, pressed)) {
    gesture = Gesture::Resizing;
    resized = *card;
    const geometry::Rect& area = areaOf(day, *card);
    anchor = {area.Right(), area.Bottom()};
  } else if (const auto stroke = strokeAt(c, world); (card && c.Selection().contains(*card)) ||
                                                     (stroke && c.Selection().contains(*stroke))) {
    gesture = Gesture::Moving;
    // Cards and pictures stay on the grid: the one picked up lands on a grid corner, the rest go by
    // as much.
    anchor = card ? Point{areaOf(day, *card).X, areaOf(day, *card).Y} : Point{};
  } else if (card) {
    c.SetSelection({*card});
    gesture = Gesture::Moving;
    anchor = {areaOf(day, *card).X, areaOf(day, *card).Y};
  } else {
    gesture = Gesture::Panning;
    return;
  }
  // However many cells it crosses, the drag is one step.
  day.BeginStep();
  stepOpen = true;
  raw = applied = {};
}

void SelectTool::OnDragged(Context& c, const toolkit::DragEvent& e) {
  dragged = true;
  // What the press landed on decides the whole drag: a pan that passes over a card never picks it up.
  if (gesture == Gesture::None) begin(c, {e.Position.X - e.DX, e.Position.Y - e.DY});
  const Point movement{e.DX, e.DY};
  switch (gesture) {
    case Gesture::Panning: {
      const geometry::ViewTransform& view = c.View();
      c.SetView({view.Offset + movement, view.Scale});
      break;
    }
    case Gesture::Rectangle: {
      const Point at = c.ScreenToWorld(e.Position);
      const float x = std::min(at.X, bandStart.X), y = std::min(at.Y, bandStart.Y);
      const geometry::Rect band{x, y, std::max(at.X, bandStart.X) - x, std::max(at.Y, bandStart.Y) - y};
      c.ShowSelectionBand(band);
      c.SetSelection(sheet::ItemsInArea(c.Day(), band));
      c.Refresh();
      break;
    }
    case Gesture::Moving: move(c, movement); break;
    case Gesture::Resizing: resize(c, movement); break;
    case Gesture::None:
    case Gesture::Spent: break;
  }
}

void SelectTool::move(Context& c, Point movement) {
  if (c.Selection().empty()) {
    // What was moved went (an undo) under the pointer: its step ends, and the rest of the drag does nothing.
    drop(c);
    endStep(c);
    gesture = Gesture::Spent;
    return;
  }
  const float scale = scaleOf(c);
  raw += Point{movement.X / scale, movement.Y / scale};
  const Point target{c.Snap(anchor.X + raw.X) - anchor.X, c.Snap(anchor.Y + raw.Y) - anchor.Y};
  // The day moves once, at the drop; until then the selection is only shown moved.
  if (target == applied && lifted) return;
  applied = target;
  lifted = true;
  c.ShowSelectionMovedBy(applied);
}

void SelectTool::drop(Context& c) {
  if (!lifted) return;
  lifted = false;
  sheet::MoveItems(c.Day(), c.Selection(), applied);
  c.ShowSelectionMovedBy(std::nullopt);
}

void SelectTool::resize(Context& c, Point movement) {
  const model::Card* card = c.Day().FindCard(resized);
  const model::Picture* picture = card ? nullptr : c.Day().FindPicture(resized);
  if (!card && !picture) {
    endStep(c);
    gesture = Gesture::Spent;
    return;
  }
  const float scale = scaleOf(c);
  raw += Point{movement.X / scale, movement.Y / scale};
  if (picture) {
    // A picture keeps its aspect, so it follows the pointer rather than the grid.
    const geometry::Rect& area = picture->Area;
    c.Day().MovePicture(resized, sheet::picture::ResizedArea(area, {area.X, area.Y}, anchor + raw));
    return;
  }
  geometry::Rect area = card->Area;
  // Never below the card tool's smallest card: one cell from where the card starts.
  const float right = std::max(c.Snap(anchor.X + raw.X), c.SnapUp(area.X + 1));
  const float bottom = std::max(c.Snap(anchor.Y + raw.Y), c.SnapUp(area.Y + 1));
  area.Width = right - area.X;
  area.Height = bottom - area.Y;
  c.Day().MoveCard(resized, area);
}

void SelectTool::endStep(Context& c) {
  if (stepOpen) c.Day().EndStep();
  stepOpen = false;
}

void SelectTool::OnDragEnd(Context& c) {
  // Every step already lands what moved on the grid.
  drop(c);
  endStep(c);
  if (gesture == Gesture::Rectangle) {
    c.ShowSelectionBand(std::nullopt);
    c.Refresh();
  }
  gesture = Gesture::None;
}

}  // namespace sorvel::tools
