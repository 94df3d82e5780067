// Input routing through a window's dispatch: the topmost object that takes an event gets it and
// shapes and groups let it through; tap versus drag at the 3-unit threshold; drag steps go to the
// object under the press point with their movement, for either button, and end before the
// release's mouse-up; focus moves on presses; keys go to the focus or the window's hook; shortcuts
// need their exact modifiers and get only the keys the focus does not take; hover and cursor
// follow the pointer; removed objects get nothing; a key pressed with Control and Alt that types a
// character (AltGr on Windows) is typing, never a shortcut; a popover closes on Escape, on a press
// outside it and its button (the press going on), and when something takes the focus.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "toolkit/alt_graph_keys.h"
#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/object_group.h"
#include "toolkit/shapes.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

using Log = std::vector<std::string>;

std::string P(Point p) { return fmt::format("{},{}", p.X, p.Y); }

// Probes are groups so they can hold children; each logs the events it gets as "name:event".
class Probe : public ObjectGroup {
 public:
  Probe(Log& log, std::string name, Rect at) : log_(log), name_(std::move(name)) {
    Move({at.X, at.Y});
    Resize({at.Width, at.Height});
  }

 protected:
  void Note(const std::string& what) { log_.push_back(name_ + ":" + what); }

 private:
  Log& log_;
  std::string name_;
};

class TapProbe : public Probe, public Tappable, public SecondaryTappable {
 public:
  using Probe::Probe;
  void Tapped(const PointEvent& e) override { Note("tap@" + P(e.Position)); }
  void TappedSecondary(const PointEvent& e) override { Note("tap2@" + P(e.Position)); }
};

class DragProbe : public Probe, public Draggable, public MouseButtonHandler {
 public:
  using Probe::Probe;
  void Dragged(const DragEvent& e) override {
    Note(fmt::format("drag{}@{} d{},{}", e.Button == MouseButton::Secondary ? "2" : "", P(e.Position), e.DX, e.DY));
  }
  void DragEnd() override { Note("end"); }
  void MouseDown(const MouseEvent& e) override { Note(fmt::format("down{}", static_cast<int>(e.Button))); }
  void MouseUp(const MouseEvent& e) override { Note(fmt::format("up{}", static_cast<int>(e.Button))); }
};

class FocusProbe : public Probe, public Focusable, public Tappable {
 public:
  using Probe::Probe;
  void Tapped(const PointEvent&) override {
    Note("tap");
    GetWindow()->Focus(shared_from_this());
  }
  void FocusGained() override { Note("gained"); }
  void FocusLost() override { Note("lost"); }
  void TypedRune(char32_t c) override { Note(fmt::format("rune {}", static_cast<char>(c))); }
  // Takes the keys pressed without modifiers.
  bool TypedKey(const KeyEvent& e) override {
    Note(e.Mods ? fmt::format("key {} {}", e.Name, e.Mods) : "key " + e.Name);
    return e.Mods == ModNone;
  }
};

class HoverProbe : public Probe, public Hoverable, public CursorProvider {
 public:
  using Probe::Probe;
  void MouseIn(const PointEvent& e) override { Note("in@" + P(e.Position)); }
  void MouseMoved(const PointEvent& e) override { Note("moved@" + P(e.Position)); }
  void MouseOut() override { Note("out"); }
  Cursor GetCursor() const override { return Cursor::Crosshair; }
};

// A 200 × 200 unpadded window whose content is a plain group the tests fill.
class InputTest : public ::testing::Test {
 protected:
  App app{"test.input", std::make_unique<HeadlessDriver>()};
  std::shared_ptr<Window> window = app.NewWindow("input");
  std::shared_ptr<ObjectGroup> scene = std::make_shared<ObjectGroup>();
  Log log;

  void SetUp() override {
    window->SetPadded(false);
    window->Resize({200, 200});
    window->SetContent(scene);
    window->Show();
  }

  template <class T>
  std::shared_ptr<T> Add(const std::string& name, Rect at, ObjectGroup* into = nullptr) {
    auto p = std::make_shared<T>(log, name, at);
    (into ? into : scene.get())->Add(p);
    return p;
  }

