// Standard widgets: push button, label and vertical scroll container.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/app.h"
#include "toolkit/clock.h"
#include "toolkit/input.h"
#include "toolkit/resource.h"
#include "toolkit/text.h"
#include "toolkit/widget.h"

namespace sorvel::toolkit {

// Low importance has no fill; medium the theme's button colour; high the primary colour.
enum class Importance { Low, Medium, High };

class Button : public Widget, public Tappable, public Draggable, public Hoverable, public CursorProvider {
 public:
  Button(std::string label, std::shared_ptr<const NamedResource> icon, std::function<void()> onTapped);

  std::string Label;
  std::shared_ptr<const NamedResource> Icon;
  Importance ButtonImportance = Importance::Medium;
  std::function<void()> OnTapped;
  // Shown beside the button once the pointer has rested on it for TooltipDelay; none when empty.
  std::string Tooltip;
  static constexpr Duration TooltipDelay = std::chrono::milliseconds(600);

  bool Hovered() const { return hovered_; }

  void Tapped(const PointEvent& event) override;
  // A drag that starts on a button is the button's and does nothing, so it never draws or pans
  // whatever lies beneath.
  void Dragged(const DragEvent&) override {}
  void DragEnd() override {}
  void MouseIn(const PointEvent& event) override;
  void MouseMoved(const PointEvent& event) override;
  void MouseOut() override;
  Cursor GetCursor() const override { return Cursor::Arrow; }

 protected:
  std::unique_ptr<WidgetView> CreateView() override;

 private:
  void hideTooltip();

  bool hovered_ = false;
  bool showsTooltip_ = false;
  std::shared_ptr<Timer> tooltipTimer_;
};

// One row of text in the theme's foreground colour.
class Label : public Widget {
 public:
  explicit Label(std::string text);

  std::string Text;
  TextAlign Alignment = TextAlign::Leading;
  TextStyle Style;

 protected:
  std::unique_ptr<WidgetView> CreateView() override;
};

// Shows its content at full width and at least its minimum height, scrolled vertically and
// clipped to the container.
class VScroll : public Widget, public Scrollable {
 public:
  explicit VScroll(std::shared_ptr<SceneObject> content);

  const std::shared_ptr<SceneObject>& Content() const { return content_; }
  float Offset() const { return offset_; }
  void ScrollTo(float offset);
  bool ClipsChildren() const override { return true; }
  void Scrolled(const ScrollEvent& event) override;

 protected:
  std::unique_ptr<WidgetView> CreateView() override;

 private:
  std::shared_ptr<SceneObject> content_;
  float offset_ = 0;
};

}  // namespace sorvel::toolkit
