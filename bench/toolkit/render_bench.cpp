// Rendering through the toolkit into a 1920 × 1080 headless frame at device scale 1, presenting
// excluded: an empty frame, full redraws of stroke segments (a 5-unit pale line under a 2.5-unit
// grey line each) with all or a tenth of them inside the window, one 100 × 100 damaged area among
// them, and for a cached group a pan step and an added segment (layout + render). Plain Cairo
// drawing the same segments is the baseline.
#include <benchmark/benchmark.h>

#include <random>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

constexpr Extent FullHD{1920, 1080};
constexpr Color Pale{200, 200, 210, 255};
constexpr Color Grey{130, 130, 140, 255};

struct Segment {
  Point a, b;
};

// Segments 4 to 12 units long, as a simplified freehand stroke leaves them; `inside` of every ten
// start in the window, the others far to the right of it.
std::vector<Segment> Segments(int count, int inside = 10) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, FullHD.Width), y(0, FullHD.Height), len(4, 12), turn(0, 6.283f);
  std::vector<Segment> out;
  for (int i = 0; i < count; ++i) {
    Point a{x(rng), y(rng)};
    if (i % 10 >= inside) a.X += 2 * FullHD.Width;
    float l = len(rng), t = turn(rng);
    out.push_back({a, {a.X + l * std::cos(t), a.Y + l * std::sin(t)}});
  }
  return out;
}

void AddSegment(ObjectGroup& group, const Segment& s) {
  auto glow = std::make_shared<LineShape>(Pale, 5);
  glow->SetPoints(s.a, s.b);
  auto line = std::make_shared<LineShape>(Grey, 2.5f);
  line->SetPoints(s.a, s.b);
  group.Add(glow);
  group.Add(line);
}

struct Scene {
  explicit Scene(const std::vector<Segment>& segments, bool cached = false)
      : app("org.sorvel.bench", std::make_unique<HeadlessDriver>(1)) {
    group->SetCached(cached);
    for (const Segment& s : segments) AddSegment(*group, s);
    window = app.NewWindow("bench");
    window->SetPadded(false);
    window->Resize(FullHD);
    window->SetContent(group);
    window->Show();
    window->Render();
  }
  void DamageAll() { window->Damage({0, 0, FullHD.Width, FullHD.Height}); }

  App app;
  std::shared_ptr<ObjectGroup> group = std::make_shared<ObjectGroup>();
  std::shared_ptr<Window> window;
};

void BM_EmptyFrame(benchmark::State& state) {
  Scene scene({});
  for (auto _ : state) {
    scene.DamageAll();
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// range(0): segments; range(1): how many of every ten lie inside the window.
void BM_FullRedraw(benchmark::State& state) {
  Scene scene(Segments(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    scene.DamageAll();
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_FullRedraw)
    ->Args({10000, 10})
    ->Args({100000, 10})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// range(0): segments; range(1): how many of every ten lie inside the window. Both cases below
// have 10,000 in the window; the second adds 90,000 elsewhere.
void BM_SmallDamage(benchmark::State& state) {
  Scene scene(Segments(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  for (auto _ : state) {
    scene.window->Damage({910, 490, 100, 100});
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_SmallDamage)->Args({10000, 10})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// Every segment of a cached group moves 7 units, as a pan moves them, then the frame.
void BM_CachedPanStep(benchmark::State& state) {
  Scene scene(Segments(static_cast<int>(state.range(0))), true);
  std::vector<std::shared_ptr<LineShape>> lines;
  for (const auto& o : scene.group->Objects()) lines.push_back(std::static_pointer_cast<LineShape>(o));
  float dx = 7;
  for (auto _ : state) {
    for (auto& l : lines) l->SetPoints(l->Position1() + Point{dx, 0}, l->Position2() + Point{dx, 0});
    dx = -dx;
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_CachedPanStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One more segment in a cached group, then the frame.
void BM_CachedAddSegment(benchmark::State& state) {
  Scene scene(Segments(static_cast<int>(state.range(0))), true);
  auto extra = Segments(100000);
  size_t i = 0;
  for (auto _ : state) {
    AddSegment(*scene.group, extra[i++ % extra.size()]);
    benchmark::DoNotOptimize(scene.window->Render().Data());
  }
}
BENCHMARK(BM_CachedAddSegment)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same segments stroked straight onto a Cairo surface, every frame in full.
void BM_PlainCairo(benchmark::State& state) {
  auto segments = Segments(static_cast<int>(state.range(0)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1920, 1080);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Segment& s : segments) {
      for (auto [c, w] : {std::pair{Pale, 5.0}, std::pair{Grey, 2.5}}) {
        cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, 1);
        cairo_set_line_width(cr, w);
        cairo_move_to(cr, s.a.X, s.a.Y);
        cairo_line_to(cr, s.b.X, s.b.Y);
        cairo_stroke(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PlainCairo)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvel::toolkit

BENCHMARK_MAIN();
