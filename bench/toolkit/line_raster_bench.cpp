// Freehand strokes drawn straight into a 1920 × 1080 frame (times the device scale): random walks
// of 50 four-unit steps, each stroke a 5-unit pale glow with flat ends under a 2.5-unit grey line
// with round ends. Cairo stroking every segment on its own (as one LineShape per segment does),
// Cairo stroking one path per stroke, AntiGrain Geometry when built with it, and the capsule
// rasterizer on one thread and on every core. Real time, since the shared runs use other threads.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

#include "toolkit/capsule_raster.h"

#ifdef SORVEL_BENCH_AGG
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#endif

namespace sorvel::toolkit {
namespace {

// These are world-size constants; the benchmarks multiply them by the device scale, so a scale of
// 2 means a 3840 × 2160 image holding the same picture.
constexpr int FrameWidth = 1920, FrameHeight = 1080;
constexpr int StepsPerStroke = 50;
constexpr float Step = 4, LineWidth = 2.5f, GlowWidth = 2 * LineWidth;
constexpr Color Glow{220, 220, 220, 255};
constexpr Color Line{130, 130, 140, 255};

// Strokes in device pixels, their points back to back as the rasterizer takes them.
struct Strokes {
  std::vector<Point> Points;
  // One past each stroke's last point, ascending, as indices into Points. With 51 points a stroke
  // this holds 51, 102, 153 and so on.
  std::vector<uint32_t> Ends;
  float Scale = 1;

  // Hands each stroke to the visitor as a view into Points, without copying. The start of a stroke
  // is the end of the one before: ends 51 and 102 give points 0 to 50, then 51 to 101.
  template <class Visit>
  void ForEach(Visit visit) const {
    uint32_t from = 0;
    for (uint32_t to : Ends) {
      visit(std::span(Points).subspan(from, to - from));
      from = to;
    }
  }
};

// The fixed seed gives every rasterizer the same strokes. The walk runs in unscaled units and is
// multiplied by the scale only when a point is stored, so both scales draw the same shapes.
// Nothing keeps a walk inside the frame: it can end up to 200 units from its start, so some
// strokes need clipping.
Strokes RandomWalks(int strokes, float scale) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(0, FrameWidth), y(0, FrameHeight), turn(-0.6f, 0.6f), heading(0, 6.2832f);
  Strokes out;
  out.Scale = scale;
  for (int s = 0; s < strokes; ++s) {
    Point p{x(rng), y(rng)};
    float angle = heading(rng);
    // Runs once more than there are steps, since 50 segments need 51 points. Report counts on
    // this.
    for (int i = 0; i <= StepsPerStroke; ++i) {
      out.Points.push_back({p.X * scale, p.Y * scale});
      angle += turn(rng);
      p += Point{Step * std::cos(angle), Step * std::sin(angle)};
    }
    out.Ends.push_back(static_cast<uint32_t>(out.Points.size()));
  }
  return out;
}

// Lets Cairo draw straight into an Image's pixels. The surface borrows that memory, so the image
// has to be built before it and outlive it.
struct Frame {
  explicit Frame(float scale)
      : image(static_cast<int>(FrameWidth * scale), static_cast<int>(FrameHeight * scale)),
        surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                    CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                    image.StrideBytes())),
        cr(cairo_create(surface)) {}
  ~Frame() {
    // The context goes first, then the surface it draws on; the image is freed last, after this
    // body has run.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // Members are initialized in this order, and the surface needs the image's pixels just as the
  // context needs the surface.
  Image image;
  cairo_surface_t* surface;
  cairo_t* cr;
};

