/*
 * Runs the frame's bottom tab: its height, its animation and what it shows. ToggleCalendar flips
 * bottomTabExpanded, then a timer moves currentBottomHeight step by step, and RefreshLayout after
 * each change has the picture made anew and the view laid out. The view keeps no geometry of its
 * own: it reads the border's fields, and its raster calls back into pictureInputs for the shapes.
 * The border holds a plain pointer to the view, null until CreateView has run, so code that may
 * run earlier checks it or asks for View() first.
 */
#include "ui/frame.h"

#include <algorithm>

#include <fmt/format.h>

#include "theme/palette.h"
#include "toolkit/object_group.h"
#include "tools/animation.h"
#include "ui/frame_raster.h"

namespace sorvel::ui {

namespace {

constexpr toolkit::Color LabelColor{255, 255, 255, 255};
constexpr float LabelTextSize = 12;
// The calendar panel leaves this much of the open tab free across and down.
constexpr float ContentInset = 20;
// While the tab animates the picture is made at this share of its pixels, at least MinReducedPixels.
constexpr float ReducedShare = 0.6f;
constexpr int MinReducedPixels = 100;

std::string formatDate(const dates::DateTime& date) {
  return fmt::format("{} / {:02} / {:02} - {}", date.Year(), date.Month(), date.Day(),
                     dates::WeekdayName(date.GetWeekday()));
}

}  // namespace

// The frame's view: the picture at the bottom, then the closed tab's tapper and label, or the open
// tab's backdrop and calendar panel.
class metaballRenderer : public toolkit::WidgetView {
 public:
  // The raster asks for its inputs through this callback, so each request sees the tab height and
  // isAnimating as they are at that moment.
  explicit metaballRenderer(MetaballBorder& border)
      : m(border),
        raster(std::make_shared<FrameRaster>(
            [this](int w, int h) { return m.pictureInputs(w, h, isAnimating); })),
        calendarContainer(std::make_shared<toolkit::ObjectGroup>(toolkit::NewStackLayout())) {
    calendarContainer->Hide();
  }

  // Goes by the same flag as Layout. A toggle flips it before the height moves, so label and panel
  // swap at the start of the animation, not at its end.
  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    if (!m.bottomTabExpanded && m.dateLabel) return {raster, m.calendarTabTapper, m.dateLabel};
    return {raster, m.backdropTapper, calendarContainer};
  }

  void Layout(toolkit::Extent size) override {
    raster->Move({0, 0});
    raster->Resize(size);
    const float centerX = size.Width / 2;
    // Top edge of the tab: in a frame 600 high with the tab at 30, 600 - 10 - 30 = 560.
    const float bottomY = size.Height - m.Thickness - m.currentBottomHeight;
    if (m.bottomTabExpanded) {
      // The open tab's backdrop covers the whole frame beneath the panel, so a tap beside the
      // panel closes the calendar.
      m.backdropTapper->Move({0, 0});
      m.backdropTapper->Resize(size);
      m.backdropTapper->Show();
      m.calendarTabTapper->Hide();
    } else {
      m.backdropTapper->Hide();
      m.calendarTabTapper->Move({centerX - m.BottomTabWidth / 2, bottomY});
      m.calendarTabTapper->Resize({m.BottomTabWidth, m.currentBottomHeight});
      m.calendarTabTapper->Show();
    }
    if (m.bottomTabExpanded && m.calendarContent) {
      const float contentWidth = m.BottomTabWidth - ContentInset;
      // The panel starts at the tab's top edge, so the whole inset is left below it: a tab 240
      // high gives a panel 220 high. A tab lower than the inset gives zero, not a negative height.
      const float contentHeight = std::max(m.currentBottomHeight - ContentInset, 0.0f);
      calendarContainer->Move({centerX - contentWidth / 2, bottomY});
      calendarContainer->Resize({contentWidth, contentHeight});
      // Layout runs at every animation step, so the panel is set only when it is not already the
      // one held.
      if (calendarContainer->Objects() != std::vector{m.calendarContent}) {
        calendarContainer->SetObjects({m.calendarContent});
      }
      calendarContainer->Show();
    } else {
      calendarContainer->Hide();
      calendarContainer->RemoveAll();
    }
    if (!m.bottomTabExpanded && m.dateLabel) {
      const toolkit::Extent label = m.dateLabel->MinSize();
      // Centred on the tab itself, not on the band below it: for a frame 600 high and a tab of 30
      // the middle is 600 - 10 - 15 = 575.
      m.dateLabel->Move(
          {centerX - label.Width / 2, size.Height - m.Thickness - m.currentBottomHeight / 2 - label.Height / 2});
      m.dateLabel->Resize(label);
    }
  }

  toolkit::Extent MinSize() const override { return {100, 100}; }

  void Refresh() override {
    raster->Refresh();
    Layout(m.Size());
    calendarContainer->Refresh();
  }

  MetaballBorder& m;
  std::shared_ptr<FrameRaster> raster;
  std::shared_ptr<toolkit::ObjectGroup> calendarContainer;
  bool isAnimating = false;
};

MetaballBorder::MetaballBorder(toolkit::Color color, dates::DateTime today)
    : BorderColor(color),
      dateLabel(std::make_shared<toolkit::TextShape>("", LabelColor)),
      currentDate(today),
      calendarTabTapper(newInvisibleTappable([this] { ToggleCalendar(); })),
      backdropTapper(newInvisibleTappable([this] { CloseCalendar(); })) {
  dateLabel->SetText(formatDate(currentDate));
  dateLabel->SetAlignment(toolkit::TextAlign::Center);
  dateLabel->SetTextSize(LabelTextSize);
  // The tab starts closed, so nothing may catch taps over the canvas yet.
  backdropTapper->Hide();
}

