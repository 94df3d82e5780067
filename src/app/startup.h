// Start-up of the program: the application's main window, the day's canvas with its auto-save,
// the window's content, the keys that choose the tool and the day shortcuts.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "app/calendar_events.h"
#include "app/day_search.h"
#include "app/days.h"
#include "app/routine_maker.h"
#include "app/style_control.h"
#include "app/week.h"
#include "canvas/canvas.h"
#include "dates/date_time.h"
#include "toolkit/app.h"
#include "toolkit/clock.h"
#include "toolkit/input.h"
#include "toolkit/window.h"
#include "ui/calendar.h"
#include "ui/frame.h"
#include "ui/notice_strip.h"

namespace sorvel::app {

inline constexpr std::string_view AppID = "app.sorvel.planner";
inline constexpr std::string_view MainWindowTitle = "Sorvel";
// The pause after the last change before the day is saved.
inline constexpr toolkit::Duration AutoSaveDelay = std::chrono::seconds(2);

// The colour of the frame around the sheet.
inline constexpr toolkit::Color BorderColor{0, 31, 45, 255};

// The main window: titled, 600 × 500 units, unpadded. Its content is set by the caller.
std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app);

// Gives the window the embedded icon once its first frame is shown, as task bars need it and the
// first frame does not (the toolkit's default icon stays, silently, when it cannot be read).
void setIconAfterFirstFrame(const std::shared_ptr<toolkit::Window>& window);

// The day's canvas with today's day loaded, whose every change restarts the auto-save countdown.
std::shared_ptr<Days> setupDays(const dates::DateTime& today);

// The key-down action: digits and keypad digits 0–3 choose a tool and print "Tool: ..."; Escape
// chooses the card tool silently; other keys do nothing. Modifiers are not looked at.
void toolKeyDown(canvas::SorvelCanvas& canvas, const toolkit::KeyEvent& event);

// The frame with today's date, which follows every day the canvas comes to show. Its calendar
// panel is given by newCalendar.
std::shared_ptr<ui::MetaballBorder> setupBorder(const dates::DateTime& today, const std::shared_ptr<Days>& days);

// The calendar panel for the frame, opened on today's month: a picked day is saved over to, shown
// on the frame, and closes the panel; its "Week" closes it and opens the week. It reads the
// summaries of the month's day files, and touches neither the frame nor the days until a day is
// picked, so it may be built on another thread.
std::shared_ptr<ui::CalendarContent> newCalendar(const dates::DateTime& today, const std::weak_ptr<Days>& days,
                                                 const std::weak_ptr<ui::MetaballBorder>& frame,
                                                 const std::weak_ptr<Week>& week);

// The notice strip showing the days' notices as they change; its "×" dismisses one.
std::shared_ptr<ui::NoticeStrip> setupNoticeStrip(const std::shared_ptr<Days>& days);

// What the main window shows: today's canvas at the bottom, the frame over it, the day's calendar
// events, the toolbar (over the frame's side tab), the style panel, the week, the routine panel,
// the search and the notice strip on top; and the days behind the canvas.
struct MainContent {
  std::shared_ptr<app::Days> Days;
  std::shared_ptr<ui::MetaballBorder> Frame;
  std::shared_ptr<DaySearch> Search;
  std::shared_ptr<app::Week> Week;
  std::shared_ptr<RoutineMaker> Routines;
  std::shared_ptr<CalendarEvents> Events;
  StyleControl Style;
  std::shared_ptr<toolkit::SceneObject> Layers;
};

// Builds the main content with today's day loaded, but the frame without its calendar. It may run
// on another thread while the user-interface thread connects to the display and opens the
// window, as long as that thread arms no timers and touches no scene object until it has the
// result: everything built here is new.
MainContent buildMainContent(const dates::DateTime& today);

// Builds the calendar panel (newCalendar) on the calling thread and has the user-interface thread
// put it into the frame.
void attachCalendar(const dates::DateTime& today, const std::weak_ptr<Days>& days,
                    const std::shared_ptr<ui::MetaballBorder>& frame, const std::weak_ptr<Week>& week);

// With SORVEL_STARTUP_TIMING set in the environment, prints one line on standard error once the
// window's first frame is on the screen: "first frame: <ns> ns, main: <ns> ns", both moments on
// the monotonic clock, for bench/app/startup_timing.py. Otherwise does nothing.
void reportFirstFrameWhenAsked(toolkit::Window& window, std::chrono::steady_clock::time_point mainStarted);

// Installs the key-down action and the shortcuts: Ctrl+S saves, Alt+Left and Alt+Right step to
// the previous and next day, and so do Ctrl+Left and Ctrl+Right unless a card has the keyboard
// focus (then it takes them); Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, a card being edited
// included; N makes a card at the pointer (or the middle of the sheet when the pointer is off it)
// and focuses it; Escape closes the frame's calendar, when open, before anything else; Ctrl+Q
// closes the window, so the day is saved as on any close; C, I, W and H choose the style. The
// focused widget takes the keys it has a use for first; shortcuts get the rest.
void setupKeyboardShortcuts(toolkit::Window& w, const std::shared_ptr<Days>& days,
                            const std::shared_ptr<ui::MetaballBorder>& frame = nullptr);

}  // namespace sorvel::app