// Cairo takes channels from 0 to 1, so 220 becomes about 0.863. Alpha is not passed on; both
// colours used here are opaque. The pen stays set on the context, so it is set anew before each
// stroke.
void CairoPen(cairo_t* cr, Color c, float width, cairo_line_cap_t cap) {
  cairo_set_source_rgb(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, cap);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void Report(benchmark::State& state, const Strokes& strokes) {
  // 200 strokes give 10,000 segments and 2,000 give 100,000, whatever the scale.
  state.counters["segments"] = static_cast<double>(strokes.Ends.size() * StepsPerStroke);
}

// range(0): strokes; range(1): device scale.
void BM_CairoPerSegment(benchmark::State& state) {
  Strokes strokes = RandomWalks(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Frame frame(strokes.Scale);
  for (auto _ : state) {
    strokes.ForEach([&](std::span<const Point> stroke) {
      // Each segment gets its glow and line before the next one starts, which makes 100 Cairo
      // strokes for one 50-segment walk. A segment's glow therefore covers part of the line before
      // it.
      for (size_t i = 1; i < stroke.size(); ++i) {
        for (bool glow : {true, false}) {
          CairoPen(frame.cr, glow ? Glow : Line, (glow ? GlowWidth : LineWidth) * strokes.Scale,
                   glow ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
          cairo_move_to(frame.cr, stroke[i - 1].X, stroke[i - 1].Y);
          cairo_line_to(frame.cr, stroke[i].X, stroke[i].Y);
          cairo_stroke(frame.cr);
        }
      }
    });
    // Cairo must finish any pending drawing before the pixels are accessed directly, and this
    // keeps that work inside the timed loop.
    cairo_surface_flush(frame.surface);
    benchmark::DoNotOptimize(frame.image.Data());
  }
  Report(state, strokes);
}

// Two Cairo strokes per walk, one for the glow and one for the line. The caps fall only at the
// walk's two ends; the corners between are round joins.
void BM_CairoPerStroke(benchmark::State& state) {
  Strokes strokes = RandomWalks(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Frame frame(strokes.Scale);
  for (auto _ : state) {
    strokes.ForEach([&](std::span<const Point> stroke) {
      for (bool glow : {true, false}) {
        CairoPen(frame.cr, glow ? Glow : Line, (glow ? GlowWidth : LineWidth) * strokes.Scale,
                 glow ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        // With no current point, the first cairo_line_to acts as a move. That holds for both
        // passes, because cairo_stroke clears the path, which is also why the points are added
        // again for the line.
        for (const Point& p : stroke) cairo_line_to(frame.cr, p.X, p.Y);
        cairo_stroke(frame.cr);
      }
    });
    cairo_surface_flush(frame.surface);
    benchmark::DoNotOptimize(frame.image.Data());
  }
  Report(state, strokes);
}

#ifdef SORVEL_BENCH_AGG
// The path goes through a stroke outline into the rasterizer, whose scanlines are blended into the
// image in one colour. Everything but the outline is set up once and reused across strokes.
void BM_AggPerStroke(benchmark::State& state) {
  Strokes strokes = RandomWalks(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Image image(static_cast<int>(FrameWidth * strokes.Scale), static_cast<int>(FrameHeight * strokes.Scale));
  agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(image.Data()), image.Width(), image.Height(),
                               image.StrideBytes());
  agg::pixfmt_bgra32_pre pixels(buffer);  // Cairo's ARGB32 byte order on a little-endian machine
  agg::renderer_base<agg::pixfmt_bgra32_pre> base(pixels);
  agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_bgra32_pre>> solid(base);
  agg::rasterizer_scanline_aa<> rasterizer;
  agg::scanline_u8 scanline;
  agg::path_storage path;
  for (auto _ : state) {
    strokes.ForEach([&](std::span<const Point> stroke) {
      // The path is built once per stroke and serves both passes, as the outline only reads it.
      path.remove_all();
      path.move_to(stroke[0].X, stroke[0].Y);
      for (const Point& p : stroke.subspan(1)) path.line_to(p.X, p.Y);
      for (bool glow : {true, false}) {
        agg::conv_stroke<agg::path_storage> outline(path);
        outline.width((glow ? GlowWidth : LineWidth) * strokes.Scale);
        outline.line_cap(glow ? agg::butt_cap : agg::round_cap);
        outline.line_join(agg::round_join);
        // Drops the previous outline; otherwise the line's pass would fill the glow's shape too.
        rasterizer.reset();
        rasterizer.add_path(outline);
        Color c = glow ? Glow : Line;
        solid.color(agg::rgba8(c.R, c.G, c.B, c.A));
        agg::render_scanlines(rasterizer, scanline, solid);
      }
    });
    benchmark::DoNotOptimize(image.Data());
  }
  Report(state, strokes);
}
BENCHMARK(BM_AggPerStroke)->ArgsProduct({{200, 2000}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

CapsuleStyle GlowPen(float scale) { return {GlowWidth / 2 * scale, Glow, CapEnds::Flat}; }
CapsuleStyle LinePen(float scale) { return {LineWidth / 2 * scale, Line, CapEnds::Round}; }

// Every stroke's glow, then every line, in one call as a stroke run draws them: the whole frame as
// one job.
template <RasterThreads Threads>
void BM_CapsulesOneCall(benchmark::State& state) {
  Strokes strokes = RandomWalks(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Image image(static_cast<int>(FrameWidth * strokes.Scale), static_cast<int>(FrameHeight * strokes.Scale));
  PixelTarget target{image.Data(), image.Width(), image.Height(), image.Width()};
  PolylineBatch batch{strokes.Points, strokes.Ends};
  // The order matters: the glow comes first, so that it lies under the lines.
  const CapsuleStyle pens[] = {GlowPen(strokes.Scale), LinePen(strokes.Scale)};
  for (auto _ : state) {
    DrawPolylines(target, batch, pens, {0, 0, image.Width(), image.Height()}, Threads);
    benchmark::DoNotOptimize(image.Data());
  }
  Report(state, strokes);
}

// A glow and a line call per stroke, keeping each stroke's glow over the lines drawn before it.
void BM_CapsulesPerStroke(benchmark::State& state) {
  Strokes strokes = RandomWalks(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)));
  Image image(static_cast<int>(FrameWidth * strokes.Scale), static_cast<int>(FrameHeight * strokes.Scale));
  PixelRect all{0, 0, image.Width(), image.Height()};
  for (auto _ : state) {
    strokes.ForEach([&](std::span<const Point> stroke) {
      // The end counts from the start of this stroke's own view, so it is 51 for each stroke and
      // not the running index held in Ends. The batch gets a span over this local, which has to
      // live through both calls.
      uint32_t end = static_cast<uint32_t>(stroke.size());
      PolylineBatch one{stroke, std::span(&end, 1)};
      DrawPolylines(image, one, GlowPen(strokes.Scale), all, RasterThreads::One);
      DrawPolylines(image, one, LinePen(strokes.Scale), all, RasterThreads::One);
    });
    benchmark::DoNotOptimize(image.Data());
  }
  Report(state, strokes);
}

// Each registration runs four cases: 200 and 2,000 strokes, each at scales 1 and 2.
BENCHMARK(BM_CairoPerSegment)->ArgsProduct({{200, 2000}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CairoPerStroke)->ArgsProduct({{200, 2000}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CapsulesPerStroke)->ArgsProduct({{200, 2000}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CapsulesOneCall<RasterThreads::One>)
    ->ArgsProduct({{200, 2000}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CapsulesOneCall<RasterThreads::Shared>)
    ->ArgsProduct({{200, 2000}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace sorvel::toolkit

BENCHMARK_MAIN();
