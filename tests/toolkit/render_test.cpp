// Headless rendering: the drawables land on the right pixels at device scales 1 and 2; a frame
// repainted from damage alone (cached layers shifted, strips and damaged areas redrawn, the rest
// culled) equals a full fresh capture after every kind of change; small changes repaint little;
// rasters are generated again only on refresh or a change of pixel size; a child inserted into
// a group is drawn at its place in the order and later changes still cull by the right areas;
// images keep premultiplied pixels behind straight colours.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/image_decode.h"
#include "toolkit/render_geometry.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/theme.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {

void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << +c.R << ", " << +c.G << ", " << +c.B << ", " << +c.A << ")";
}

namespace {

constexpr Color kRed{200, 0, 0, 255};
constexpr Color kBlue{0, 0, 200, 255};
constexpr Color kGreen{0, 160, 0, 255};
constexpr Color kBlack{0, 0, 0, 255};

using Objs = std::vector<std::shared_ptr<SceneObject>>;

// A line that counts how often it is painted, to see what a frame redraws.
class CountedLine : public LineShape {
 public:
  CountedLine(Color c, float w, int& paints) : LineShape(c, w), paints_(paints) {}
  void Paint(cairo_t* cr) const override {
    ++paints_;
    LineShape::Paint(cr);
  }

 private:
  int& paints_;
};

std::shared_ptr<Window> NewScene(App& app, Extent size, std::shared_ptr<SceneObject> content) {
  auto window = app.NewWindow("render");
  window->SetPadded(false);
  window->Resize(size);
  window->SetContent(std::move(content));
  window->Show();
  return window;
}

// Cairo rasterises an antialiased edge cut by a clip a little differently (up to ~16 levels on
// the pixels along the cut) and may round a blend by one level, so a frame painted by areas
// matches a fresh capture closely but not bit for bit. Stale, missing or misplaced drawing differs
// by far more and on many pixels.
constexpr int kEdgeNoise = 24;

// "" when the frames match, else where and how much they differ.
std::string Mismatch(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  int worst = 0, off = 0, wx = 0, wy = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      uint32_t p = a.Data()[y * a.Width() + x], q = b.Data()[y * b.Width() + x];
      int d = 0;
      for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
      if (d > 1) ++off;
      if (d > worst) worst = d, wx = x, wy = y;
    }
  if (worst <= kEdgeNoise && off * 200 < a.Width() * a.Height()) return "";
  return std::to_string(off) + " pixels differ, worst by " + std::to_string(worst) + " at " + std::to_string(wx) +
         "," + std::to_string(wy);
}

float PaintedArea(const Window& w) {
  float a = 0;
  for (const Rect& r : w.LastPaintedAreas()) a += r.Width * r.Height;
  return a;
}

class RenderScaleTest : public ::testing::TestWithParam<float> {};

