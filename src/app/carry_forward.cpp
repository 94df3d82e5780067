#include "app/carry_forward.h"

#include <algorithm>
#include <string>

#include "app/messages.h"
#include "canvas/canvas.h"
#include "sheet/card/measures.h"
#include "system/wall_clock.h"

namespace sorvel::app {
namespace {

// The new card: eight grid cells wide, a row per item, two cells in from the view's corner so
// that the toolbar leaves it clear.
constexpr float CardCells = 8;
constexpr float InsetCells = 2;
constexpr float ItemRowHeight = 24;

model::Rect placeInView(const canvas::SorvelCanvas& canvas, size_t items) {
  const geometry::Rect view = canvas.View().AreaToWorld({0, 0, canvas.Size().Width, canvas.Size().Height});
  const float rows = static_cast<float>(std::max<size_t>(items, 1));
  const float height = 2 * sheet::card::CardPadding + rows * ItemRowHeight + (rows - 1) * sheet::card::RowSpacing;
  return {canvas::snap(view.X) + InsetCells * canvas::GridSize, canvas::snap(view.Y) + InsetCells * canvas::GridSize,
          CardCells * canvas::GridSize, canvas::snapUp(height)};
}

}  // namespace

CarryForward::CarryForward(std::weak_ptr<Days> days) : days_(std::move(days)) {}

void CarryForward::Run() {
  auto days = days_.lock();
  if (!days) return;
  if (!carrier_) carrier_.emplace(days->Store());
  const canvas::SorvelCanvas& canvas = days->Canvas();
  auto carried = carrier_->Carry(
      days->Shown(), [&canvas](size_t items) { return placeInView(canvas, items); }, dates::DateTime::At(system::Now()));
  if (!carried) {
    log({"Could not carry unfinished items:", carried.error().Message});
  } else if (!*carried) {
    print({"Nothing to carry"});
  } else {
    const days::Carried& done = **carried;
    print({"Carried", std::to_string(done.Items), done.Items == 1 ? "item" : "items", "from", done.From.DayText()});
  }
}

std::function<void()> carryAction(const std::shared_ptr<Days>& days) {
  return [carry = std::make_shared<CarryForward>(days)] { carry->Run(); };
}

void setupCarryKey(toolkit::Window& window, const std::shared_ptr<Days>& days) {
  window.AddShortcut({"C", toolkit::ModControl | toolkit::ModShift}, carryAction(days));
}

}  // namespace sorvel::app
