/*
 * Shows seven days as columns and lets a card be dragged from one to another. The panel holds the
 * state: the first day, the followed days with their counts, and a drag in progress; its view
 * reads that state to fill and place the shapes. showWeek fetches the days and listens to them,
 * redraw recounts and repaints one column, and Refresh sets the texts and lays them out. Drawing,
 * hit testing and dropping share WeekLayout and PictureView, so a pointer position maps back to
 * what was drawn there. Taps and drops leave through the actions; the panel itself edits no day.
 */
#include "ui/week_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "days/day_summary.h"
#include "sheet/card/hit_test.h"
#include "theme/palette.h"
#include "toolkit/image.h"
#include "toolkit/shapes.h"
#include "toolkit/text.h"
#include "ui/fitted_text.h"
#include "ui/week_start.h"

namespace sorvel::ui {
namespace {

constexpr float PadX = 10;
constexpr float PadY = 8;
constexpr float Gap = 6;
constexpr float TitleSize = 14;
constexpr float DateSize = 13;
constexpr float CountSize = 12;
constexpr float TodayOutline = 2;
// Sheet kept around a day's content in its picture, world units.
constexpr float PictureMargin = 15;
constexpr toolkit::Color TodayColor = theme::CardTurquoise;
constexpr toolkit::Color DateColor = theme::InkWhite;
constexpr toolkit::Color CountColor = theme::InkLightGrey;
constexpr toolkit::Color EventColor = theme::InkWhite;
constexpr toolkit::Color UnreadableColor{70, 70, 80, 255};
constexpr toolkit::Color GhostColor = theme::SelectionBlue;

// Measured on a fixed sample, so a row keeps its height whatever its text, even when it is empty.
float lineHeight(float size) { return toolkit::MeasureText("Ag", size, {}).Height; }

// Where the parts of the panel lie for its size; the same for every column but its left edge.
struct WeekLayout {
  // Pictures lie on whole units, so at whole device scales their pixels are the painter's own.
  explicit WeekLayout(toolkit::Extent size)
      : columnWidth(std::max(0.0f, std::floor((size.Width - 2 * PadX - (WeekPanel::DaysShown - 1) * Gap) / WeekPanel::DaysShown))),
        dateTop(PadY + lineHeight(TitleSize) + Gap),
        countTop(dateTop + lineHeight(DateSize)),
        eventTop(countTop + lineHeight(CountSize)),
        pictureTop(std::ceil(eventTop + lineHeight(CountSize) + Gap / 2)),
        pictureHeight(std::max(0.0f, std::floor(size.Height - PadY - pictureTop))) {}

  // A panel 816 wide leaves 816 - 20 - 36 = 760 for seven columns, floored to 108 each, so the
  // left edges lie at 10, 124, 238 and so on.
  float columnLeft(int column) const { return PadX + static_cast<float>(column) * (columnWidth + Gap); }
  toolkit::Rect picture(int column) const { return {columnLeft(column), pictureTop, columnWidth, pictureHeight}; }
  // The whole column, date to picture, with room for today's outline.
  toolkit::Rect column(int column) const {
    return {columnLeft(column) - Gap / 2, dateTop - Gap / 2, columnWidth + Gap, pictureTop + pictureHeight - dateTop + Gap / 2};
  }

