/*
 * Shows one content object through an opening of limited height and moves it up and down behind
 * it. The offset lives in VScroll; wheel events and callers change it through ScrollTo(), which
 * limits it and has the view lay out again. The view reads the offset back, places the content at
 * minus that value and fits a thin bar to it.
 */
#include <algorithm>

#include "toolkit/app.h"
#include "toolkit/shapes.h"
#include "toolkit/theme.h"
#include "toolkit/widgets.h"

namespace sorvel::toolkit {

namespace {

// Minimum height of a scroll container: enough to show that something is there.
constexpr float MinScrollHeight = 32;

class VScrollView : public WidgetView {
 public:
  explicit VScrollView(VScroll& scroll)
      : scroll_(scroll), bar_(std::make_shared<RectShape>(ThemeColor(colors::ScrollBar))) {
    bar_->SetCornerRadius(ThemeSize(sizes::ScrollBar) / 2);
    bar_->Hide();
  }

  std::vector<std::shared_ptr<SceneObject>> Objects() const override {
    if (!scroll_.Content()) return {bar_};
    return {scroll_.Content(), bar_};
  }

  void Layout(Extent size) override {
    const auto& content = scroll_.Content();
    if (!content) return;
    float height = std::max(content->MinSize().Height, size.Height);
    content->Resize({size.Width, height});
    float offset = std::clamp(scroll_.Offset(), 0.f, height - size.Height);
    // Content of 500 in a view of 200 allows offsets up to 300, so 350 becomes 300 here. The
    // nested layout then finds the offset in range, which ends the recursion.
    if (offset != scroll_.Offset()) {
      scroll_.ScrollTo(offset);  // lays out again with the clamped offset
      return;
    }
    content->Move({0, -offset});

    // A thin indicator of where the view lies in the content, only when there is more to see.
    if (height <= size.Height || size.Height <= 0) {
      bar_->Hide();
      return;
    }
    float thickness = ThemeSize(sizes::ScrollBar);
    // A view of 200 over content of 800 gives a bar of 50, unless twice the thickness is more; at
    // offset 300 of 600 its top is at 75.
    float length = std::max(thickness * 2, size.Height * size.Height / height);
    float top = (size.Height - length) * offset / (height - size.Height);
    bar_->Resize({thickness, length});
    bar_->Move({size.Width - thickness, top});
    bar_->Show();
  }

  Extent MinSize() const override {
    float width = scroll_.Content() ? scroll_.Content()->MinSize().Width : 0;
    return {width, MinScrollHeight};
  }

  void Refresh() override { Layout(scroll_.Size()); }

 private:
  VScroll& scroll_;
  std::shared_ptr<RectShape> bar_;
};

}  // namespace

VScroll::VScroll(std::shared_ptr<SceneObject> content) : content_(std::move(content)) {}

void VScroll::ScrollTo(float offset) {
  float height = content_ ? std::max(content_->MinSize().Height, Size().Height) : Size().Height;
  offset = std::clamp(offset, 0.f, std::max(0.f, height - Size().Height));
  if (offset == offset_) return;
  offset_ = offset;
  View().Layout(Size());
}

void VScroll::Scrolled(const ScrollEvent& event) { ScrollTo(offset_ - event.DY); }

std::unique_ptr<WidgetView> VScroll::CreateView() { return std::make_unique<VScrollView>(*this); }

}  // namespace sorvel::toolkit