TEST_P(RenderScaleTest, ShapesAndTextLandOnTheirPixels) {
  const float s = GetParam();
  App app{"test.render", std::make_unique<HeadlessDriver>(s)};
  auto rect = std::make_shared<RectShape>(kRed);
  rect->SetCornerRadius(10);
  rect->Move({10, 10});
  rect->Resize({40, 30});
  auto line = std::make_shared<LineShape>(kBlue, 4);
  line->SetPoints({60, 10}, {110, 10});
  auto flatLine = std::make_shared<LineShape>(kBlue, 4);
  flatLine->SetEndCap(LineShape::Cap::Flat);
  flatLine->SetPoints({60, 3}, {110, 3});
  auto circle = std::make_shared<CircleShape>(kGreen);
  circle->Move({60, 30});
  circle->Resize({40, 40});
  auto text = std::make_shared<TextShape>("Hello", kBlack);
  text->Move({10, 60});
  text->Resize({100, 24});
  auto window = NewScene(app, {120, 90}, std::make_shared<ObjectGroup>(nullptr, Objs{rect, line, flatLine, circle, text}));
  const Color bg = ThemeColor(colors::Background);

  for (const Image* frame : {&window->Render(), &window->Capture()}) {
    ASSERT_EQ(frame->Width(), static_cast<int>(120 * s));
    auto at = [&](float x, float y) { return frame->At(static_cast<int>(x * s), static_cast<int>(y * s)); };
    EXPECT_EQ(at(30, 25), kRed);
    EXPECT_EQ(at(10, 25), kRed);     // the straight edge is filled to the pixel
    EXPECT_EQ(at(10, 10), bg);       // the rounded corner is cut away
    EXPECT_EQ(at(49.5f, 39.5f), bg);
    EXPECT_EQ(at(85, 10), kBlue);
    EXPECT_EQ(at(85, 13), bg);       // 4 wide: y 8..12
    EXPECT_EQ(at(55, 10), bg);
    EXPECT_EQ(at(110.5f, 10), kBlue);  // a round end reaches past the end point
    EXPECT_EQ(at(85, 3), kBlue);
    EXPECT_EQ(at(110.5f, 3), bg);      // a flat end stops at it
    EXPECT_EQ(at(80, 50), kGreen);
    EXPECT_EQ(at(61, 50), kGreen);
    EXPECT_EQ(at(61, 31), bg);       // outside the inscribed circle
    int ink = 0, darkest = 255 * 3;
    for (int y = static_cast<int>(60 * s); y < static_cast<int>(84 * s); ++y)
      for (int x = static_cast<int>(10 * s); x < static_cast<int>(110 * s); ++x) {
        Color c = frame->At(x, y);
        if (c != bg) ++ink;
        darkest = std::min(darkest, c.R + c.G + c.B);
      }
    EXPECT_GT(ink, 40 * s * s);
    EXPECT_LT(darkest, 60);
    EXPECT_EQ(at(115, 85), bg);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, RenderScaleTest, ::testing::Values(1.f, 2.f));

// A scene of random strokes in a cached layer between a backdrop and a rectangle on top; at device
// scales 1 and 2, and with a layer made opaque by paper under its strokes that pans with them.
class DamageTest : public ::testing::TestWithParam<std::tuple<float, bool>> {
 protected:
  float Scale() const { return std::get<0>(GetParam()); }
  bool OpaqueLayer() const { return std::get<1>(GetParam()); }

  App app{"test.damage", std::make_unique<HeadlessDriver>(Scale())};
  int paints = 0;
  std::shared_ptr<ObjectGroup> layer = std::make_shared<ObjectGroup>();
  std::shared_ptr<RectShape> backdrop = std::make_shared<RectShape>(Color{220, 220, 220, 255});
  std::shared_ptr<RectShape> top = std::make_shared<RectShape>(Color{0, 90, 200, 160});
  std::shared_ptr<RectShape> paper = std::make_shared<RectShape>(Color{250, 245, 230, 255});
  std::shared_ptr<RectShape> card = std::make_shared<RectShape>(Color{0, 31, 45, 255});
  std::vector<std::shared_ptr<LineShape>> lines;
  std::shared_ptr<Window> window;
  std::mt19937 rng{7};

  std::shared_ptr<LineShape> NewLine(bool glow) {
    std::uniform_real_distribution<float> pos(-40, 340), len(-30, 30);
    auto l = std::make_shared<CountedLine>(glow ? Color{200, 200, 210, 255} : Color{130, 130, 140, 255},
                                           glow ? 5.f : 2.5f, paints);
    Point a{pos(rng), pos(rng) * 0.7f};
    l->SetPoints(a, {a.X + len(rng), a.Y + len(rng)});
    return l;
  }

  void SetUp() override {
    backdrop->Resize({300, 200});
    layer->SetCached(true);
    if (OpaqueLayer()) {
      layer->SetOpaque(true);
      paper->Move({-5000, -5000});
      paper->Resize({10000, 10000});
      layer->Add(paper);
    }
    layer->Resize({300, 200});
    card->SetCornerRadius(10);
    card->Move({100, 60});
    card->Resize({90, 60});
    layer->Add(card);
    for (int i = 0; i < 300; ++i) {
      auto l = NewLine(i % 2 == 0);
      lines.push_back(l);
      layer->Add(l);
    }
    top->Move({20, 150});
    top->Resize({60, 30});
    window = NewScene(app, {300, 200}, std::make_shared<ObjectGroup>(nullptr, Objs{backdrop, layer, top}));
    window->Render();
  }

  void Pan(Point d, bool withCard = true) {
    paper->Move(paper->Position() + d);
    for (auto& l : lines) l->SetPoints(l->Position1() + d, l->Position2() + d);
    if (withCard) card->Move(card->Position() + d);
  }

  void ExpectSameAsCapture(const char* step) {
    Image rendered = window->Render();
    const Image& fresh = window->Capture();
    EXPECT_EQ(Mismatch(rendered, fresh), "") << step;
  }
};

TEST_P(DamageTest, RepaintingDamageOnlyMatchesAFullCapture) {
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"pan right", [&] { Pan({7, 0}); }},
      {"pan up-left", [&] { Pan({-3, -5}); }},
      {"pan by half a unit", [&] { Pan({0.5f, 0}); }},
      {"pan leaving the card behind", [&] { Pan({7, 7}, false); }},
      {"pan then change a line's look", [&] {
         Pan({-7, 0});
         lines[3]->SetStrokeColor(kRed);
         lines[3]->Refresh();
       }},
      {"pan then reshape and remove", [&] {
         Pan({0, 9});
         lines[5]->SetPoints({10, 10}, {200, 150});
         layer->Remove(*lines[6]);
       }},
      {"add a stroke", [&] {
         auto l = NewLine(false);
         lines.push_back(l);
         layer->Add(l);
       }},
      {"remove a stroke", [&] { layer->Remove(*lines[0]); }},
      {"move one card", [&] { card->Move({130, 20}); }},
      {"hide and move", [&] {
         card->Hide();
         Pan({4, 0});
       }},
      {"show", [&] { card->Show(); }},
      {"recolour the card", [&] {
         card->SetFillColor(kGreen);
         card->Refresh();
       }},
      {"move the shape above the layer", [&] { top->Move({200, 10}); }},
      {"move the layer itself", [&] { layer->Move({10, 5}); }},
      {"pan most strokes out of the window", [&] { Pan({250, 0}); }},
      {"pan back in", [&] { Pan({-250, 0}); }},
      {"resize the window", [&] { window->Resize({260, 210}); }},
  };
  for (const auto& step : steps) {
    step.change();
    ExpectSameAsCapture(step.name);
  }
}