  // Members are initialised in this order and the later ones are computed from the earlier, so
  // reordering them would read values not yet set.
  float columnWidth, dateTop, countTop, eventTop, pictureTop, pictureHeight;
};

// Only the last day's year is shown, so a week across New Year reads like "28 Dec – 3 Jan 2026".
std::string weekTitle(const dates::DateTime& first) {
  const dates::DateTime last = first.AddDays(WeekPanel::DaysShown - 1);
  return fmt::format("{} {} \u2013 {} {} {}", first.Day(), dates::MonthAbbreviation(first.Month()), last.Day(),
                     dates::MonthAbbreviation(last.Month()), last.Year());
}

std::shared_ptr<toolkit::TextShape> textShape(toolkit::Color color, float size, bool bold = false) {
  return NewPanelText("", color, size, bold);
}

// Items that are not cards add nothing; a card adds as many as its text has unticked.
int untickedItems(const model::Day& day) {
  int count = 0;
  for (const auto& [key, item] : day.Items()) {
    if (const auto* card = std::get_if<model::Card>(&item)) count += days::CountUntickedItems(card->Text);
  }
  return count;
}

// Compares the text of the days, not the moments: a column's day carries the clock time of the
// date the week was opened with, today_ that of the last reading of Now.
bool sameDay(const dates::DateTime& a, const dates::DateTime& b) { return a.DayText() == b.DayText(); }

float widthOf(std::string_view text) { return toolkit::MeasureText(text, CountSize, {}).Width; }

// The first event and how many more there are, in `width`.
std::string eventLine(const std::vector<std::string>& events, float width) {
  if (events.empty()) return {};
  // The suffix is measured first and its width taken from the first event's, so cutting a long
  // event does not cut the number. Three events give " +2"; if that is 16 wide in a column of 108,
  // the event gets 92.
  const std::string more = events.size() > 1 ? fmt::format(" +{}", events.size() - 1) : "";
  return FittedWithEllipsis(events.front(), width - widthOf(more), CountSize) + more;
}

}  // namespace

// Owns the shapes of the panel and keeps no data of its own about the days. Texts are empty until
// Refresh fills them, and positions come from Layout.
class weekPanelView : public toolkit::WidgetView {
 public:
  explicit weekPanelView(WeekPanel& panel)
      : m(panel),
        box_(panel.newBox()),
        title_(textShape(DateColor, TitleSize, true)),
        today_(std::make_shared<toolkit::RectShape>(toolkit::Color{})),
        ghost_(std::make_shared<toolkit::RectShape>(toolkit::Color{})) {
    today_->SetStrokeColor(TodayColor);
    today_->SetStrokeWidth(TodayOutline);
    today_->SetCornerRadius(WeekPanel::CornerRadius / 2);
    ghost_->SetStrokeColor(GhostColor);
    ghost_->SetStrokeWidth(2);
    for (int i = 0; i < WeekPanel::DaysShown; ++i) {
      dates_[i] = textShape(DateColor, DateSize);
      counts_[i] = textShape(CountColor, CountSize);
      events_[i] = textShape(EventColor, CountSize);
      // The painter holds this view and the column number, not a day, so it paints whichever day
      // the column shows when it runs. It must not run after the view is gone.
      pictures_[i] = std::make_shared<toolkit::RasterShape>([this, i](toolkit::Image& image) { paintPicture(i, image); });
    }
  }

  std::vector<std::shared_ptr<toolkit::SceneObject>> Objects() const override {
    std::vector<std::shared_ptr<toolkit::SceneObject>> objects{box_, title_};
    for (int i = 0; i < WeekPanel::DaysShown; ++i) {
      objects.insert(objects.end(), {dates_[i], counts_[i], events_[i], pictures_[i]});
    }
    // The outline and the ghost come last, after the pictures they lie across.
    objects.insert(objects.end(), {today_, ghost_});
    return objects;
  }