  Log Take() { return std::exchange(log, {}); }
};

TEST_F(InputTest, TopmostTakerWinsAndShapesAndGroupsLetInputThrough) {
  auto a = Add<TapProbe>("a", {0, 0, 100, 100});
  auto b = Add<TapProbe>("b", {50, 50, 100, 100});
  auto child = Add<TapProbe>("child", {10, 10, 20, 20}, b.get());  // at (60..80, 60..80)
  auto hidden = Add<TapProbe>("hidden", {0, 0, 200, 200});
  hidden->Hide();
  // Over everything: a shape and a group with a shape inside; neither takes taps.
  auto cover = std::make_shared<RectShape>(Color{0, 0, 0, 255});
  cover->Resize({200, 200});
  scene->Add(cover);
  auto overlay = std::make_shared<ObjectGroup>();
  overlay->Resize({200, 200});
  overlay->Add(std::make_shared<CircleShape>(Color{1, 2, 3, 255}));
  scene->Add(overlay);

  const std::pair<Point, const char*> cases[] = {
      {{25, 25}, "a:tap@25,25"},
      {{90, 90}, "b:tap@40,40"},      // b is above a
      {{70, 75}, "child:tap@10,15"},  // a descendant before its parent
      {{149, 149}, "b:tap@99,99"},
  };
  for (auto [at, want] : cases) {
    Tap(*window, at);
    EXPECT_EQ(Take(), Log{want}) << P(at);
  }
  Tap(*window, {180, 20});
  EXPECT_EQ(Take(), Log{});
}

TEST_F(InputTest, MotionOfThreeUnitsFromThePressMakesADrag) {
  Add<DragProbe>("d", {0, 0, 200, 200});
  Add<TapProbe>("t", {0, 0, 200, 200});
  const struct {
    Point to;
    bool drag;
  } cases[] = {{{102.9f, 100}, false}, {{103, 100}, true}, {{102, 102}, false}, {{100, 97}, true}, {{97.8f, 97.8f}, true}};
  for (const auto& c : cases) {
    window->InjectMouseButton({100, 100}, MouseButton::Primary, true);
    window->InjectMouseMove(c.to);
    window->InjectMouseButton(c.to, MouseButton::Primary, false);
    Log got = Take();
    bool dragged = std::find(got.begin(), got.end(), "d:end") != got.end();
    bool tapped = std::find_if(got.begin(), got.end(), [](auto& s) { return s.starts_with("t:tap@"); }) != got.end();
    EXPECT_EQ(dragged, c.drag) << P(c.to);
    EXPECT_EQ(tapped, !c.drag) << P(c.to);
  }
}

TEST_F(InputTest, DragStepsGoToTheObjectUnderThePressEvenOutsideIt) {
  Add<DragProbe>("d", {50, 50, 100, 100});
  Add<DragProbe>("other", {150, 150, 50, 50});
  Add<TapProbe>("t", {40, 40, 30, 30});  // a tappable on top does not take drags

  window->InjectMouseMove({60, 60});
  window->InjectMouseButton({60, 60}, MouseButton::Primary, true);
  window->InjectMouseMove({61, 60});   // under the threshold: nothing yet
  window->InjectMouseMove({64, 60});   // first step, counted from the press point
  window->InjectMouseMove({80, 65});
  window->InjectMouseMove({170, 180}); // over "other" and outside d
  window->InjectMouseButton({170, 180}, MouseButton::Primary, false);
  EXPECT_EQ(Take(), (Log{"d:down0", "d:drag@14,10 d4,0", "d:drag@30,15 d16,5", "d:drag@120,130 d90,115", "d:end",
                         "d:up0"}));
}

TEST_F(InputTest, SecondaryButtonDragsAndTapsSecondary) {
  Add<TapProbe>("t", {0, 0, 200, 200});
  Add<DragProbe>("d", {0, 0, 200, 200});

  Drag(*window, {10, 10}, {30, 10}, 2, MouseButton::Secondary);
  EXPECT_EQ(Take(), (Log{"d:down1", "d:drag2@20,10 d10,0", "d:drag2@30,10 d10,0", "d:end", "d:up1"}));

  Tap(*window, {10, 10}, MouseButton::Secondary);
  EXPECT_EQ(Take(), (Log{"d:down1", "d:up1", "t:tap2@10,10"}));
  Tap(*window, {10, 10});
  EXPECT_EQ(Take(), (Log{"d:down0", "d:up0", "t:tap@10,10"}));
}