TEST_P(DamageTest, APanShiftsTheLayerAndDrawsOnlyTheExposedStrip) {
  paints = 0;
  window->Render();
  EXPECT_EQ(paints, 0);  // nothing damaged, nothing drawn

  Pan({7, 0});
  window->Render();
  // Only strokes reaching into the 7-unit strip uncovered at the left edge are drawn again.
  const Rect strip{0, 0, 7, 200};
  int inStrip = static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l->PaintBounds().Intersects(strip); }));
  EXPECT_EQ(paints, inStrip);
  EXPECT_LT(paints, static_cast<int>(lines.size()) / 5);
  ExpectSameAsCapture("pan");
}

TEST_P(DamageTest, ASmallChangeRepaintsASmallArea) {
  paints = 0;
  top->Move({22, 150});
  window->Render();
  EXPECT_LT(PaintedArea(*window), 70 * 40 * Scale() * Scale());
  EXPECT_LT(paints, 30);  // only strokes under the rectangle
  ExpectSameAsCapture("move");
}

INSTANTIATE_TEST_SUITE_P(ScalesAndOpacity, DamageTest, ::testing::Combine(::testing::Values(1.f, 2.f), ::testing::Bool()));

// A cached group taken out of the scene and put back draws from its layer; one whose children
// changed while it was out draws them anew.
TEST(RenderTest, ACachedGroupPutBackDrawsFromItsLayerUnlessItChangedMeanwhile) {
  App app{"test.reattach", std::make_unique<HeadlessDriver>()};
  int paints = 0;
  auto line = std::make_shared<CountedLine>(kBlue, 4, paints);
  line->SetPoints({10, 10}, {90, 60});
  auto layer = std::make_shared<ObjectGroup>(nullptr, Objs{line});
  layer->SetCached(true);
  layer->Resize({100, 100});
  auto root = std::make_shared<ObjectGroup>(nullptr, Objs{layer});
  auto window = NewScene(app, {100, 100}, root);
  const Image first = window->Render();
  ASSERT_EQ(paints, 1);

  root->Remove(*layer);
  window->Render();
  root->Add(layer);
  EXPECT_EQ(Mismatch(window->Render(), first), "");
  EXPECT_EQ(paints, 1) << "the layer was drawn again";

  root->Remove(*layer);
  line->SetPoints({10, 60}, {90, 10});
  root->Add(layer);
  const Image changed = window->Render();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(Mismatch(changed, window->Capture()), "");
}

TEST(RenderTest, ObjectsOutsideTheWindowAreNeverDrawn) {
  App app{"test.cull", std::make_unique<HeadlessDriver>()};
  int paints = 0;
  auto group = std::make_shared<ObjectGroup>();
  for (int i = 0; i < 100; ++i) {
    auto l = std::make_shared<CountedLine>(kBlue, 2, paints);
    float x = (i % 2 == 0) ? 50.f : 1000.f + static_cast<float>(i);  // half far to the right
    l->SetPoints({x, 10}, {x + 5, 20});
    group->Add(l);
  }
  auto window = NewScene(app, {100, 100}, group);
  window->Render();
  EXPECT_EQ(paints, 50);
  paints = 0;
  window->Capture();
  EXPECT_EQ(paints, 50);
}