  void Layout(toolkit::Extent size) override {
    const WeekLayout layout(size);
    box_->Move({0, 0});
    box_->Resize(size);
    title_->Move({PadX, PadY});
    title_->Resize({size.Width - 2 * PadX, lineHeight(TitleSize)});
    // Hidden first and shown again by the column that is today, so a week without today has no
    // outline.
    today_->Hide();
    for (int i = 0; i < WeekPanel::DaysShown; ++i) {
      const toolkit::Rect picture = layout.picture(i);
      dates_[i]->Move({picture.X, layout.dateTop});
      dates_[i]->Resize({picture.Width, lineHeight(DateSize)});
      counts_[i]->Move({picture.X, layout.countTop});
      counts_[i]->Resize({picture.Width, lineHeight(CountSize)});
      // Cut to the column, which a new size changes.
      events_[i]->SetText(eventLine(m.EventLines(i), picture.Width));
      events_[i]->Move({picture.X, layout.eventTop});
      events_[i]->Resize({picture.Width, lineHeight(CountSize)});
      pictures_[i]->Move({picture.X, picture.Y});
      pictures_[i]->Resize({picture.Width, picture.Height});
      if (sameDay(m.DayOfColumn(i), m.today_)) {
        const toolkit::Rect column = layout.column(i);
        today_->Move({column.X, column.Y});
        today_->Resize({column.Width, column.Height});
        today_->Show();
      }
    }
    // The ghost's size follows the scale of the picture it came from, which depends on the panel's
    // size.
    placeGhost();
  }

  toolkit::Extent MinSize() const override { return {}; }

  // Sets the texts that do not depend on the width, then leaves the event lines, today's outline
  // and the ghost to Layout.
  void Refresh() override {
    title_->SetText(weekTitle(m.firstDay_));
    for (int i = 0; i < WeekPanel::DaysShown; ++i) {
      const dates::DateTime day = m.DayOfColumn(i);
      const bool isToday = sameDay(day, m.today_);
      dates_[i]->SetText(fmt::format("{} {}", dates::WeekdayName(day.GetWeekday()).substr(0, 3), day.Day()));
      dates_[i]->SetTextColor(isToday ? TodayColor : DateColor);
      dates_[i]->SetStyle({.Bold = isToday});
      counts_[i]->SetText(m.CountLine(i));
    }
    Layout(m.Size());
    for (const auto& object : Objects()) {
      // Refreshing a picture would draw its day again; that is left to RefreshPicture.
      if (!std::dynamic_pointer_cast<toolkit::RasterShape>(object)) object->Refresh();
    }
  }

  // Only a picture whose day changed is drawn again.
  void RefreshPicture(int column) {
    counts_[column]->SetText(m.CountLine(column));
    counts_[column]->Refresh();
    pictures_[column]->Refresh();
  }
  int Generations(int column) const { return pictures_[column]->Generations(); }

  // Places the dragged card's outline so that the pointer stays on the spot where it took hold.
  // With a scale of 0.5, a grip of (20, 10) and the pointer at (300, 200), the corner lies at
  // (290, 195), and a card of 200 by 100 shows as 100 by 50. The scale stays that of the column it
  // came from, also while over another.
  void placeGhost() {
    if (!m.drag_) {
      ghost_->Hide();
      return;
    }
    const float scale = m.PictureView(m.drag_->From).Scale;
    ghost_->Move({m.drag_->Pointer.X - m.drag_->Grip.X * scale, m.drag_->Pointer.Y - m.drag_->Grip.Y * scale});
    ghost_->Resize({m.drag_->Area.Width * scale, m.drag_->Area.Height * scale});
    ghost_->Show();
    ghost_->Refresh();
  }

