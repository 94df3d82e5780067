// Sorvel: a desktop day planner. Opens the main window on the day asked for (else today) and runs
// until the window is closed or the program is told to stop; a second start hands its day over to
// this copy. A day changed since its last save is saved on
// the way out, or else kept in a rescue file and the exit status is 1.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "app/cli.h"
#include "app/disk_changes.h"
#include "app/exit_safety.h"
#include "app/key_help.h"
#include "app/messages.h"
#include "app/reminders.h"
#include "app/second_start.h"
#include "app/startup.h"
#include "app/window_state.h"
#include "events/zones.h"
#include "model/due_time.h"
#include "storage/instance_lock.h"
#include "storage/picture_files.h"
#include "storage/storage.h"
#include "storage/workspace_json.h"
#include "system/command_line.h"
#include "system/console.h"
#include "system/exit_signals.h"
#include "system/memory.h"
#include "system/notifications.h"
#include "system/program_folder.h"
#include "system/thread.h"
#include "system/wall_clock.h"
#include "theme/theme.h"
#include "toolkit/glfw_driver.h"

int main(int argc, char** argv) {
  using namespace sorvel;
  const auto mainStarted = std::chrono::steady_clock::now();
  system::UseParentConsole();
  model::UseTwelveHourClock(system::UsesTwelveHourClock());
  events::ReadZonesFrom(system::ProgramFolder() + "/" + std::string(events::ZoneFolderName));
  const auto commandLine = app::runCommandLine(system::CommandLineArguments(argc, argv));
  if (const int* code = std::get_if<int>(&commandLine)) return *code;
  const app::Handover& asked = std::get<app::Handover>(commandLine);
  std::weak_ptr<toolkit::Window> mainWindow;
  // Set once the days exist; read by the signal watcher.
  std::atomic<std::shared_ptr<app::Days>> signalledDays;
  auto exitSignals = std::make_optional<system::ExitSignals>([&mainWindow, &signalledDays] {
    // Before the application exists there is nothing to save.
    if (!toolkit::App::Current()) std::_Exit(1);
    const auto heard = std::make_shared<std::atomic<bool>>(false);
    toolkit::RunOnUiThread([&mainWindow, heard] {
      heard->store(true);
      if (auto w = mainWindow.lock()) w->Close();
    });
    // A window busy past this (a long carry or search) is not waited for: the end of a session
    // may follow with SIGKILL. The days go out as the window last left them.
    constexpr auto step = std::chrono::milliseconds(50);
    for (auto waited = step; waited <= app::BusyExitWait && !heard->load(); waited += step) std::this_thread::sleep_for(step);
    if (heard->load()) return;
    const auto days = signalledDays.load();
    std::_Exit(days ? days->SaveExitCopy() : 1);
  });

  auto lock = app::LockStorageFolder();
  if (!lock && lock.error().HeldByAnotherCopy) return app::handOverToRunningCopy(asked);
  // Without a lock (a folder that cannot be written, say) the program still runs; saves report
  // their own errors.
  if (!lock) app::log({"Could not lock the storage folder:", lock.error().Message});
  // With the lock held no other copy saves here, so what a crash left behind can go.
  if (lock) {
    if (auto removed = storage::RemoveLeftoverSaves(); !removed) app::log({"Could not remove leftover saves:", removed.error().Message});
  }

  auto driver = toolkit::NewGlfwDriverUnconnected();
  toolkit::Driver& platform = *driver;
  toolkit::App app(std::string(app::AppID), std::move(driver));
  // Before any content exists, so everything is built with it.
  app.SetTheme(theme::NewSorvelTheme());
  const dates::DateTime firstDay = asked.Day.value_or(dates::DateTime::At(system::Now()));
  // Today's day is read and the content built on another thread while this one connects to the
  // display and opens the window.
  std::packaged_task<app::MainContent()> build([firstDay] { return app::buildMainContent(firstDay); });
  auto content = build.get_future();
  system::Thread building(std::move(build));
  if (!toolkit::ConnectGlfwDriver(platform)) {
    std::fprintf(stderr, "Sorvel needs a graphical display\n");
    return 1;
  }
  auto window = app::setupMainWindow(app);
  app::restoreWindowState(*window);
  mainWindow = window;
  // First of the work held back for the first frame, so that it reports the frame's moment.
  app::reportFirstFrameWhenAsked(*window, mainStarted);
  app::setIconAfterFirstFrame(window);
  auto [days, frame, search, week, routines, events, style, layers] = content.get();
  signalledDays.store(days);
  days->Canvas().SetStyle(app::restoreStyleChoice());
  // Days that other programs change (a sync tool, an editor, a restore) are followed while it runs.
  auto watch = app::WatchDayFiles(days);
  if (!watch) {
    app::log({"Could not watch the days folder:", watch.error().Message});
    days->GetNotices().Post({"watch-failed", "Days changed by other programs show only when Sorvel starts again: " +
                                                 watch.error().Message});
  }
  app::AskBeforeLosingChanges(window, days);
  app::OfferRescueFiles(days);
  app::setupKeyboardShortcuts(*window, days, frame);
  auto reminders = app::NewDesktopReminders(days);
  reminders->Start();
  events->ReadInBackground();
  app::addSearchShortcut(*window, search);
  app::addWeekShortcut(*window, week, frame);
  app::addRoutineKey(*window, routines);
  routines->FollowMidnight();
  auto secondStarts = app::listenForSecondStarts(window, days);
  window->SetContent(app::addKeySheet(*window, layers).Content);
  // The calendar stays hidden until its tab is opened, and building it reads every day file of
  // the month, today's busy one again among them: it is built once the first frame is shown.
  system::Thread calendar;
  window->RunAfterNextPresent([&calendar, firstDay, days, frame, week] {
    calendar = system::Thread([firstDay, weakDays = std::weak_ptr(days), frame, weakWeek = std::weak_ptr(week)] {
      app::attachCalendar(firstDay, weakDays, frame, weakWeek);
      // Today's file has been read twice by now (the day, then the calendar's marks), and the window
      // goes idle: the buffers that held it go back to the system.
      storage::ForgetDecodeBuffers();
      system::ReturnFreedMemory();
    });
  });
  window->ShowAndRun();
  app::keepWindowState(*window, days->Canvas().Style());
  // From here on a signal simply ends the program, as the save below is the last work left.
  exitSignals.reset();
  const int exitCode = days->SaveOnExit();
  // Every day is on disk now, so a picture file that none of them names is no longer wanted; a
  // failed save may leave a day on disk that still needs its pictures.
  if (lock && exitCode == 0) {
    if (auto removed = storage::RemoveUnreferencedPictures(); !removed) app::log({"Could not remove unused pictures:", removed.error().Message});
  }
  return exitCode;
}
