// MetaballBorder: the window's frame, laid over the canvas. A dark band with a rounded inner edge
// and two melted-in tabs; the bottom tab shows the date and opens, with a bounce, into a panel for
// the calendar. Transparent inside and deaf to input there, so the canvas below gets it.
#pragma once

#include <memory>
#include <string>

#include "dates/date_time.h"
#include "system/wall_clock.h"
#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/widget.h"
#include "ui/frame_picture.h"
#include "ui/frame_tapper.h"

namespace sorvel::ui {

class metaballRenderer;

class MetaballBorder : public toolkit::Widget {
 public:
  // Steps of the tab animation after its first, and the time between two.
  static constexpr int AnimationSteps = 20;
  static constexpr toolkit::Duration AnimationStep = std::chrono::milliseconds(20);

  // Shows `today` until a date is set.
  explicit MetaballBorder(toolkit::Color color, dates::DateTime today = dates::DateTime::At(system::Now()));
  ~MetaballBorder() override;

  void SetCurrentDate(const dates::DateTime& date);
  // The panel shown in the open tab; any scene object.
  void SetCalendarContent(std::shared_ptr<toolkit::SceneObject> content);
  // Opens a closed tab or closes an open one, animated on the loop; ignored while animating.
  void ToggleCalendar();
  // Closes the tab when it is open; whether it was.
  bool CloseCalendar();
  // True while the tab is open or opening.
  bool BottomTabExpanded() const { return bottomTabExpanded; }
  // Draws the picture for the present state and lays the view out again.
  void RefreshLayout();

  bool Animating() const { return animating; }
  float CurrentBottomHeight() const { return currentBottomHeight; }
  const dates::DateTime& CurrentDate() const { return currentDate; }
  const toolkit::TextShape& DateLabel() const { return *dateLabel; }
  // The picture as last drawn (empty before the first frame), and how many times one was made.
  const toolkit::Image& Picture() const;
  int PictureGenerations() const;

  const toolkit::Color BorderColor;
  static constexpr float Thickness = 10;
  static constexpr float TabWidth = 60;
  // Room for the toolbar's six 35-unit buttons, their gaps and a little more.
  static constexpr float TabHeight = 240;
  static constexpr float BottomTabWidth = 200;
  static constexpr float BottomTabHeight = 30;
  static constexpr float BottomTabMaxHeight = 240;

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class metaballRenderer;

  // The picture's inputs for a raster of the given device pixels.
  FramePictureInputs pictureInputs(int pixelWidth, int pixelHeight, bool reduced) const;
  void setAnimatingView(bool value);

  bool bottomTabExpanded = false;
  float currentBottomHeight = 30;
  bool animating = false;
  std::shared_ptr<toolkit::SceneObject> calendarContent;
  std::shared_ptr<toolkit::TextShape> dateLabel;
  dates::DateTime currentDate;
  std::shared_ptr<invisibleTappable> calendarTabTapper;
  std::shared_ptr<invisibleTappable> backdropTapper;
  metaballRenderer* renderer = nullptr;  // the view, owned by the widget base
  std::shared_ptr<toolkit::Timer> animation;
};

std::shared_ptr<MetaballBorder> NewMetaballBorder(toolkit::Color color, dates::DateTime today = dates::DateTime::At(system::Now()));

}  // namespace sorvel::ui