TEST(RenderTest, RasterIsGeneratedOnlyOnRefreshOrPixelSizeChange) {
  App app{"test.raster", std::make_unique<HeadlessDriver>()};
  auto raster = RasterShape::WithPixels([](int x, int, int w, int) { return x < w / 2 ? kRed : kBlue; });
  raster->Resize({40, 20});
  auto window = NewScene(app, {100, 100}, std::make_shared<ObjectGroup>(nullptr, Objs{raster}));

  window->Render();
  EXPECT_EQ(raster->Generations(), 1);
  EXPECT_EQ(window->Render().At(5, 5), kRed);
  EXPECT_EQ(window->Render().At(35, 5), kBlue);

  const struct {
    const char* name;
    std::function<void()> change;
    int generations;
  } steps[] = {
      {"move", [&] { raster->Move({7, 3}); }, 1},
      {"capture", [&] { window->Capture(); }, 1},
      {"refresh", [&] { raster->Refresh(); }, 2},
      {"resize", [&] { raster->Resize({60, 20}); }, 3},
      {"device scale", [&] { window->InjectScale(2); }, 4},
  };
  for (const auto& step : steps) {
    step.change();
    window->Render();
    EXPECT_EQ(raster->Generations(), step.generations) << step.name;
  }
  // Stretched over the object: at scale 2 the right half starts at unit 7 + 30.
  EXPECT_EQ(window->Render().At(2 * 36, 2 * 10), kRed);
  EXPECT_EQ(window->Render().At(2 * 38, 2 * 10), kBlue);
}

TEST(RenderTest, InsertedChildrenAreDrawnAtTheirPlaceInTheOrder) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached group" : "plain group");
    App app{"test.insert", std::make_unique<HeadlessDriver>()};
    auto square = [](Color c, Rect r) {
      auto s = std::make_shared<RectShape>(c);
      s->Move({r.X, r.Y});
      s->Resize({r.Width, r.Height});
      return s;
    };
    auto bottom = square(kRed, {10, 10, 40, 40});
    auto top = square(kBlue, {30, 30, 40, 40});
    auto group = std::make_shared<ObjectGroup>(nullptr, Objs{bottom, top});
    group->SetCached(cached);
    auto window = NewScene(app, {200, 200}, group);
    window->Render();

    auto under = square(kBlack, {5, 5, 10, 10});
    auto middle = square(kGreen, {20, 20, 40, 40});
    auto above = square(kBlack, {80, 80, 10, 10});
    group->Insert(1, middle);
    group->Insert(0, under);
    group->Insert(99, above);  // past the end: on top
    EXPECT_EQ(group->Objects(), (Objs{under, bottom, middle, top, above}));
    Image frame = window->Render();
    EXPECT_LT(PaintedArea(*window), 200 * 200 / 10);  // the new children's areas, not the whole window
    EXPECT_EQ(frame.At(7, 7), kBlack);
    EXPECT_EQ(frame.At(12, 12), kRed);  // over the one inserted at the bottom
    EXPECT_EQ(frame.At(25, 25), kGreen);
    EXPECT_EQ(frame.At(45, 45), kBlue);
    EXPECT_EQ(frame.At(85, 85), kBlack);

    // Repainting what `under` uncovers culls by the area recorded for `bottom`, which has not
    // reported since the inserts. Then each move must land in the mover's own record: by the
    // second move, the place it left first is no longer damaged.
    under->Move({150, 5});
    frame = window->Render();
    EXPECT_EQ(Mismatch(frame, window->Capture()), "");
    EXPECT_EQ(frame.At(12, 12), kRed);
    for (auto [b, t] : {std::pair<Point, Point>{{5, 150}, {150, 150}}, {{60, 150}, {150, 90}}}) {
      bottom->Move(b);
      top->Move(t);
      frame = window->Render();
      EXPECT_EQ(Mismatch(frame, window->Capture()), "");
      EXPECT_EQ(frame.At(b.X + 5, b.Y + 5), kRed);
      EXPECT_EQ(frame.At(t.X + 5, t.Y + 5), kBlue);
    }
  }
}

