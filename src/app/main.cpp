// Sorvel: a desktop day planner. Opens the main window on today's canvas and runs until the
// window is closed.
#include <cstdio>

#include "app/startup.h"
#include "app/toolbar.h"
#include "theme/theme.h"
#include "toolkit/glfw_driver.h"
#include "toolkit/layout.h"
#include "toolkit/object_group.h"

int main() {
  using namespace sorvel;
  auto driver = toolkit::NewGlfwDriver();
  if (!driver) {
    std::fprintf(stderr, "Sorvel needs a graphical display\n");
    return 1;
  }
  toolkit::App app(std::string(app::AppID), std::move(driver));
  // Before any window exists, so everything is built with it.
  app.SetTheme(theme::NewSorvelTheme());
  auto window = app::setupMainWindow(app);
  const dates::DateTime today = dates::DateTime::Now();
  auto canvas = app::setupCanvas(today);
  // The canvas at the bottom, the toolbar on top; the frame will go between them.
  auto layers = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{canvas, app::setupToolbar(canvas)});
  app::setupKeyboardShortcuts(*window, canvas);
  window->SetContent(layers);
  window->ShowAndRun();
  return 0;
}
