// What a card costs: laying out the rows of a long card, a keystroke, a click and a large paste in
// one with the frame that shows them, and drawing a window full of cards, whole and after one
// card's blink.
#include <benchmark/benchmark.h>

#include "canvas/canvas.h"
#include "cards/sorv_widget.h"
#include "day_fixture.h"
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

void BM_RefreshContent200Lines(benchmark::State& state) {
  Scene scene({300, 400});
  auto card = cards::NewSorvWidget(theme::CardBg);
  card->StopBlink();
  card->SetText(bench::CardText(200));
  scene.window->SetContent(card);
  card->RefreshContent();
  scene.window->Render();
  for (auto _ : state) card->RefreshContent();
}
BENCHMARK(BM_RefreshContent200Lines)->Unit(benchmark::kMicrosecond);

// A focused card of 200 lines in a 300 x 400 window, its caret on line 100.
struct LongCard : Scene {
  LongCard() : Scene({300, 400}), card(cards::NewSorvWidget(theme::CardBg)) {
    card->StopBlink();
    card->SetText(bench::CardText(200));
    window->SetContent(card);
    toolkit::Tap(*window, {150, 200});
    for (int i = 0; i < 100; ++i) window->InjectKey(toolkit::keys::Up);
    window->Render();
  }
  std::shared_ptr<cards::SorvWidget> card;
};

void BM_KeystrokeIn200LineCardWithFrame(benchmark::State& state) {
  LongCard scene;
  bool typing = true;
  for (auto _ : state) {
    if (typing) scene.window->InjectCharacter(U'a');
    else scene.window->InjectKey(toolkit::keys::Backspace);
    typing = !typing;
    benchmark::DoNotOptimize(&scene.window->Render());
  }
}
BENCHMARK(BM_KeystrokeIn200LineCardWithFrame)->Unit(benchmark::kMicrosecond);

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
  scene.app.GetDriver().SetClipboardText(pasted);
  for (auto _ : state) {
    scene.window->InjectKey("A", toolkit::ModControl);
    scene.window->InjectKey("V", toolkit::ModControl);
    benchmark::DoNotOptimize(&scene.window->Render());
  }
}
BENCHMARK(BM_Paste10000LinesToTheNextFrame)->Unit(benchmark::kMillisecond);

// 500 overlapping cards of three rows each on the canvas, filling a 1920 x 1080 window.
struct CardWall : Scene {
  CardWall() : Scene({1920, 1080}) {
    auto canvas = canvas::NewSorvelCanvas();
    window->SetContent(canvas);
    for (int i = 0; i < bench::WallCards; ++i) {
      const auto key = canvas->Day().AddCard(bench::WallCard(i));
      auto card = canvas->CardWidget(key);
      card->StopBlink();
      cards.push_back(card);
    }
    window->Render();
  }
  std::vector<std::shared_ptr<cards::SorvWidget>> cards;
};

void BM_FrameWith500Cards(benchmark::State& state) {
  CardWall wall;
  for (auto _ : state) benchmark::DoNotOptimize(&wall.window->Capture());
}
BENCHMARK(BM_FrameWith500Cards)->Unit(benchmark::kMillisecond);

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