// What is left of areas outside a cover: every point of an area is in exactly one piece or in
// the cover.
TEST(RenderGeometryTest, OutsideLeavesWhatTheCoverMisses) {
  const Rect area{0, 0, 100, 80};
  struct Case {
    Rect cover;
    float area;
    size_t pieces;
  };
  const Case cases[] = {
      {{20, 10, 30, 40}, 8000 - 1200, 4},  // inside: above, below, left, right
      {{-5, -5, 200, 30}, 8000 - 2500, 1},  // across the top
      {{90, 70, 50, 50}, 8000 - 100, 2},    // over a corner
      {{200, 0, 10, 10}, 8000, 1},          // elsewhere
      {{-1, -1, 200, 200}, 0, 0},           // all of it
  };
  for (const auto& k : cases) {
    const std::vector<Rect> left = Outside({&area, 1}, k.cover);
    float sum = 0;
    for (const Rect& r : left) {
      sum += r.Width * r.Height;
      EXPECT_FALSE(r.Intersects(k.cover));
      EXPECT_EQ(r.Intersected(area), r);
    }
    EXPECT_EQ(sum, k.area) << k.cover.X << "," << k.cover.Y;
    EXPECT_EQ(left.size(), k.pieces) << k.cover.X << "," << k.cover.Y;
  }
}

// Cells cover: pieces never overlap, lie within the bounds, cover every area there, stay on the
// grid, and a frame-like band along the four edges with a tab comes out as a handful of pieces.
TEST(RenderGeometryTest, CoverWithCellsGivesFewDisjointPiecesOverTheAreas) {
  const Rect bounds{0, 0, 600, 500};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> at(-50, 620), size(0, 200);
  std::vector<std::vector<Rect>> inputs = {
      {{0, 0, 600, 13}, {0, 488, 600, 12}, {0, 10, 56, 480}, {580, 10, 20, 480}, {185, 459, 231, 32}, {8, 154, 37, 37}},
      {{-30, -30, 10, 10}},
      {},
  };
  for (int n = 0; n < 20; ++n) {
    std::vector<Rect> areas;
    for (int i = 0; i < 12; ++i) areas.push_back({at(random), at(random), size(random), size(random)});
    inputs.push_back(areas);
  }
  for (size_t k = 0; k < inputs.size(); ++k) {
    const std::vector<Rect> pieces = CoverWithCells(inputs[k], bounds, 16);
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].Intersected(bounds), pieces[i]) << k;
      EXPECT_EQ(std::fmod(pieces[i].X, 16.f), 0) << k;
      for (size_t j = i + 1; j < pieces.size(); ++j) EXPECT_FALSE(pieces[i].Intersects(pieces[j])) << k;
    }
    for (const Rect& area : inputs[k]) {
      std::vector<Rect> left{area.Intersected(bounds)};
      if (left.front().Empty()) continue;
      for (const Rect& piece : pieces) left = Outside(left, piece);
      EXPECT_TRUE(left.empty()) << k << ": an area is not covered";
    }
  }
  EXPECT_LE(CoverWithCells(inputs[0], bounds, 16).size(), 6u);
  EXPECT_TRUE(CoverWithCells(inputs[1], bounds, 16).empty());
}

TEST(ImageTest, StoresPremultipliedAndReadsStraight) {
  Image img(2, 1);
  img.Set(0, 0, {255, 0, 0, 128});
  img.Set(1, 0, {10, 20, 30, 255});
  EXPECT_EQ(img.Data()[0], 0x80800000u);
  EXPECT_EQ(img.At(0, 0), (Color{255, 0, 0, 128}));
  EXPECT_EQ(img.At(1, 0), (Color{10, 20, 30, 255}));
  EXPECT_EQ(img.At(5, 0), Transparent);  // outside
  img.Reset(2, 1);
  EXPECT_EQ(img.At(1, 0), Transparent);

  auto path = std::filesystem::temp_directory_path() / "sorvel_image_test.png";
  EXPECT_TRUE(img.SavePng(path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
  std::filesystem::remove(path);
  EXPECT_FALSE(img.SavePng("/nonexistent-dir/x.png"));

  img.Set(0, 0, {255, 0, 0, 128});
  const std::vector<unsigned char> png = img.PngBytes();
  const auto decoded = DecodePng({"in memory", {png.begin(), png.end()}});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(std::vector(decoded->Data(), decoded->Data() + 2), std::vector(img.Data(), img.Data() + 2));
  EXPECT_TRUE(Image().PngBytes().empty());
}

}  // namespace
}  // namespace sorvel::toolkit