TEST_F(InputTest, PressesMoveTheFocusAndKeysGoToItOrToTheHook) {
  auto f1 = Add<FocusProbe>("f1", {0, 0, 50, 50});
  auto f2 = Add<FocusProbe>("f2", {50, 0, 50, 50});
  Add<TapProbe>("t", {100, 0, 50, 50});
  window->SetOnKeyDown([&](const KeyEvent& e) { log.push_back("hook " + e.Name); });

  Tap(*window, {10, 10});
  EXPECT_EQ(Take(), (Log{"f1:tap", "f1:gained"}));
  Tap(*window, {10, 10});  // pressing the focused object keeps its focus
  EXPECT_EQ(Take(), (Log{"f1:tap"}));
  Tap(*window, {60, 10});
  EXPECT_EQ(Take(), (Log{"f2:tap", "f1:lost", "f2:gained"}));

  window->InjectKey("A");
  window->InjectCharacter(U'x');
  EXPECT_EQ(Take(), (Log{"f2:key A", "f2:rune x"}));

  Tap(*window, {110, 10});  // not focusable: the focus goes before the tap arrives
  EXPECT_EQ(Take(), (Log{"f2:lost", "t:tap@10,10"}));
  EXPECT_EQ(window->Focused(), nullptr);

  window->InjectKey("Escape");
  window->InjectCharacter(U'y');  // typed characters need a focus
  EXPECT_EQ(Take(), (Log{"hook Escape"}));

  Tap(*window, {10, 10});
  window->InjectMouseButton({180, 180}, MouseButton::Primary, true);  // empty space
  window->InjectMouseButton({180, 180}, MouseButton::Primary, false);
  EXPECT_EQ(Take(), (Log{"f1:tap", "f1:gained", "f1:lost"}));
}

TEST_F(InputTest, APopoverClosesOnEscapeOnAPressOutsideAndWhenTheFocusMoves) {
  auto below = Add<TapProbe>("below", {0, 0, 200, 200});
  auto button = Add<TapProbe>("button", {0, 0, 20, 20});
  auto popover = Add<TapProbe>("popover", {30, 0, 60, 60});
  auto focusable = Add<FocusProbe>("f", {150, 150, 50, 50});
  window->SetOnKeyDown([&](const KeyEvent& e) { log.push_back("hook " + e.Name); });
  const auto open = [&] {
    popover->Show();
    window->OpenPopover(popover, button, [&] {
      popover->Hide();
      log.push_back("closed");
    });
  };

  open();
  Tap(*window, {40, 10});
  Tap(*window, {10, 10});  // its button toggles it as it likes
  EXPECT_EQ(Take(), (Log{"popover:tap@10,10", "button:tap@10,10"}));
  Tap(*window, {100, 100});
  EXPECT_EQ(Take(), (Log{"closed", "below:tap@100,100"})) << "closed, and the press goes on";
  EXPECT_FALSE(popover->Visible());

  open();
  window->InjectKey("Escape");
  window->InjectKey("Escape");
  EXPECT_EQ(Take(), (Log{"closed", "hook Escape"})) << "the first Escape only closes it";

  open();
  window->Focus(focusable);
  EXPECT_EQ(Take(), (Log{"closed", "f:gained"}));
  window->Unfocus();
  Take();
  open();
  popover->Hide();
  EXPECT_FALSE(window->ClosePopover()) << "hidden by its owner, it is closed already";
  EXPECT_EQ(Take(), (Log{}));
}

