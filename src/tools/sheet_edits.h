// What the keyboard does to the selection on the sheet: select all, clear, delete, nudge by a cell,
// and the clipboard. Every change is one edit step of the day, so one undo takes it back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dates/date_time.h"
#include "sheet/item_set.h"
#include "tools/context.h"

namespace sorvel::tools {

void SelectAll(Context& c);
// False when nothing was selected.
bool ClearSelection(Context& c);
void DeleteSelection(Context& c);
// Moves the selection by whole cells (-1, 0 or 1 each way); a selection with cards keeps its first
// card on the grid.
void NudgeSelection(Context& c, int cellsX, int cellsY);

// A middle click on the sheet: the primary selection's text as a new card at `at` (the canvas's
// units) sized to it, selected; nothing when the selection holds no text.
void PastePrimarySelection(Context& c, Point at);

// Image files dropped at `at` (the canvas's units) as pictures there, each a little below the one
// before, the new ones selected; what the user is told of each file that could not be added.
std::vector<std::string> DropImageFiles(Context& c, Point at, const std::vector<std::string>& paths,
                                        const dates::DateTime& now);

// Copies of items for pasting into any day, beside the plain text the system clipboard was given
// for them: only while the clipboard still holds that text are they what a paste brings back.
class SheetClipboard {
 public:
  // The selection is kept here and its cards' text goes to the system clipboard.
  void Copy(Context& c);
  void Cut(Context& c);
  // The items copied last, with their top-left card (or corner) at the pointer's cell, or one cell
  // from where they were when the pointer is off the sheet; when another program put text on the
  // clipboard since, the image it holds (PNG or JPEG) as a picture at the pointer, else its text as
  // a new card at the pointer sized to it. What is pasted is selected. What the user is told when
  // the clipboard's image could not be added.
  std::optional<std::string> Paste(Context& c, const dates::DateTime& now);
  // Copies of the selection one cell from it, selected; the clipboard is left alone.
  static void Duplicate(Context& c, const dates::DateTime& now);

 private:
  sheet::Clip clip_;
  std::string text_;
};

}  // namespace sorvel::tools
