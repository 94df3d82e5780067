// The push button and the label, drawn in a headless window: the button's fill follows its
// importance and repaints on refresh, hovering tints it, taps reach its action, its icon and
// label are laid out side by side; a tooltip shows after the pointer rests and goes when it leaves;
// the label draws its row in the theme's foreground colour.
#include <gtest/gtest.h>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/widgets.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kMagenta{255, 0, 255, 255};

std::shared_ptr<const NamedResource> SquareIcon() {
  std::string_view svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#ff00ff"/></svg>)";
  return std::make_shared<NamedResource>(NamedResource{"square.svg", {svg.begin(), svg.end()}});
}

// A 240 × 100 window: white background, the widget at (20, 20) sized 120 × 40.
class WidgetTest : public ::testing::Test {
 protected:
  App app{"test.widgets", std::make_unique<HeadlessDriver>()};
  std::shared_ptr<Window> window = app.NewWindow("widgets");

  void Place(std::shared_ptr<SceneObject> widget) {
    auto background = std::make_shared<RectShape>(kWhite);
    background->Resize({240, 100});
    widget->Move({20, 20});
    widget->Resize({120, 40});
    window->Resize({240, 100});
    window->SetPadded(false);
    window->SetContent(std::make_shared<ObjectGroup>(nullptr, std::vector<std::shared_ptr<SceneObject>>{background, widget}));
    window->Show();
  }

  Color Pixel(int x, int y) { return window->Render().At(x, y); }
};

TEST_F(WidgetTest, ButtonFillFollowsImportanceAfterRefresh) {
  auto button = std::make_shared<Button>("", nullptr, nullptr);
  button->ButtonImportance = Importance::Low;
  Place(button);
  EXPECT_EQ(Pixel(30, 40), kWhite);  // low: no fill of its own

  const std::pair<Importance, Color> cases[] = {
      {Importance::High, ThemeColor(colors::Primary)},
      {Importance::Medium, ThemeColor(colors::Button)},
      {Importance::Low, kWhite},
  };
  for (const auto& [importance, fill] : cases) {
    button->ButtonImportance = importance;
    button->Refresh();
    EXPECT_EQ(Pixel(30, 40), fill) << static_cast<int>(importance);
    EXPECT_EQ(Pixel(19, 40), kWhite);   // nothing outside the button
    EXPECT_EQ(Pixel(134, 54), fill);
  }
  // Rounded: the very corner pixel keeps the background when the button is filled.
  button->ButtonImportance = Importance::High;
  button->Refresh();
  EXPECT_EQ(Pixel(20, 20), kWhite);
  EXPECT_EQ(Pixel(25, 25), ThemeColor(colors::Primary));
}

TEST_F(WidgetTest, TooltipShowsAfterTheHoverDelayBesideTheButtonAndGoesOnLeaving) {
  auto& driver = static_cast<HeadlessDriver&>(app.GetDriver());
  auto button = std::make_shared<Button>("", nullptr, nullptr);
  button->Tooltip = "Draw  (2)";
  Place(button);
  const Color below = Pixel(150, 40);

  window->InjectMouseMove({60, 40});
  const Color hovered = Pixel(138, 40);
  driver.Advance(Button::TooltipDelay - std::chrono::milliseconds(1));
  EXPECT_EQ(window->TooltipText(), "");
  driver.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(window->TooltipText(), "Draw  (2)");
  // Drawn right of the button (which ends at x = 140), over what lies there, leaving the button.
  EXPECT_NE(Pixel(150, 40), below);
  EXPECT_EQ(Pixel(138, 40), hovered);

  window->InjectMouseMove({60, 90});
  EXPECT_EQ(window->TooltipText(), "");
  EXPECT_EQ(Pixel(150, 40), below);
  // A pass over the button shorter than the delay shows nothing, and nor does a tap while waiting.
  window->InjectMouseMove({60, 40});
  window->InjectMouseMove({60, 90});
  driver.Advance(Button::TooltipDelay * 2);
  EXPECT_EQ(window->TooltipText(), "");
  window->InjectMouseMove({60, 40});
  Tap(*window, {60, 40});
  driver.Advance(Button::TooltipDelay * 2);
  EXPECT_EQ(window->TooltipText(), "");
}

TEST_F(WidgetTest, AKeyPressTakesTheTooltipAway) {
  auto& driver = static_cast<HeadlessDriver&>(app.GetDriver());
  auto button = std::make_shared<Button>("", nullptr, nullptr);
  button->Tooltip = "Draw  (2)";
  Place(button);
  window->InjectMouseMove({60, 40});
  driver.Advance(Button::TooltipDelay);
  ASSERT_EQ(window->TooltipText(), "Draw  (2)");
  window->InjectKey("F1");
  EXPECT_EQ(window->TooltipText(), "");
  driver.Advance(Button::TooltipDelay * 2);
  EXPECT_EQ(window->TooltipText(), "") << "resting on the button still, it does not come back";
}

