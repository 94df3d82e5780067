#include "app/startup.h"

#include <string>

#include "app/messages.h"
#include "assets/assets.h"
#include "tools/tool_type.h"

namespace sorvel::app {
namespace {

// The auto-save's action. Saving the day's workspace belongs to the workspace save and load, which
// is not built yet; until it is, the countdown runs and ends here without writing anything.
void autoSave(canvas::SorvelCanvas&) {}

}  // namespace

std::shared_ptr<toolkit::Window> setupMainWindow(toolkit::App& app) {
  auto window = app.NewWindow(std::string(MainWindowTitle));
  window->Resize({600, 500});
  window->SetPadded(false);
  if (auto icon = assets::loadEmbeddedResource("Sorvel_Icon.png"))
    window->SetIcon(std::make_shared<toolkit::NamedResource>(std::move(*icon)));
  return window;
}

void installAutoSave(const std::shared_ptr<canvas::SorvelCanvas>& canvas, toolkit::Duration delay,
                     std::function<void(canvas::SorvelCanvas&)> save) {
  // The pending save's handle lives in the canvas's own callback, so the countdown ends with the
  // canvas; the timer holds the canvas weakly.
  auto pending = std::make_shared<std::shared_ptr<toolkit::Timer>>();
  std::weak_ptr<canvas::SorvelCanvas> weak = canvas;
  canvas->SetOnDirty([pending, weak, delay, save = std::move(save)] {
    *pending = toolkit::After(delay, [weak, save] {
      if (auto c = weak.lock()) save(*c);
    });
  });
}

std::shared_ptr<canvas::SorvelCanvas> setupCanvas(const dates::DateTime& today) {
  auto canvas = canvas::NewSorvelCanvas();
  canvas->SetCurrentDate(today);
  installAutoSave(canvas, AutoSaveDelay, autoSave);
  return canvas;
}

void toolKeyDown(canvas::SorvelCanvas& canvas, const toolkit::KeyEvent& event) {
  const std::string& key = event.Name;
  if (key == toolkit::keys::Escape) {
    canvas.SetTool(tools::ToolCard);
    return;
  }
  std::string_view digit = key;
  if (digit.starts_with("KP")) digit.remove_prefix(2);
  if (digit.size() != 1 || digit[0] < '0' || digit[0] > '3') return;
  tools::ToolType kind = digit[0] - '0';
  canvas.SetTool(kind);
  print({"Tool:", tools::String(kind)});
}

void setupKeyboardShortcuts(toolkit::Window& w, const std::shared_ptr<canvas::SorvelCanvas>& canvas) {
  std::weak_ptr<canvas::SorvelCanvas> weak = canvas;
  w.SetOnKeyDown([weak](const toolkit::KeyEvent& event) {
    if (auto c = weak.lock()) toolKeyDown(*c, event);
  });
}

}  // namespace sorvel::app
