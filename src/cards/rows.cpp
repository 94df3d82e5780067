/*
 * Draws a coloured label and a round checkbox through renderers that borrow their widget and hold
 * the shapes shown for it. The widget's public fields are the source of truth: code changes them
 * and then calls Refresh, which copies them into the shapes. The checkbox contains a coloured
 * label, so its own Refresh passes the text on to that label.
 */
#include "cards/rows.h"

#include <algorithm>

#include "cards/card_measures.h"
#include "theme/palette.h"
#include "toolkit/shapes.h"

namespace sorvel::cards {

namespace {

// Shows a coloredLabel through a single TextShape. The label is held by reference and must outlive
// this object.
class coloredLabelRenderer : public toolkit::WidgetView {
 public:
  explicit coloredLabelRenderer(coloredLabel& label)
      : label(label), text(std::make_shared<toolkit::TextShape>(label.Text, label.TextColor)), objs{text} {
    text->SetTextSize(RowTextSize);
    text->SetAlignment(toolkit::TextAlign::Leading);
  }

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return objs; }

  void Layout(toolkit::Extent size) override {
    // A layout picks up a changed Text as well, but a changed TextColor reaches the shape only
    // through Refresh.
    text->SetText(label.Text);
    text->Move({0, 0});
    text->Resize(size);
  }

  toolkit::Extent MinSize() const override { return text->MinSize(); }

  void Refresh() override {
    text->SetText(label.Text);
    text->SetTextColor(label.TextColor);
    text->Refresh();
  }

 private:
  coloredLabel& label;
  std::shared_ptr<toolkit::TextShape> text;
  std::vector<std::shared_ptr<toolkit::SceneObject>> objs;
};

class customCheckRenderer : public toolkit::WidgetView {
 public:
  explicit customCheckRenderer(customCheck& check)
      : check(check),
        ring(std::make_shared<toolkit::CircleShape>(toolkit::Transparent)),
        dot(std::make_shared<toolkit::CircleShape>(theme::InkWhite)),
        label(newColoredLabel(check.Label, theme::InkWhite)),
        objs{ring, dot, label} {
    ring->SetStrokeColor(theme::InkWhite);
    ring->SetStrokeWidth(CheckRingWidth);
    if (!check.Checked) dot->Hide();
  }

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override { return objs; }

  void Layout(toolkit::Extent size) override {
    ring->Resize({CheckRing.Width, CheckRing.Height});
    ring->Move({CheckRing.X, CheckRing.Y});
    dot->Resize({CheckDot.Width, CheckDot.Height});
    dot->Move({CheckDot.X, CheckDot.Y});
    // The label keeps at least 10 units: a width of 30 leaves 6 beside the ring and is raised to
    // 10, so the label may then reach past the given width.
    label->Resize({std::max(size.Width - CheckLabelX, 10.0f), label->MinSize().Height});
    label->Move({CheckLabelX, 0});
  }

  toolkit::Extent MinSize() const override {
    toolkit::Extent m = label->MinSize();
    return {m.Width + CheckLabelX, m.Height};
  }

  void Refresh() override {
    if (check.Checked) {
      dot->Show();
      dot->Refresh();
    } else {
      dot->Hide();
    }
    // The inner label has its own copy of the text, which must be replaced before its Refresh
    // below reads it.
    label->Text = check.Label;
    ring->Refresh();
    label->Refresh();
  }

 private:
  customCheck& check;
  std::shared_ptr<toolkit::CircleShape> ring;
  std::shared_ptr<toolkit::CircleShape> dot;
  std::shared_ptr<coloredLabel> label;
  // Declared last because its initialiser copies the three pointers above, which must be set by
  // then.
  std::vector<std::shared_ptr<toolkit::SceneObject>> objs;
};

}  // namespace

std::unique_ptr<toolkit::WidgetView> coloredLabel::CreateView() {
  return std::make_unique<coloredLabelRenderer>(*this);
}

std::shared_ptr<coloredLabel> newColoredLabel(std::string text, toolkit::Color col) {
  return std::make_shared<coloredLabel>(std::move(text), col);
}

// The state flips before the callback runs, so the callback gets the new value and also finds it
// in Checked. The redraw comes last and thus shows whatever the callback changed in the fields.
void customCheck::Tapped(const toolkit::PointEvent&) {
  Checked = !Checked;
  if (OnTappedFunc) OnTappedFunc(Checked);
  Refresh();
}

std::unique_ptr<toolkit::WidgetView> customCheck::CreateView() {
  return std::make_unique<customCheckRenderer>(*this);
}

std::shared_ptr<customCheck> newCustomCheck(std::string label, bool checked, std::function<void(bool)> cb) {
  return std::make_shared<customCheck>(std::move(label), checked, std::move(cb));
}

}  // namespace sorvel::cards
