/*
 * Shows a label as one text shape. The view copies the label's fields and the theme's text size
 * and colour into the shape when it is built and at each refresh, so a changed field reaches the
 * shape only at the next refresh.
 */
#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/widgets.h"

namespace sorvel::toolkit {
namespace {

class LabelView : public WidgetView {
 public:
  explicit LabelView(Label& label) : label_(label), text_(std::make_shared<TextShape>("", Transparent)) {
    Update();
  }

  std::vector<std::shared_ptr<SceneObject>> Objects() const override { return {text_}; }

  // The text shape aligns and vertically centres the row within the whole label.
  void Layout(Extent size) override {
    text_->Move({0, 0});
    text_->Resize(size);
  }

  Extent MinSize() const override { return text_->MinSize(); }

  void Refresh() override {
    Update();
    Layout(label_.Size());
    text_->Refresh();
  }

 private:
  void Update() {
    text_->SetText(label_.Text);
    text_->SetAlignment(label_.Alignment);
    text_->SetStyle(label_.Style);
    text_->SetTextSize(ThemeSize(sizes::Text));
    text_->SetTextColor(ThemeColor(colors::Foreground));
  }

  // A plain reference, so the label must outlive its view.
  Label& label_;
  std::shared_ptr<TextShape> text_;
};

}  // namespace

Label::Label(std::string text) : Text(std::move(text)) {}

std::unique_ptr<WidgetView> Label::CreateView() { return std::make_unique<LabelView>(*this); }

}  // namespace sorvel::toolkit