TEST_F(WidgetTest, TooltipStaysInsideTheWindow) {
  auto& driver = static_cast<HeadlessDriver&>(app.GetDriver());
  auto button = std::make_shared<Button>("", nullptr, nullptr);
  button->Tooltip = "Carry unfinished items";
  Place(button);
  window->InjectMouseMove({60, 40});
  driver.Advance(Button::TooltipDelay);
  ASSERT_EQ(window->TooltipText(), button->Tooltip);
  // The root's last child is the tooltip.
  const auto tooltip = window->Content()->Parent()->Children().back();
  EXPECT_GE(tooltip->Position().X, 0);
  EXPECT_LE(tooltip->Position().X + tooltip->Size().Width, 240);
  EXPECT_GE(tooltip->Position().Y, 0);
  EXPECT_LE(tooltip->Position().Y + tooltip->Size().Height, 100);
}

TEST_F(WidgetTest, HoverTintsAndTapRunsTheAction) {
  int taps = 0;
  auto button = std::make_shared<Button>("", nullptr, [&] { ++taps; });
  Place(button);
  const Color plain = Pixel(30, 40);

  window->InjectMouseMove({60, 40});
  EXPECT_TRUE(button->Hovered());
  const Color hovered = Pixel(30, 40);
  EXPECT_NE(hovered, plain);
  EXPECT_LT(hovered.R + hovered.G + hovered.B, plain.R + plain.G + plain.B);  // the light theme's tint darkens

  window->InjectMouseMove({200, 90});
  EXPECT_FALSE(button->Hovered());
  EXPECT_EQ(Pixel(30, 40), plain);

  Tap(*window, {60, 40});
  EXPECT_EQ(taps, 1);
  Tap(*window, {200, 40});
  EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, IconIsDrawnAtInlineSizeCentredBesideTheLabel) {
  auto button = std::make_shared<Button>("", SquareIcon(), nullptr);
  button->ButtonImportance = Importance::Low;
  Place(button);
  // Icon only: a 20 × 20 square centred on (80, 40).
  EXPECT_EQ(Pixel(80, 40), kMagenta);
  EXPECT_EQ(Pixel(71, 31), kMagenta);
  EXPECT_EQ(Pixel(88, 48), kMagenta);
  EXPECT_EQ(Pixel(68, 40), kWhite);
  EXPECT_EQ(Pixel(92, 40), kWhite);

  // With a label the pair is centred as a block: the icon moves left, text ink appears right of it.
  button->Label = "Today";
  button->Refresh();
  int iconRight = -1, inkLeft = 1000;
  for (int x = 20; x < 140; ++x) {
    Color c = Pixel(x, 40);
    if (c == kMagenta) iconRight = x;
    else if (c != kWhite && x > iconRight && iconRight >= 0) inkLeft = std::min(inkLeft, x);
  }
  EXPECT_LT(iconRight, 80);
  EXPECT_GT(inkLeft, iconRight);
  EXPECT_LT(inkLeft, iconRight + 12);
}

TEST_F(WidgetTest, ButtonMinSizeFitsItsContent) {
  Button empty("", nullptr, nullptr), shortText("Go", nullptr, nullptr), longText("Go to today", nullptr, nullptr);
  Button iconOnly("", SquareIcon(), nullptr), iconText("Go", SquareIcon(), nullptr);
  const float icon = ThemeSize(sizes::IconInline);
  EXPECT_GT(longText.MinSize().Width, shortText.MinSize().Width);
  EXPECT_GT(shortText.MinSize().Width, MeasureText("Go", ThemeSize(sizes::Text), {}).Width);
  EXPECT_GT(iconText.MinSize().Width, shortText.MinSize().Width + icon - 1);
  EXPECT_GE(iconOnly.MinSize().Width, icon);
  EXPECT_GE(iconOnly.MinSize().Height, icon);
  EXPECT_LT(empty.MinSize().Width, shortText.MinSize().Width);
}

TEST_F(WidgetTest, LabelDrawsItsRowAlignedInTheForegroundColour) {
  auto label = std::make_shared<Label>("Wednesday");
  Place(label);
  const Extent natural = MeasureText("Wednesday", ThemeSize(sizes::Text), {});
  EXPECT_EQ(label->MinSize(), natural);

  auto inkColumns = [&] {
    std::pair<int, int> range{1000, -1};
    const Image& frame = window->Render();
    for (int y = 20; y < 60; ++y)
      for (int x = 20; x < 140; ++x)
        if (frame.At(x, y) != kWhite) range = {std::min(range.first, x), std::max(range.second, x)};
    return range;
  };
  auto [left, right] = inkColumns();
  EXPECT_LE(left, 22);
  EXPECT_NEAR(right - left, natural.Width, 3);

  label->Alignment = TextAlign::Trailing;
  label->Refresh();
  auto [tleft, tright] = inkColumns();
  EXPECT_GE(tright, 136);
  EXPECT_NEAR(tright - tleft, natural.Width, 3);

  // Full-strength ink is the foreground colour.
  const Image& frame = window->Render();
  int darkest = 1000;
  Color darkestColor{};
  for (int y = 20; y < 60; ++y)
    for (int x = 20; x < 140; ++x) {
      Color c = frame.At(x, y);
      if (c.R + c.G + c.B < darkest) darkest = c.R + c.G + c.B, darkestColor = c;
    }
  EXPECT_EQ(darkestColor, ThemeColor(colors::Foreground));
}

}  // namespace
}  // namespace sorvel::toolkit
