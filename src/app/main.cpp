// Sorvel: a desktop day planner. Opens the main window and runs until it is closed.
#include <cstdio>

#include "app/startup.h"
#include "toolkit/glfw_driver.h"

int main() {
  auto driver = sorvel::toolkit::NewGlfwDriver();
  if (!driver) {
    std::fprintf(stderr, "Sorvel needs a graphical display\n");
    return 1;
  }
  sorvel::toolkit::App app(std::string(sorvel::app::AppID), std::move(driver));
  auto window = sorvel::app::setupMainWindow(app);
  window->ShowAndRun();
  return 0;
}