TEST_F(InputTest, ShortcutsNeedTheirExactModifiersAndGetOnlyWhatTheFocusDoesNotTake) {
  auto f = Add<FocusProbe>("f", {0, 0, 50, 50});
  window->SetOnKeyDown([&](const KeyEvent& e) { log.push_back(fmt::format("hook {} {}", e.Name, e.Mods)); });
  window->AddShortcut({"S", ModControl}, [&] { log.push_back("save"); });
  window->AddShortcut({"Left", ModControl}, [&] { log.push_back("back"); });
  window->AddShortcut({"Left"}, [&] { log.push_back("nudge"); });

  const std::pair<Modifiers, const char*> cases[] = {
      {ModControl, "save"},
      {ModControl | ModShift, "hook S 3"},
      {ModNone, "hook S 0"},
      {ModAlt, "hook S 4"},
  };
  for (auto [mods, want] : cases) {
    window->InjectKey("S", mods);
    EXPECT_EQ(Take(), Log{want}) << mods;
  }

  window->InjectKey("Left");
  EXPECT_EQ(Take(), Log{"nudge"}) << "with nothing focused";

  window->Focus(f);
  Take();
  window->InjectKey("Left", ModControl);
  window->InjectKey("Left");
  window->InjectKey("S", ModAlt);
  EXPECT_EQ(Take(), (Log{"f:key Left 2", "back", "f:key Left", "f:key S 4"}))
      << "a taken key never reaches a shortcut, and while something has the focus none reaches the hook";
}

TEST_F(InputTest, KeysWithControlAndAltTypeTheirCharacterOrElseGoOnAsKeys) {
  constexpr Modifiers altGr = ModControl | ModAlt;
  auto f = Add<FocusProbe>("f", {0, 0, 50, 50});
  window->SetOnKeyDown([&](const KeyEvent& e) { log.push_back("hook " + e.Name); });
  window->AddShortcut({"Q", altGr}, [&] { log.push_back("shortcut"); });
  window->AddShortcut({"N"}, [&] { log.push_back("new"); });
  AltGraphKeys keys(*window);

  keys.Press("2", altGr);
  keys.Character(U'2');  // typed with nothing focused: goes nowhere, and the tool key stays untouched
  keys.Press("Q", altGr);
  keys.Flush();
  EXPECT_EQ(Take(), (Log{"shortcut"}));

  // The last plain press went to a shortcut, which drops the character of that press only.
  keys.Press("N", ModNone);
  window->Focus(f);
  Take();
  keys.Press("Q", altGr);
  keys.Character(U'@');
  keys.Flush();
  EXPECT_EQ(Take(), (Log{"f:rune @"}));

  keys.Press("Left", altGr);
  keys.Press("A", ModNone);
  keys.Character(U'a');
  EXPECT_EQ(Take(), (Log{"f:key Left 6", "f:key A", "f:rune a"})) << "a held key goes on before the next";
}

TEST_F(InputTest, HoverAndCursorFollowThePointer) {
  Add<HoverProbe>("h", {50, 50, 50, 50});
  EXPECT_EQ(window->CurrentCursor(), Cursor::Arrow);
  window->InjectMouseMove({10, 10});
  window->InjectMouseMove({60, 55});
  EXPECT_EQ(window->CurrentCursor(), Cursor::Crosshair);
  window->InjectMouseMove({70, 55});
  window->InjectMouseMove({120, 55});
  EXPECT_EQ(window->CurrentCursor(), Cursor::Arrow);
  EXPECT_EQ(Take(), (Log{"h:in@10,5", "h:moved@20,5", "h:out"}));
}

TEST_F(InputTest, RemovedObjectsGetNoMoreEvents) {
  auto f = Add<FocusProbe>("f", {0, 0, 50, 50});
  auto d = Add<DragProbe>("d", {100, 100, 50, 50});
  window->SetOnKeyDown([&](const KeyEvent& e) { log.push_back("hook " + e.Name); });
  Tap(*window, {10, 10});
  window->InjectMouseButton({110, 110}, MouseButton::Primary, true);
  window->InjectMouseMove({120, 110});
  Take();

  scene->Remove(*f);
  scene->Remove(*d);  // mid-drag
  window->InjectCharacter(U'z');
  window->InjectKey("A");
  window->InjectMouseMove({130, 110});
  window->InjectMouseButton({130, 110}, MouseButton::Primary, false);
  EXPECT_EQ(Take(), (Log{"hook A"}));
  EXPECT_EQ(window->Focused(), nullptr);
}

}  // namespace
}  // namespace sorvel::toolkit
