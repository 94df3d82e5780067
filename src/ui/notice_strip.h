// NoticeStrip: the window's notices, laid over everything else: at the top of the window, centred,
// one rounded box in the frame's colour per notice, its text white in the theme's font (wrapped,
// at most MaxLines rows), the buttons of the choices it offers, and a "×" that dismisses it. A passing notice fades out before it goes. Input on a box stops there; everywhere else
// it passes to the layers below. The boxes stay in the upper half of the window and clear of its
// left edge, so they cover neither the toolbar nor the frame's tabs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/clock.h"
#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace sorvel::ui {

class noticeStripView;

class NoticeStrip : public toolkit::Widget {
 public:
  struct Entry {
    std::string Key;
    std::string Text;
    // When a passing notice goes, on the loop's clock: it fades out over FadeDuration before.
    std::optional<toolkit::TimePoint> GoesAt = std::nullopt;
    // The labels of the choices it offers, as buttons below its text.
    std::vector<std::string> Actions = {};
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  static constexpr int MaxLines = 3;
  // From the window's top edge to the first box: below the frame's band.
  static constexpr float Top = 16;
  static constexpr float MaxBoxWidth = 440;
  // Kept free at each side of the window.
  static constexpr float SideMargin = 80;
  static constexpr float TextSize = 13;
  static constexpr toolkit::Duration FadeDuration = std::chrono::milliseconds(800);

  // `onDismiss` gets the key of the notice whose "×" was tapped.
  NoticeStrip(toolkit::Color color, std::function<void(const std::string& key)> onDismiss);

  // Gets the key of the notice one of whose buttons was tapped, and the button's place.
  void SetOnAction(std::function<void(const std::string& key, size_t index)> onAction) { onAction_ = std::move(onAction); }

  // The notices to show, top to bottom.
  void SetEntries(std::vector<Entry> entries);
  const std::vector<Entry>& Entries() const { return entries_; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class noticeStripView;

  const toolkit::Color color_;
  std::function<void(const std::string&)> onDismiss_;
  std::function<void(const std::string&, size_t)> onAction_;
  std::vector<Entry> entries_;
};

std::shared_ptr<NoticeStrip> NewNoticeStrip(toolkit::Color color, std::function<void(const std::string& key)> onDismiss);

}  // namespace sorvel::ui
