// SearchPanel: the search over every day, at the top of the sheet in the frame's colour: the query
// as typed, a line saying what was found (or that nothing was, or that the days are still being
// read), and the rows found, newest day first, each with its day and its text with the query
// marked. While it has the keyboard focus, typing edits the query, Up and Down (Page Up and Page
// Down by a screenful) choose a row, Enter goes to it and Escape closes, and it keeps every key a
// text field keeps, so none of them acts on the sheet behind it; a tap on a row goes to it.
// It closes when the focus goes elsewhere. Hidden while closed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/day_index.h"
#include "toolkit/input.h"
#include "toolkit/object_group.h"
#include "ui/framed_panel.h"

namespace sorvel::ui {

class searchPanelView;

class SearchPanel : public FramedPanel,
                    public toolkit::Tappable,
                    public toolkit::Scrollable,
                    public toolkit::CursorProvider {
 public:
  // From the window's top edge, below the frame's band; at most MaxWidth wide, and SideMargin
  // kept free at each side so the toolbar stays reachable.
  static constexpr float Top = 16;
  static constexpr float MaxWidth = 540;
  static constexpr float SideMargin = 70;
  static constexpr float TextSize = 13;
  static constexpr int RowsShown = 8;

  struct Actions {
    // The panel opened: its query wants finding again, as the days may have changed since.
    std::function<void()> Opened;
    // The query after every edit.
    std::function<void(const std::string& query)> QueryChanged;
    // A row was picked (Enter or a tap); the panel has closed already.
    std::function<void(const search::Hit& hit)> Picked;
  };

  SearchPanel(toolkit::Color color, Actions actions);

  // Shows the panel with the query of its last use and gives it the keyboard focus.
  void Open();

  const std::string& Query() const { return query_; }
  // What the query finds; `complete` is false while days are still being read.
  void ShowFound(search::Found found, bool complete);
  const search::Found& Found() const { return found_; }
  // The row Enter goes to.
  size_t Chosen() const { return chosen_; }
  // The line under the query.
  std::string StatusLine() const;

  void TypedRune(char32_t character) override;
  bool TypedKey(const toolkit::KeyEvent& event) override;
  void Tapped(const toolkit::PointEvent& event) override;
  void Scrolled(const toolkit::ScrollEvent& event) override;
  toolkit::Cursor GetCursor() const override { return toolkit::Cursor::Arrow; }

 protected:
  std::unique_ptr<toolkit::WidgetView> CreateView() override;

 private:
  friend class searchPanelView;

  void setQuery(std::string query);
  void choose(ptrdiff_t row);
  void pick(size_t row);

  Actions actions_;
  std::string query_;
  search::Found found_;
  bool complete_ = true;
  size_t chosen_ = 0;
  // The first row shown: the list scrolls so the chosen row stays in sight.
  size_t firstShown_ = 0;
};

std::shared_ptr<SearchPanel> NewSearchPanel(toolkit::Color color, SearchPanel::Actions actions);

// A layer the size of the window that holds the panel at the top, centred; everywhere but the
// panel, input passes to the layers below.
std::shared_ptr<toolkit::ObjectGroup> NewSearchLayer(const std::shared_ptr<SearchPanel>& panel);

}  // namespace sorvel::ui
