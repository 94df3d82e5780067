/*
 * Builds the style button with its popover panel, and the keys that step through the same choices.
 * Swatches and keys both go through tools::ChooseStyle on the canvas, and the canvas reports its
 * style back through one callback that updates the preview and the panel together.
 */
#include "app/style_control.h"

#include "toolkit/layout.h"

namespace sorvel::app {
namespace {

// The panel's left edge: clear of the frame's side tab, which holds the toolbar.
constexpr float PanelFromLeft = 66;

}  // namespace

StyleControl setupStyleControl(const std::shared_ptr<canvas::SorvelCanvas>& canvas,
                               std::weak_ptr<ui::MetaballBorder> frame) {
  StyleControl control;
  std::weak_ptr<canvas::SorvelCanvas> weakCanvas = canvas;
  control.Preview = std::make_shared<ui::StylePreview>();
  control.Panel = std::make_shared<ui::StylePanel>([weakCanvas](const tools::StyleChoice& choice) {
    if (auto c = weakCanvas.lock()) tools::ChooseStyle(*c, choice);
  });
  control.PanelLayer = ui::NewStylePanelLayer(control.Panel, PanelFromLeft);
  // Hidden from the start, because the button's handler reads Visible to decide between opening
  // and closing.
  control.Panel->Hide();
  control.Button = std::make_shared<toolkit::Button>("", nullptr, nullptr);
  // Set after the button exists, so that the handler can hold it weakly; a strong pointer would
  // make the button own itself.
  control.Button->OnTapped = [panel = std::weak_ptr(control.Panel), button = std::weak_ptr(control.Button),
                              frame = std::move(frame)] {
    auto p = panel.lock();
    auto b = button.lock();
    toolkit::Window* window = b ? b->GetWindow() : nullptr;
    if (!p || !window) return;
    if (p->Visible()) {
      window->ClosePopover();
      return;
    }
    // The month calendar would lie under the panel.
    if (auto f = frame.lock()) f->CloseCalendar();
    p->Show();
    window->OpenPopover(p, b, [panel] {
      if (auto open = panel.lock()) open->Close();
    });
  };
  control.Button->ButtonImportance = toolkit::Importance::Low;
  control.Button->Tooltip = StyleTooltip;
  control.Cell = std::make_shared<toolkit::ObjectGroup>(
      toolkit::NewStackLayout(), std::vector<std::shared_ptr<toolkit::SceneObject>>{control.Button, control.Preview});
  // The canvas keeps this closure and with it the preview and the panel. The panel's own callback
  // holds the canvas weakly, so they do not keep each other alive.
  auto follow = [preview = control.Preview, panel = control.Panel](const tools::StyleChoice& choice) {
    preview->SetChoice(choice);
    panel->SetChoice(choice);
  };
  // Shows the current style before any change is reported; it has to run before `follow` is moved
  // away.
  follow(canvas->Style());
  canvas->SetOnStyleChosen(std::move(follow));
  return control;
}

void addStyleKeys(toolkit::Window& w, const std::shared_ptr<Days>& days) {
  std::weak_ptr<Days> weak = days;
  auto stepping = [weak](tools::StyleChoice (*step)(tools::StyleChoice, int), int by) {
    return [weak, step, by] {
      // The step starts from the style at the key press, not from the one in force when the key
      // was bound.
      if (auto d = weak.lock()) tools::ChooseStyle(d->Canvas(), step(d->Canvas().Style(), by));
    };
  };
  // 1 binds the plain letters and -1 the same letters with Shift.
  for (int by : {1, -1}) {
    const toolkit::Modifiers mods = by > 0 ? toolkit::ModNone : toolkit::ModShift;
    w.AddShortcut({"C", mods}, stepping(tools::StepCardColor, by));
    w.AddShortcut({"I", mods}, stepping(tools::StepInk, by));
    w.AddShortcut({"W", mods}, stepping(tools::StepWidth, by));
  }
  w.AddShortcut({"H"}, [weak] {
    auto d = weak.lock();
    if (!d) return;
    tools::StyleChoice choice = d->Canvas().Style();
    choice.Highlighting = !choice.Highlighting;
    tools::ChooseStyle(d->Canvas(), choice);
  });
}

}  // namespace sorvel::app
