#include "app/startup.h"

#include "assets/assets.h"
#include "toolkit/shapes.h"

namespace sorvel::app {

std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app) {
  auto window = app.NewWindow(std::string(MainWindowTitle));
  window->Resize({600, 500});
  window->SetPadded(false);
  if (auto icon = assets::loadEmbeddedResource("Sorvel_Icon.png"))
    window->SetIcon(std::make_shared<toolkit::NamedResource>(std::move(*icon)));
  window->SetContent(std::make_shared<toolkit::RectShape>(toolkit::ThemeColor(toolkit::colors::Background)));
  return window;
}

}  // namespace sorvel::app
