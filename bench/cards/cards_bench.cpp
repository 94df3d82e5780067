// What a card costs: laying out the rows of a long card, a keystroke, a keystroke that makes a card
// on the canvas grow, a click and a large paste in one with the frame that shows them, and drawing a
// window full of cards, whole and after one card's blink.
#include <benchmark/benchmark.h>

#include "canvas/canvas.h"
#include "cards/sorv_widget.h"
#include "day_fixture.h"
#include "model/history.h"
#include "sheet/card/edits.h"
#include "theme/palette.h"
#include "theme/theme.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace {

using namespace sorvel;

struct Scene {
  Scene(toolkit::Extent size) : app("bench", std::make_unique<toolkit::HeadlessDriver>()) {
    app.SetTheme(theme::NewSorvelTheme());
    window = app.NewWindow("bench");
    window->SetPadded(false);
    window->Resize(size);
    window->Show();
  }
  toolkit::App app;
  std::shared_ptr<toolkit::Window> window;
};

// A card of a day of its own, which hands it the day's changes as the canvas does.
std::shared_ptr<cards::SorvWidget> cardOfItsOwnDay(std::string text) {
  auto day = std::make_shared<model::Day>();
  auto card = cards::NewSorvWidget(theme::CardBg, day, day->AddCard({"card_1", std::move(text), {}, 0, {}}));
  day->AddListener([weak = std::weak_ptr(card)](const model::Change& change) {
    if (auto shown = weak.lock()) shown->Heard(change);
  });
  return card;
}

void BM_RefreshContent200Lines(benchmark::State& state) {
  Scene scene({300, 400});
  auto card = cardOfItsOwnDay(bench::CardText(200));
  card->StopBlink();
  scene.window->SetContent(card);
  card->RefreshContent();
  scene.window->Render();
  for (auto _ : state) card->RefreshContent();
}
BENCHMARK(BM_RefreshContent200Lines)->Unit(benchmark::kMicrosecond);

// Lines in the scripts people write, mixed in rows: right to left, with numbers and Latin inside,
// Devanagari, Thai, CJK and emoji.
std::string MixedScriptText(int rows) {
  static const char* const lines[] = {
      "[] \u0627\u0634\u062A\u0631\u0650 \u0627\u0644\u062D\u0644\u064A\u0628 3 \u0644\u062A\u0631\u0627\u062A",
      "[x] \u05DC\u05E7\u05E0\u05D5\u05EA \u05D7\u05DC\u05D1 and bread 12",
      "- \u0928\u092E\u0938\u094D\u0924\u0947 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u4F60\u597D",
      "plain \u2764\uFE0F \U0001F642 caf\u00E9 1\uFE0F\u20E3 line"};
  std::string text;
  for (int i = 0; i < rows; ++i) text += (i ? "\n" : "") + std::string(lines[i % 4]) + " " + std::to_string(i);
  return text;
}

// A focused card of 200 lines in a 300 x 400 window, its caret on line 100.
struct LongCard : Scene {
  explicit LongCard(std::string text = bench::CardText(200)) : Scene({300, 400}), card(cardOfItsOwnDay(std::move(text))) {
    card->StopBlink();
    window->SetContent(card);
    toolkit::Tap(*window, {150, 200});
    for (int i = 0; i < 100; ++i) window->InjectKey(toolkit::keys::Up);
    window->Render();
  }
  std::shared_ptr<cards::SorvWidget> card;
};

