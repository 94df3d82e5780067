/*
 * Builds the days, the frame and the layers over the canvas, and wires them to each other and to
 * the keyboard. buildMainContent makes the days first, because the other parts take them or their
 * canvas. The frame starts without its calendar, which attachCalendar builds separately and hands
 * to the user-interface thread. Callbacks stored here reach the days and the frame through weak
 * pointers, so they neither keep them alive nor act on them after they are gone.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/carry_forward.h"
#include "app/day_search.h"
#include "app/messages.h"
#include "app/picture_drops.h"
#include "app/selection_keys.h"
#include "app/style_control.h"
#include "app/toolbar.h"
#include "app/zoom_controls.h"
#include "assets/assets.h"
#include "toolkit/input.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"
#include "toolkit/window.h"
#include "tools/card_tool.h"
#include "tools/tool_type.h"
#include "ui/calendar.h"

namespace sorvel::app {

std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app) {
  // Made at its size, so that nothing is drawn at another one first.
  auto window = app.NewWindow(std::string(MainWindowTitle), {600, 500});
  window->SetPadded(false);
  return window;
}

void setIconAfterFirstFrame(const std::shared_ptr<toolkit::Window>& window) {
  window->RunAfterNextPresent([weak = std::weak_ptr(window)] {
    auto w = weak.lock();
    // Loaded inside the callback, so that reading the icon does not hold up the first frame
    // either.
    auto icon = assets::loadEmbeddedResource("Sorvel_Icon.png");
    if (w && icon) w->SetIcon(std::make_shared<toolkit::NamedResource>(std::move(*icon)));
  });
}

std::shared_ptr<Days> setupDays(const dates::DateTime& today) {
  auto days = std::make_shared<Days>(canvas::NewSorvelCanvas(), AutoSaveDelay);
  days->LoadToday(today);
  return days;
}

std::shared_ptr<ui::MetaballBorder> setupBorder(const dates::DateTime& today, const std::shared_ptr<Days>& days) {
  // In buildMainContent today's day is loaded before the callback below is set, so the frame gets
  // its first date here and later ones through the callback.
  auto frame = ui::NewMetaballBorder(BorderColor, today);
  std::weak_ptr<ui::MetaballBorder> weakFrame = frame;
  days->SetOnDayShown([weakFrame](const dates::DateTime& shown) {
    if (auto f = weakFrame.lock()) f->SetCurrentDate(shown);
  });
  return frame;
}

std::shared_ptr<ui::CalendarContent> newCalendar(const dates::DateTime& today, const std::weak_ptr<Days>& days,
                                                 const std::weak_ptr<ui::MetaballBorder>& frame,
                                                 const std::weak_ptr<Week>& week) {
  auto calendar = ui::NewCalendarContent(today, [days, frame](const dates::DateTime& picked) {
    auto d = days.lock();
    auto f = frame.lock();
    // The calendar closes only when SwitchTo returns true; otherwise it stays open for another
    // pick.
    if (!d || !f || !d->SwitchTo(picked)) return;
    f->CloseCalendar();
  });
  calendar->SetOnWeekAsked([frame, week] {
    // The two steps are independent: the week still opens when the frame is gone.
    if (auto f = frame.lock()) f->CloseCalendar();
    if (auto w = week.lock()) w->Open();
  });
  return calendar;
}

void attachCalendar(const dates::DateTime& today, const std::weak_ptr<Days>& days,
                    const std::shared_ptr<ui::MetaballBorder>& frame, const std::weak_ptr<Week>& week) {
  auto calendar = newCalendar(today, days, frame, week);
  // The closure holds the frame and the calendar strongly, so both last until the user-interface
  // thread has run it.
  toolkit::RunOnUiThread([frame, calendar] { frame->SetCalendarContent(calendar); });
}

std::shared_ptr<ui::NoticeStrip> setupNoticeStrip(const std::shared_ptr<Days>& days) {
  std::weak_ptr<Days> weakDays = days;
  auto strip = ui::NewNoticeStrip(BorderColor, [weakDays](const std::string& key) {
    if (auto d = weakDays.lock()) d->GetNotices().Dismiss(key);
  });
  strip->SetOnAction([weakDays](const std::string& key, size_t index) {
    if (auto d = weakDays.lock()) d->GetNotices().Act(key, index);
  });
  auto show = [weakDays, weakStrip = std::weak_ptr(strip)] {
    auto d = weakDays.lock();
    auto s = weakStrip.lock();
    if (!d || !s) return;
    std::vector<ui::NoticeStrip::Entry> entries;
    for (const Notice& notice : d->GetNotices().Showing()) {
      std::vector<std::string> actions;
      // The strip reports a tapped action by its index, so the labels must keep the order of
      // notice.Actions for Act to run the right one.
      for (const NoticeAction& action : notice.Actions) actions.push_back(action.Label);
      entries.push_back({notice.Key, notice.Text, d->GetNotices().GoesAt(notice.Key), std::move(actions)});
    }
    s->SetEntries(std::move(entries));
  };
  days->GetNotices().SetOnChanged(show);
  // Run once by hand: a notice posted before the callback was set would otherwise stay unseen
  // until the next change.
  show();
  return strip;
}

MainContent buildMainContent(const dates::DateTime& today) {
  auto days = setupDays(today);
  auto frame = setupBorder(today, days);
  auto search = DaySearch::Start(days, BorderColor);
  auto events = CalendarEvents::Start(days, BorderColor);
  auto week = Week::Start(days, BorderColor, events);
  auto routines = std::make_shared<RoutineMaker>(days, BorderColor);
  // Made before the layers, since its two parts go to different places: the cell into the toolbar,
  // the panel's layer above it.
  StyleControl style = setupStyleControl(days->CanvasPtr(), frame);
  auto layers = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(),
      std::vector<std::shared_ptr<toolkit::SceneObject>>{
          days->CanvasPtr(), frame, events->Strip(),
          setupToolbar(days->CanvasPtr(), assets::loadEmbeddedResource, carryAction(days), style.Cell),
          style.PanelLayer, week->Layer(), routines->Layer(), search->Layer(), setupZoomBadge(days),
          setupNoticeStrip(days)});
  return {days, frame, search, week, routines, events, style, layers};
}

void reportFirstFrameWhenAsked(toolkit::Window& window, std::chrono::steady_clock::time_point mainStarted) {
  // Only the variable's presence is tested, so a value of 0 switches the line on too.
  if (!std::getenv("SORVEL_STARTUP_TIMING")) return;
  window.RunAfterNextPresent([mainStarted] {
    // Both moments count from the steady clock's epoch, so only their difference means anything:
    // 5000000 for the frame and 2000000 for main make 3 ms.
    auto ns = [](std::chrono::steady_clock::time_point t) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
    };
    std::fprintf(stderr, "first frame: %lld ns, main: %lld ns\n", ns(std::chrono::steady_clock::now()), ns(mainStarted));
  });
}

void toolKeyDown(canvas::SorvelCanvas& canvas, const toolkit::KeyEvent& event) {
  const std::string& key = event.Name;
  if (key == toolkit::keys::Escape) {
    canvas.SetTool(tools::ToolCard);
    return;
  }
  std::string_view digit = key;
  // "KP3" becomes "3" and passes the test below. A bare "KP" becomes empty, which is why the size
  // is checked before digit[0] is read.
  if (digit.starts_with("KP")) digit.remove_prefix(2);
  if (digit.size() != 1 || digit[0] < '0' || digit[0] > '3') return;
  // The digit's value is taken as the tool's value, '2' giving 2, so the numbers in the toolbar's
  // tooltips hold only while the tool constants keep these values.
  tools::ToolType kind = digit[0] - '0';
  canvas.SetTool(kind);
  print({"Tool:", tools::String(kind)});
}

void setupKeyboardShortcuts(toolkit::Window& w, const std::shared_ptr<Days>& days,
                            const std::shared_ptr<ui::MetaballBorder>& frame) {
  std::weak_ptr<Days> weak = days;
  w.SetOnKeyDown([weak](const toolkit::KeyEvent& event) {
    if (auto d = weak.lock()) toolKeyDown(d->Canvas(), event);
  });
  // Takes a plain function pointer, so an action passed here cannot capture anything; the days
  // reach it as its argument, locked for the length of the call.
  auto on = [weak](void (*action)(Days&)) {
    return [weak, action] {
      if (auto d = weak.lock()) action(*d);
    };
  };
  auto stepBack = on([](Days& d) { d.Step(-1); });
  auto stepOn = on([](Days& d) { d.Step(+1); });
  w.AddShortcut({"S", toolkit::ModControl}, on([](Days& d) { d.SaveManually(); }));
  w.AddShortcut({"Left", toolkit::ModAlt}, stepBack);
  w.AddShortcut({"Right", toolkit::ModAlt}, stepOn);
  // A card being edited takes these first, to move by words.
  w.AddShortcut({"Left", toolkit::ModControl}, stepBack);
  w.AddShortcut({"Right", toolkit::ModControl}, stepOn);
  w.AddShortcut({"Z", toolkit::ModControl}, on([](Days& d) { d.Undo(); }));
  w.AddShortcut({"Z", toolkit::ModControl | toolkit::ModShift}, on([](Days& d) { d.Redo(); }));
  w.AddShortcut({"Y", toolkit::ModControl}, on([](Days& d) { d.Redo(); }));
  w.AddShortcut({"N"}, [weak, weakFrame = std::weak_ptr(frame)] {
    auto d = weak.lock();
    if (!d) return;
    // A card made behind the open calendar would not be seen.
    if (auto f = weakFrame.lock()) f->CloseCalendar();
    canvas::SorvelCanvas& c = d->Canvas();
    tools::MakeCardAt(c, c.PointerPosition().value_or(c.Middle()));
  });
  // The window owns its shortcuts, so it outlives this one. Asked as the close button asks.
  w.AddShortcut({"Q", toolkit::ModControl}, [&w] { w.InjectClose(); });
  addZoomKeys(w, days);
  addStyleKeys(w, days);
  setupCarryKey(w, days);
  setupPictureDrops(w, days);
  // The result tells the Escape handler whether a calendar was closed. Without a frame, the
  // default, it is false and Escape goes on to the selection.
  setupSelectionKeys(w, days, [weakFrame = std::weak_ptr(frame)] {
    auto f = weakFrame.lock();
    return f && f->CloseCalendar();
  });
}

}  // namespace sorvel::app