 private:
  void paintPicture(int column, toolkit::Image& image) const {
    const model::Day* day = m.ShownDay(column);
    const toolkit::Extent size = pictures_[column]->Size();
    // A small panel gives pictures of no width or height, and the scale below divides by both.
    if (size.Width <= 0 || size.Height <= 0) return;
    // Cairo draws straight into the image's own memory, so the surface has to be destroyed before
    // that memory goes.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.Data()),
                                                                   CAIRO_FORMAT_ARGB32, image.Width(), image.Height(),
                                                                   image.StrideBytes());
    cairo_t* cr = cairo_create(surface);
    // From here on drawing is in panel units: an image 216 pixels wide for a picture 108 wide gets
    // a scale of 2.
    cairo_scale(cr, image.Width() / size.Width, image.Height() / size.Height);
    if (day) {
      const sheet::DayRecords records = sheet::RecordsOf(*day);
      m.source_.Paint(cr, records.Content(), m.PictureView(column), size);
    } else {
      // A day that cannot be read gets a flat fill; CountLine says so in words.
      cairo_set_source_rgb(cr, UnreadableColor.R / 255.0, UnreadableColor.G / 255.0, UnreadableColor.B / 255.0);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  WeekPanel& m;
  std::shared_ptr<toolkit::RectShape> box_;
  std::shared_ptr<toolkit::TextShape> title_;
  std::array<std::shared_ptr<toolkit::TextShape>, WeekPanel::DaysShown> dates_;
  std::array<std::shared_ptr<toolkit::TextShape>, WeekPanel::DaysShown> counts_;
  std::array<std::shared_ptr<toolkit::TextShape>, WeekPanel::DaysShown> events_;
  std::array<std::shared_ptr<toolkit::RasterShape>, WeekPanel::DaysShown> pictures_;
  std::shared_ptr<toolkit::RectShape> today_;
  std::shared_ptr<toolkit::RectShape> ghost_;
};

WeekPanel::WeekPanel(toolkit::Color color, Source source, Actions actions)
    : FramedPanel(color), source_(std::move(source)), actions_(std::move(actions)) {}

// The listeners point at this panel and the days are shared, so a day that outlives the panel must
// no longer call it.
WeekPanel::~WeekPanel() { letGoOfDays(); }

std::unique_ptr<toolkit::WidgetView> WeekPanel::CreateView() { return std::make_unique<weekPanelView>(*this); }

// The cast holds as long as CreateView makes no other kind of view.
weekPanelView& WeekPanel::view() { return static_cast<weekPanelView&>(View()); }

void WeekPanel::Open(const dates::DateTime& date) {
  show();
  showWeek(WeekStartOf(date));
  takeFocus();
}

// Moves by whole weeks, so the first column keeps its weekday.
void WeekPanel::StepWeeks(int weeks) { showWeek(firstDay_.AddDays(weeks * DaysShown)); }

void WeekPanel::showWeek(const dates::DateTime& first) {
  // Set before the loop, since DayOfColumn counts from it.
  firstDay_ = first;
  today_ = source_.Now();
  for (int i = 0; i < DaysShown; ++i) {
    Column& column = columns_[i];
    std::shared_ptr<model::Day> day = source_.DayOf(DayOfColumn(i));
    // A picture drawn before of a day unchanged since is shown as it was.
    if (day && day == column.Day && !column.Changed) continue;
    // The old day's listener must go while the column still holds that day.
    letGoOf(column);
    column.Day = std::move(day);
    if (column.Day) {
      // Any change repaints the whole column, whatever it was. The column is captured by number
      // and has to be let go of before it takes another day.
      column.Listener = column.Day->AddListener([this, i](const model::Change&) { dayChanged(i); });
    }
    redraw(i);
  }
  Refresh();
}

// Stops listening before dropping the day, as the listener's ID is lost with the reset. A column
// without a day is simply reset.
void WeekPanel::letGoOf(Column& column) {
  if (column.Day) column.Day->RemoveListener(column.Listener);
  column = {};
}

void WeekPanel::letGoOfDays() {
  for (Column& column : columns_) letGoOf(column);
}

// Called by a day's listener. While the week is closed the count stays old as well as the picture;
// showWeek finds the mark and brings both up to date.
void WeekPanel::dayChanged(int column) {
  // The days stay followed while the week is closed, so that opening it again draws only those
  // that changed; their pictures wait until then.
  if (IsOpen()) redraw(column);
  else columns_[column].Changed = true;
}

void WeekPanel::redraw(int column) {
  Column& shown = columns_[column];
  // Counted before the view is told, because RefreshPicture reads the count through CountLine.
  shown.Unticked = shown.Day ? untickedItems(*shown.Day) : 0;
  shown.Changed = false;
  view().RefreshPicture(column);
}

// Computed anew from the current size with the same arithmetic as the view's Layout, so both agree
// without sharing stored positions.
toolkit::Rect WeekPanel::PictureArea(int column) const { return WeekLayout(Size()).picture(column); }

geometry::ViewTransform WeekPanel::PictureView(int column) const {
  const toolkit::Rect area = PictureArea(column);
  const model::Day* day = ShownDay(column);
  const auto bounds = day ? sheet::ContentBounds(*day) : std::nullopt;
  // An empty or unreadable day has nothing to fit: its origin goes to the picture's corner at the
  // largest scale.
  if (!bounds) return {{0, 0}, MaxPictureScale};
  const float width = bounds->Right - bounds->Left + 2 * PictureMargin;
  const float height = bounds->Bottom - bounds->Top + 2 * PictureMargin;
  // The margins keep both divisors above zero even for content without extent. Content from (100,
  // 200) to (502, 770) measures 432 by 600 with margins; in an area of 108 by 400 the scale is
  // min(0.25, 0.67, 0.5) = 0.25. The offset is then (-21.25, -46.25), which puts the content's
  // corner at (3.75, 3.75), the scaled margin.
  const float scale = std::min({area.Width / width, area.Height / height, MaxPictureScale});
  // Centred across the column, from the top down, as a sheet is read.
  return {{(area.Width - width * scale) / 2 - (bounds->Left - PictureMargin) * scale, -(bounds->Top - PictureMargin) * scale},
          scale};
}

int WeekPanel::PictureGenerations(int column) const {
  return static_cast<const weekPanelView&>(View()).Generations(column);
}

std::string WeekPanel::CountLine(int column) const {
  if (!columns_[column].Day) return "cannot be read";
  const int count = columns_[column].Unticked;
  return count == 0 ? std::string() : fmt::format("{} to do", count);
}

std::vector<std::string> WeekPanel::EventLines(int column) const {
  // EventsOf may be unset, and calling an empty std::function throws.
  return source_.EventsOf ? source_.EventsOf(DayOfColumn(column)) : std::vector<std::string>{};
}

void WeekPanel::RefreshEvents() {
  // A closed week needs nothing, since opening it refreshes and so asks for the events again.
  if (IsOpen()) Refresh();
}

std::optional<int> WeekPanel::columnAt(toolkit::Point point) const {
  const WeekLayout layout(Size());
  for (int i = 0; i < DaysShown; ++i) {
    const toolkit::Rect column = layout.column(i);
    // Left and top edges belong to a column, right and bottom do not. Neighbours touch, as each
    // reaches half a gap to both sides: with columns 108 wide the first spans 7 to 121 and the
    // second starts at 121, so a point there is in the second only. The title and the outer
    // margins give no column.
    if (point.X >= column.X && point.X < column.X + column.Width && point.Y >= column.Y &&
        point.Y < column.Y + column.Height) {
      return i;
    }
  }
  return std::nullopt;
}

// Returns true for a key it takes. Its own shortcuts count as taken even when no action is set;
// other plain or shifted keys are swallowed, while function keys and other combinations with Ctrl
// or Alt return false.
bool WeekPanel::TypedKey(const toolkit::KeyEvent& event) {
  const std::string& key = event.Name;
  if ((event.Mods == toolkit::ModNone && key == toolkit::keys::Escape) || (event.Mods == toolkit::ModAlt && key == "W")) {
    Close();
  } else if (event.Mods == toolkit::ModAlt && (key == toolkit::keys::Left || key == toolkit::keys::Right)) {
    StepWeeks(key == toolkit::keys::Left ? -1 : +1);
  } else if (event.Mods == toolkit::ModControl && key == "Z") {
    if (actions_.Undo) actions_.Undo();
  } else if ((event.Mods == (toolkit::ModControl | toolkit::ModShift) && key == "Z") ||
             (event.Mods == toolkit::ModControl && key == "Y")) {
    if (actions_.Redo) actions_.Redo();
  } else {
    // Plain keys would act on the sheet hidden behind the week.
    return !(event.Mods & ~toolkit::ModShift) && !toolkit::IsFunctionKey(key);
  }
  return true;
}

void WeekPanel::Tapped(const toolkit::PointEvent& event) {
  const auto column = columnAt(event.Position);
  if (!column) return;
  const dates::DateTime day = DayOfColumn(*column);
  // Closed before the action runs, which relies on it; the day was copied out above.
  Close();
  if (actions_.Picked) actions_.Picked(day);
}

void WeekPanel::Dragged(const toolkit::DragEvent& event) {
  if (!drag_) {
    // The first event comes after the pointer has moved, so the step is taken back to find where
    // it was pressed: (305, 202) after a step of (5, 2) gives (300, 200).
    const toolkit::Point press{event.Position.X - event.DX, event.Position.Y - event.DY};
    const auto column = columnAt(press);
    if (!column || !ShownDay(*column)) return;
    const toolkit::Rect picture = PictureArea(*column);
    const geometry::Point world = PictureView(*column).ToWorld({press.X - picture.X, press.Y - picture.Y});
    const auto card = sheet::card::CardAt(*ShownDay(*column), world);
    if (!card) return;
    const geometry::Rect area = ShownDay(*column)->FindCard(*card)->Area;
    // The grip is kept in world units, which makes it independent of any picture's scale: pressing
    // at (140, 230) on a card at (120, 220) gives (20, 10). The area is a copy, so the ghost needs
    // no further look at the card.
    drag_ = CardDrag{*column, *card, {world.X - area.X, world.Y - area.Y}, area, press};
  }
  drag_->Pointer = event.Position;
  view().placeGhost();
}

void WeekPanel::DragEnd() {
  if (!drag_) return;
  // Ends the drag before anything else, so placeGhost hides the ghost and a redraw caused by the
  // action finds no drag.
  const CardDrag drag = *std::exchange(drag_, std::nullopt);
  view().placeGhost();
  const auto column = columnAt(drag.Pointer);
  // A drop outside the columns or on an unreadable day leaves the card where it was.
  if (!column || !ShownDay(*column) || !actions_.CardMoved) return;
  const toolkit::Rect picture = PictureArea(*column);
  // The drop point is read through the target's own view, whose scale may differ from the
  // source's. World (500, 300) with a grip of (20, 10) puts the corner at (480, 290). A drop on
  // the same day is reported too.
  const geometry::Point world = PictureView(*column).ToWorld({drag.Pointer.X - picture.X, drag.Pointer.Y - picture.Y});
  actions_.CardMoved(DayOfColumn(drag.From), drag.Card, DayOfColumn(*column), {world.X - drag.Grip.X, world.Y - drag.Grip.Y});
}

std::shared_ptr<WeekPanel> NewWeekPanel(toolkit::Color color, WeekPanel::Source source, WeekPanel::Actions actions) {
  return std::make_shared<WeekPanel>(color, std::move(source), std::move(actions));
}

std::shared_ptr<toolkit::ObjectGroup> NewWeekLayer(const std::shared_ptr<WeekPanel>& panel) {
  return NewPanelLayer(panel, [](toolkit::Extent window, toolkit::Extent) {
    // A window of 1000 by 700 gives a panel of 914 by 638; one smaller than the margins gives
    // zero, not a negative size.
    return toolkit::Rect{WeekPanel::Left, WeekPanel::Top, std::max(0.0f, window.Width - WeekPanel::Left - WeekPanel::Right),
                         std::max(0.0f, window.Height - WeekPanel::Top - WeekPanel::Bottom)};
  });
}

}  // namespace sorvel::ui