MetaballBorder::~MetaballBorder() = default;

std::unique_ptr<toolkit::WidgetView> MetaballBorder::CreateView() {
  auto view = std::make_unique<metaballRenderer>(*this);
  renderer = view.get();
  return view;
}

const toolkit::Image& MetaballBorder::Picture() const {
  // The view is what sets renderer, so it is asked for before the pointer is used.
  View();
  return renderer->raster->Picture();
}

int MetaballBorder::PictureGenerations() const {
  View();
  return renderer->raster->Generations();
}

void MetaballBorder::SetCurrentDate(const dates::DateTime& date) {
  currentDate = date;
  dateLabel->SetText(formatDate(date));
  Refresh();
}

void MetaballBorder::SetCalendarContent(std::shared_ptr<toolkit::SceneObject> content) {
  calendarContent = std::move(content);
  RefreshLayout();
}

bool MetaballBorder::CloseCalendar() {
  if (!bottomTabExpanded) return false;
  ToggleCalendar();
  return true;
}

void MetaballBorder::ToggleCalendar() {
  // A second toggle would start from a height in mid-flight and replace the running timer.
  if (animating) return;
  animating = true;
  bottomTabExpanded = !bottomTabExpanded;
  const bool opening = bottomTabExpanded;
  const float startHeight = currentBottomHeight;
  const float targetHeight = opening ? BottomTabMaxHeight : BottomTabHeight;
  // The way back is linear: closing from 240 to 30, step 10 of 20 gives 240 - 210 * 0.5 = 135.
  // Only opening goes through the bounce.
  auto heightAt = [=](int step) {
    const float progress = static_cast<float>(step) / AnimationSteps;
    const float t = opening ? tools::BounceEasing(progress) : progress;
    return startHeight + (targetHeight - startHeight) * t;
  };

  // Days saved since it was last open are tinted, and their dots current, the moment it opens.
  if (opening && calendarContent) calendarContent->Refresh();
  // Set before the first RefreshLayout, so that even the first picture of the animation is asked
  // for at the reduced size.
  setAnimatingView(true);
  currentBottomHeight = heightAt(0);
  RefreshLayout();
  // Ticks 1 to 20 move the tab; tick 21 settles it.
  animation = toolkit::Every(AnimationStep, [this, heightAt, targetHeight, step = 0]() mutable {
    if (++step <= AnimationSteps) {
      currentBottomHeight = heightAt(step);
      RefreshLayout();
      return;
    }
    // The exact target replaces whatever the easing ended on. The reduced size is switched off
    // before the last refresh, so the resting picture has full pixels. The timer is let go last,
    // after every use of what this closure holds.
    currentBottomHeight = targetHeight;
    animating = false;
    setAnimatingView(false);
    RefreshLayout();
    animation.reset();
  });
}

void MetaballBorder::RefreshLayout() {
  // Before the view exists there is nothing to redraw; it will read the current fields when it is
  // laid out.
  if (!renderer) return;
  // The widget's own refresh also takes the view's objects again: a toggle swaps label for panel.
  Refresh();
  dateLabel->Refresh();
  calendarTabTapper->Refresh();
  backdropTapper->Refresh();
}

FramePictureInputs MetaballBorder::pictureInputs(int pixelWidth, int pixelHeight, bool reduced) const {
  int renderW = pixelWidth, renderH = pixelHeight;
  if (reduced) {
    // The floor acts on each axis separately: 800 by 150 pixels become 480 by 100, not 480 by 90.
    renderW = std::max(static_cast<int>(static_cast<float>(pixelWidth) * ReducedShare), MinReducedPixels);
    renderH = std::max(static_cast<int>(static_cast<float>(pixelHeight) * ReducedShare), MinReducedPixels);
  }
  const float width = Size().Width, height = Size().Height;
  // Picture pixels per widget unit across; a widget not yet sized gets 1 instead of a division by
  // zero.
  const float scale = width > 0 && renderW > 0 ? static_cast<float>(renderW) / width : 1;
  // The picture is stretched to the widget on each axis on its own; when the two stretches differ
  // (the 100-pixel floor on one axis, rounding), rows are stepped so the stretched shapes stay true.
  const float heightScale = height > 0 ? static_cast<float>(renderH) / height : scale;
  // For that 480 by 100 picture of a widget 800 by 150, scale is 0.6 and heightScale 0.667, so
  // rowStep is 0.9: the 100 rows span 90 shape pixels, which is 150 * 0.6.
  return FramePictureInputs{
      .width = renderW,
      .height = renderH,
      .scale = scale,
      .rowStep = scale / heightScale,
      .thickness = Thickness,
      .sideTabWidth = TabWidth,
      .sideTabHeight = TabHeight,
      .bottomTabWidth = BottomTabWidth,
      .bottomTabHeight = currentBottomHeight,
      .color = BorderColor,
      .edgeColor = theme::CardEdge,
  };
}

void MetaballBorder::setAnimatingView(bool value) {
  if (renderer) renderer->isAnimating = value;
}

std::shared_ptr<MetaballBorder> NewMetaballBorder(toolkit::Color color, dates::DateTime today) {
  return std::make_shared<MetaballBorder>(color, today);
}

}  // namespace sorvel::ui