void BM_KeystrokeIn200LineCardWithFrame(benchmark::State& state) {
  LongCard scene(state.range(0) ? MixedScriptText(200) : bench::CardText(200));
  bool typing = true;
  for (auto _ : state) {
    if (typing) scene.window->InjectCharacter(U'a');
    else scene.window->InjectKey(toolkit::keys::Backspace);
    typing = !typing;
    benchmark::DoNotOptimize(&scene.window->Render());
  }
}
// 0: Latin, 1: mixed scripts.
BENCHMARK(BM_KeystrokeIn200LineCardWithFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 200-line card on the canvas as tall as its rows, with its undo history, in a 1280 x 800 window
// showing its line 100, the caret at that line's end: each Return splits the line and takes the
// card one cell down, each Backspace joins it again and gives the cell back.
void BM_KeystrokeGrows200LineCardWithFrame(benchmark::State& state) {
  Scene scene({1280, 800});
  auto canvas = canvas::NewSorvelCanvas();
  scene.window->SetContent(canvas);
  model::Day& day = canvas->Day();
  model::History history([] { return model::History::TimePoint{}; });
  day.AddListener([&](const model::Change& change) { history.Record(day, change); });
  const auto key = day.AddCard(sheet::card::TextCard("card_1", bench::CardText(200), {30, 30}, canvas::GridSize, {}));
  auto card = canvas->CardWidget(key);
  scene.window->Render();
  const float lineY = card->Layout().Lines[100].Y;
  canvas->SetView({{0, 400 - (30 + lineY)}, 1});
  scene.window->Focus(card);
  card->StopBlink();
  const auto height = [&] { return day.FindCard(key)->Area.Height; };
  // A Return takes a cell only where the rows reach the card's bottom: type them until one does.
  const int64_t end = card->Layout().Lines[100].End;
  card->SelectText(end, end);
  float fitted = height();
  for (int tries = 0; tries < 3 && height() == fitted; ++tries) {
    fitted = height();
    scene.window->InjectKey(toolkit::keys::Return);
  }
  if (height() == fitted) return state.SkipWithError("no Return took the card a cell down");
  scene.window->InjectKey(toolkit::keys::Backspace);
  scene.window->Render();
  bool splitting = true;
  for (auto _ : state) {
    scene.window->InjectKey(splitting ? toolkit::keys::Return : toolkit::keys::Backspace);
    splitting = !splitting;
    benchmark::DoNotOptimize(&scene.window->Render());
  }
  if (!splitting) scene.window->InjectKey(toolkit::keys::Backspace);
  if (height() != fitted) state.SkipWithError("the card did not shrink back");
}
BENCHMARK(BM_KeystrokeGrows200LineCardWithFrame)->Unit(benchmark::kMicrosecond);

void BM_ClickPlacesCaretIn200LineCard(benchmark::State& state) {
  LongCard scene;
  // Presses far apart, so none is taken for a double click.
  const toolkit::Point places[] = {{60, 100}, {200, 300}};
  size_t i = 0;
  for (auto _ : state) {
    const toolkit::Point at = places[i++ % 2];
    scene.window->InjectMouseButton(at, toolkit::MouseButton::Primary, true);
    scene.window->InjectMouseButton(at, toolkit::MouseButton::Primary, false);
  }
}
BENCHMARK(BM_ClickPlacesCaretIn200LineCard)->Unit(benchmark::kMicrosecond);

void BM_Paste10000LinesToTheNextFrame(benchmark::State& state) {
  LongCard scene;
  std::string pasted;
  for (int i = 0; i < 10000; ++i) pasted += "[] pasted line " + std::to_string(i) + " with a few words\n";
  // Every other paste differs in its first letter: a paste of the text the card holds changes nothing.
  const std::string pastes[] = {pasted, "-" + pasted};
  size_t i = 0;
  for (auto _ : state) {
    scene.app.GetDriver().SetClipboardText(pastes[i++ % 2]);
    scene.window->InjectKey("A", toolkit::ModControl);
    scene.window->InjectKey("V", toolkit::ModControl);
    benchmark::DoNotOptimize(&scene.window->Render());
  }
}
BENCHMARK(BM_Paste10000LinesToTheNextFrame)->Unit(benchmark::kMillisecond);

// 500 overlapping cards of three rows each on the canvas, filling a 1920 x 1080 window.
struct CardWall : Scene {
  explicit CardWall(bool mixedScripts = false) : Scene({1920, 1080}) {
    auto canvas = canvas::NewSorvelCanvas();
    window->SetContent(canvas);
    for (int i = 0; i < bench::WallCards; ++i) {
      model::Card record = bench::WallCard(i);
      if (mixedScripts) record.Text = MixedScriptText(3);
      const auto key = canvas->Day().AddCard(std::move(record));
      auto card = canvas->CardWidget(key);
      card->StopBlink();
      cards.push_back(card);
    }
    window->Render();
  }
  std::vector<std::shared_ptr<cards::SorvWidget>> cards;
};

void BM_FrameWith500Cards(benchmark::State& state) {
  CardWall wall(state.range(0) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(&wall.window->Capture());
}
// 0: Latin, 1: mixed scripts.
BENCHMARK(BM_FrameWith500Cards)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameAfterOneCardBlinks(benchmark::State& state) {
  CardWall wall;
  size_t i = 0;
  for (auto _ : state) {
    wall.cards[i++ % wall.cards.size()]->RefreshContent();
    benchmark::DoNotOptimize(&wall.window->Render());
  }
}
BENCHMARK(BM_FrameAfterOneCardBlinks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
