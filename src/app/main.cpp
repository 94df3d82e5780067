// Sorvel: a desktop day planner. Opens the main window on today's canvas and runs until the
// window is closed or the program is told to stop; a day changed since its last save is saved on
// the way out.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/cli.h"
#include "app/exit_signals.h"
#include "app/messages.h"
#include "app/startup.h"
#include "app/toolbar.h"
#include "storage/instance_lock.h"
#include "theme/theme.h"
#include "toolkit/glfw_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"

int main(int argc, char** argv) {
  using namespace sorvel;
  if (auto code = app::runCommandLine(argc, argv)) return *code;
  std::weak_ptr<toolkit::Window> mainWindow;
  auto exitSignals = std::make_optional<app::ExitSignals>([&mainWindow] {
    // Before the application exists there is nothing to save.
    if (!toolkit::App::Current()) std::_Exit(1);
    toolkit::RunOnUiThread([&mainWindow] {
      if (auto w = mainWindow.lock()) w->Close();
    });
  });

  auto lock = storage::AcquireInstanceLock();
  if (!lock && lock.error().HeldByAnotherCopy) {
    std::fprintf(stderr, "Sorvel is already running\n");
    return 1;
  }
  // Without a lock (a folder that cannot be written, say) the program still runs; saves report
  // their own errors.
  if (!lock) app::log({"Could not lock the storage folder:", lock.error().Message});

  auto driver = toolkit::NewGlfwDriver();
  if (!driver) {
    std::fprintf(stderr, "Sorvel needs a graphical display\n");
    return 1;
  }
  toolkit::App app(std::string(app::AppID), std::move(driver));
  // Before any window exists, so everything is built with it.
  app.SetTheme(theme::NewSorvelTheme());
  auto window = app::setupMainWindow(app);
  mainWindow = window;
  const dates::DateTime today = dates::DateTime::Now();
  auto days = app::setupDays(today);
  auto frame = app::setupBorderAndCalendar(today, days);
  // The canvas at the bottom, the frame over it, the toolbar on top (over the frame's side tab).
  auto layers = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(),
      std::vector<std::shared_ptr<toolkit::SceneObject>>{days->CanvasPtr(), frame, app::setupToolbar(days->CanvasPtr())});
  app::setupKeyboardShortcuts(*window, days);
  window->SetContent(layers);
  window->ShowAndRun();
  // From here on a signal simply ends the program, as the save below is the last work left.
  exitSignals.reset();
  days->SaveIfChanged();
  return 0;
}
