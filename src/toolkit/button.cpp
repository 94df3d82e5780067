/*
 * Draws a push button and runs its hover, tap and delayed tooltip behaviour. Button holds the
 * state, and ButtonView copies it into shapes: Update() sets colours, icon and label, and Layout()
 * places them. Pointer events that change the hover state then refresh, so the view picks up the
 * new fill. Entering also starts a timer for the tooltip, which leaving or tapping cancels or
 * takes down again.
 */
#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

constexpr float kCornerRadius = 5;

class ButtonView : public WidgetView {
 public:
  explicit ButtonView(Button& button)
      : button_(button),
        background_(std::make_shared<RectShape>(Transparent)),
        hover_(std::make_shared<RectShape>(Transparent)) {
    background_->SetCornerRadius(kCornerRadius);
    hover_->SetCornerRadius(kCornerRadius);
    // Icon and label shapes must exist before MinSize() or Layout() is asked, since both measure
    // only what is there.
    Update();
  }

  std::vector<std::shared_ptr<SceneObject>> Objects() const override {
    std::vector<std::shared_ptr<SceneObject>> objects{background_, hover_};
    if (icon_) objects.push_back(icon_);
    if (text_) objects.push_back(text_);
    return objects;
  }

  // Icon and label side by side, one padding apart, centred as a block.
  void Layout(Extent size) override {
    background_->Move({0, 0});
    background_->Resize(size);
    hover_->Move({0, 0});
    hover_->Resize(size);
    const float pad = ThemeSize(sizes::Padding);
    const float iconSize = ThemeSize(sizes::IconInline);
    Extent textSize = text_ ? text_->MinSize() : Extent{};
    // With a width of 100, padding 4, an icon of 20 and a label 30 wide, the content is 54, so the
    // icon starts at 23 and the label at 47.
    float content = (icon_ ? iconSize : 0) + (icon_ && text_ ? pad : 0) + textSize.Width;
    float x = (size.Width - content) / 2;
    if (icon_) {
      icon_->Move({x, (size.Height - iconSize) / 2});
      icon_->Resize({iconSize, iconSize});
      x += iconSize + pad;
    }
    if (text_) {
      text_->Move({x, (size.Height - textSize.Height) / 2});
      text_->Resize(textSize);
    }
  }

  Extent MinSize() const override {
    const float pad = ThemeSize(sizes::Padding);
    const float iconSize = ThemeSize(sizes::IconInline);
    Extent textSize = text_ ? text_->MinSize() : Extent{};
    float width = (icon_ ? iconSize : 0) + (icon_ && text_ ? pad : 0) + textSize.Width;
    float height = std::max(icon_ ? iconSize : 0, textSize.Height);
    // Two paddings on each side; Layout() needs no margin of its own because it centres the
    // content.
    return {width + 4 * pad, height + 4 * pad};
  }

  void Refresh() override {
    Update();
    // Update() may add or drop the icon or label, which shifts the centred block, so placing comes
    // after it.
    Layout(button_.Size());
    for (const auto& object : Objects()) object->Refresh();
  }

 private:
  void Update() {
    switch (button_.ButtonImportance) {
      case Importance::Low: background_->SetFillColor(Transparent); break;
      case Importance::Medium: background_->SetFillColor(ThemeColor(colors::Button)); break;
      case Importance::High: background_->SetFillColor(ThemeColor(colors::Primary)); break;
    }
    hover_->SetFillColor(button_.Hovered() ? ThemeColor(colors::Hover) : Transparent);

    if (!button_.Icon) {
      icon_.reset();
    } else if (!icon_) {
      icon_ = std::make_shared<ImageShape>(button_.Icon);
    } else if (icon_->Resource() != button_.Icon) {
      icon_->SetResource(button_.Icon);
    }

    if (button_.Label.empty()) {
      text_.reset();
      return;
    }
    if (!text_) text_ = std::make_shared<TextShape>("", Transparent);
    text_->SetText(button_.Label);
    text_->SetTextSize(ThemeSize(sizes::Text));
    text_->SetTextColor(ThemeColor(button_.ButtonImportance == Importance::High ? colors::OnPrimary
                                                                                : colors::Foreground));
  }

  Button& button_;
  std::shared_ptr<RectShape> background_;
  std::shared_ptr<RectShape> hover_;
  std::shared_ptr<ImageShape> icon_;
  std::shared_ptr<TextShape> text_;
};

}  // namespace

Button::Button(std::string label, std::shared_ptr<const NamedResource> icon, std::function<void()> onTapped)
    : Label(std::move(label)), Icon(std::move(icon)), OnTapped(std::move(onTapped)) {}

void Button::Tapped(const PointEvent&) {
  // The tooltip goes first, and nothing here touches the button once the callback has run.
  hideTooltip();
  if (OnTapped) OnTapped();
}

void Button::MouseIn(const PointEvent&) {
  if (hovered_) return;
  hovered_ = true;
  Refresh();
  if (Tooltip.empty()) return;
  // Capturing `this` relies on the button keeping the timer's handle: when the button goes, the
  // handle goes and the timer stops. Hover and window are checked again on firing, as either may
  // have changed during the delay.
  tooltipTimer_ = After(TooltipDelay, [this] {
    Window* window = GetWindow();
    if (!window || !hovered_) return;
    const Point at = AbsolutePosition();
    window->ShowTooltip(Tooltip, {at.X, at.Y, Size().Width, Size().Height});
    showsTooltip_ = true;
  });
}

void Button::hideTooltip() {
  // Dropping the handle cancels a tooltip still waiting; one already shown is handled below.
  tooltipTimer_.reset();
  if (!showsTooltip_) return;
  showsTooltip_ = false;
  // Only the tooltip this button showed: another may have replaced it since.
  if (Window* window = GetWindow(); window && window->TooltipText() == Tooltip) window->HideTooltip();
}

void Button::MouseMoved(const PointEvent&) {}

void Button::MouseOut() {
  if (!hovered_) return;
  hovered_ = false;
  hideTooltip();
  Refresh();
}

std::unique_ptr<WidgetView> Button::CreateView() { return std::make_unique<ButtonView>(*this); }

}  // namespace sorvel::toolkit
