// Start-up of the program: the application's main window, the day's canvas with its auto-save,
// the keys that choose the tool and the day shortcuts.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app/days.h"
#include "canvas/canvas.h"
#include "dates/date_time.h"
#include "toolkit/app.h"
#include "toolkit/clock.h"
#include "toolkit/input.h"
#include "toolkit/window.h"
#include "ui/frame.h"

namespace sorvel::app {

inline constexpr std::string_view AppID = "app.sorvel.planner";
inline constexpr std::string_view MainWindowTitle = "Sorvel";
// The pause after the last change before the day is saved.
inline constexpr toolkit::Duration AutoSaveDelay = std::chrono::seconds(2);

// The colour of the frame around the sheet.
inline constexpr toolkit::Color BorderColor{0, 31, 45, 255};

// The main window: titled, 600 × 500 units, unpadded, with the embedded icon when it can be read
// (the toolkit's default icon otherwise, silently). Its content is set by the caller.
std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app);

// The day's canvas with today's day loaded, whose every change restarts the auto-save countdown.
std::shared_ptr<Days> setupDays(const dates::DateTime& today);

// Makes every MarkDirty of the canvas restart a one-shot timer of `delay` that runs `save`, so a
// burst of changes is saved once, `delay` after its last change.
void installAutoSave(const std::shared_ptr<canvas::SorvelCanvas>& canvas, toolkit::Duration delay,
                     std::function<void(canvas::SorvelCanvas&)> save);

// The key-down action: digits and keypad digits 0–3 choose a tool and print "Tool: ..."; Escape
// chooses the card tool silently; other keys do nothing. Modifiers are not looked at.
void toolKeyDown(canvas::SorvelCanvas& canvas, const toolkit::KeyEvent& event);

// The frame with today's date and its calendar panel, whose picked day is saved over to, shown
// on the frame and closes the panel; the frame's date follows every day the canvas comes to show.
std::shared_ptr<ui::MetaballBorder> setupBorderAndCalendar(const dates::DateTime& today, const std::shared_ptr<Days>& days);

// Installs the key-down action and the shortcuts: Ctrl+S saves, Ctrl+Left and Ctrl+Right step to
// the previous and next day, Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo. Shortcuts fire whatever
// has the keyboard focus.
void setupKeyboardShortcuts(toolkit::Window& w, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
