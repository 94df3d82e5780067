// The whole main window on the headless driver, built for a day the test names, with a
// configuration folder of the test's own whose storage folder exists. A fixture takes it as a
// second base, so its tests reach the window's parts by name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/startup.h"
#include "temp_config.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace sorvel::app::testing {

class MainWindowFixture {
 protected:
  // Builds the window's content for `today` at the device scale `scale` and shows the window;
  // what the content reads as it is built (calendars listed, say) is set up before.
  void openMainWindow(const dates::DateTime& today, float scale = 1) {
    std::filesystem::create_directories(config.Days());
    auto d = std::make_unique<toolkit::HeadlessDriver>(scale);
    driver = d.get();
    app = std::make_unique<toolkit::App>(std::string(AppID), std::move(d));
    content = buildMainContent(today);
    window = setupMainWindow(*app);
    window->SetContent(content.Layers);
    window->Show();
  }

  TempConfig config;
  toolkit::HeadlessDriver* driver = nullptr;
  std::unique_ptr<toolkit::App> app;
  MainContent content;
  std::shared_ptr<toolkit::Window> window;
};

}  // namespace sorvel::app::testing
