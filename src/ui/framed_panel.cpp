/*
 * Keeps a panel's open flag, visibility and keyboard focus in step, and places it within its
 * layer. A panel starts hidden; a derived class opens it with show() and claims the keys with
 * takeFocus(), and losing the focus leads back to Close(). The layer's layout asks its PanelPlace
 * for a rectangle on every arrangement, so the position follows the window's size.
 */
#include "ui/framed_panel.h"

#include <utility>
#include <vector>

#include "toolkit/layout.h"
#include "toolkit/window.h"

namespace sorvel::ui {
namespace {

class panelPlacement : public toolkit::Layout {
 public:
  explicit panelPlacement(PanelPlace place) : place_(std::move(place)) {}
  void Arrange(toolkit::Objects objects, toolkit::Extent size) override {
    for (const auto& object : objects) {
      const toolkit::Rect area = place_(size, object->MinSize());
      object->Resize({area.Width, area.Height});
      object->Move({area.X, area.Y});
    }
  }
  // Zero, so the panel's own minimum reaches only `place_` and never the layer's.
  toolkit::Extent MinSize(toolkit::Objects) const override { return {}; }

 private:
  PanelPlace place_;
};

}  // namespace

FramedPanel::FramedPanel(toolkit::Color color) : color_(color) { Hide(); }

void FramedPanel::Close() {
  if (!open_) return;
  // Cleared first: a FocusLost arriving during the steps below finds the panel closed and returns,
  // so closing() runs once per opening.
  open_ = false;
  closing();
  Hide();
  // A widget that has already taken the focus keeps it.
  if (auto* window = GetWindow(); window && window->Focused().get() == this) window->Unfocus();
}

bool FramedPanel::show() {
  if (open_) return false;
  open_ = true;
  Show();
  return true;
}

void FramedPanel::takeFocus() {
  if (auto* window = GetWindow()) window->Focus(shared_from_this());
}

std::shared_ptr<toolkit::RectShape> FramedPanel::newBox() const {
  auto box = std::make_shared<toolkit::RectShape>(color_);
  box->SetCornerRadius(CornerRadius);
  return box;
}

std::shared_ptr<toolkit::TextShape> NewPanelText(std::string text, toolkit::Color color, float size, bool bold) {
  auto shape = std::make_shared<toolkit::TextShape>(std::move(text), color);
  shape->SetTextSize(size);
  shape->SetStyle({.Bold = bold});
  return shape;
}

toolkit::Rect CentredAtTop(toolkit::Extent window, float top, float width, float height) {
  // A 400 wide panel in a 1000 wide window starts at x = 300; one wider than the window gets a
  // negative x.
  return {(window.Width - width) / 2, top, width, height};
}

std::shared_ptr<toolkit::ObjectGroup> NewPanelLayer(std::shared_ptr<toolkit::SceneObject> panel, PanelPlace place) {
  return std::make_shared<toolkit::ObjectGroup>(std::make_shared<panelPlacement>(std::move(place)),
                                                std::vector<std::shared_ptr<toolkit::SceneObject>>{std::move(panel)});
}

}  // namespace sorvel::ui
