/*
 * Holds the guide as one constant table and hands out views of it, so nothing is built or copied
 * on a call. A reader such as the key sheet walks KeyGroups(), prints GroupTitle() as a heading,
 * then goes through KeyGuide() and takes the entries whose Group matches. The order of the rows
 * within a group is therefore the order on screen, and editing a row's text is enough to change
 * what is shown.
 */
#include "ui/key_guide.h"

namespace sorvel::ui {
namespace {

using enum KeyGroup;

// Actions keep a number and its unit together with a no-break space.
constexpr KeyEntry Entries[] = {
    {Tools, "0, 1, 2, 3", "choose the select, card, draw and erase tool (also on the keypad)"},
    {Tools, "Toolbar", "its buttons choose the tool; the swatch below opens colours and widths; the arrow carries items"},
    {Tools, "Escape", "closes the style panel, the calendar or the search first, else clears the selection, else the card tool"},
    {Tools, "N", "a new card at the pointer (the middle of the view when it is outside)"},
    {Tools, "C, Shift+C", "the next and the previous card colour (new and selected cards)"},
    {Tools, "I, Shift+I", "the next and the previous ink (new and selected strokes)"},
    {Tools, "W, Shift+W", "the next and the previous width (new and selected strokes)"},
    {Tools, "H", "the highlighter, wide and faint under other ink, or the pen"},
    {Tools, "F1, Ctrl+/", "shows every key and gesture; Escape or F1 closes them"},
    {Tools, "Card tool: drag", "makes a card"},
    {Tools, "Draw tool: drag, click", "draws a stroke; a click draws a dot"},
    {Tools, "Erase tool: click, drag", "erases the card or the whole stroke under the pointer"},
    {Tools, "Select tool: click", "selects a card or stroke; with Shift adds or removes one"},
    {Tools, "Select tool: drag", "moves the selection or the card under it; on a card's corner resizes it"},
    {Tools, "Select tool: Shift+drag", "selects by rectangle; a drag on empty sheet pans"},
    {Tools, "Select tool: double click", "a new card on empty sheet"},

    {Cards, "click", "places the caret and edits the card; on a round checkbox ticks it"},
    {Cards, "drag, double click, triple click", "select text, a word, a line"},
    {Cards, "arrows, Home, End, Page Up, Page Down", "move the caret; with Shift they select"},
    {Cards, "Ctrl+Home, Ctrl+End", "go to the ends of the text"},
    {Cards, "Ctrl+Left, Ctrl+Right", "move by words"},
    {Cards, "Backspace, Delete, Ctrl+Backspace, Ctrl+Delete", "delete a character or a word"},
    {Cards, "Return", "a new line; after an item or bullet the next one, on an empty one ends the list"},
    {Cards, "Tab, Shift+Tab", "indent and outdent the line or the selected lines"},
    {Cards, "Ctrl+Return", "ticks or unticks the item at the caret"},
    {Cards, "Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V", "select all, copy, cut and paste text"},
    {Cards, "middle click", "pastes the selected text of any program at the click"},
    {Cards, "Escape", "ends editing"},

    {Sheet, "Delete, Backspace", "remove the selected cards and strokes"},
    {Sheet, "arrows", "move the selection a cell"},
    {Sheet, "Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+D", "select all, copy, cut, paste and duplicate"},
    {Sheet, "middle click", "the selected text of any program as a new card"},
    {Sheet, "Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y", "undo, redo and redo on the day shown"},
    {Sheet, "right-drag", "pans the sheet in every tool"},
    {Sheet, "wheel, Shift+wheel", "scrolls, sideways with Shift"},
    {Sheet, "Ctrl+wheel", "zooms about the pointer"},
    {Sheet, "Ctrl+=, Ctrl+-", "zoom in and out about the middle (10\u00a0% to 800\u00a0%)"},
    {Sheet, "Ctrl+0, Ctrl+9", "back to 100\u00a0%, the whole day"},

    {Days, "Alt+Left, Alt+Right", "the previous and the next day"},
    {Days, "Ctrl+Left, Ctrl+Right", "the same while no card is being edited"},
    {Days, "date tab", "opens the month calendar; a click on a day, or Today, goes there"},
    {Days, "Alt+W, Week", "shows the week of the day shown; a click on a day goes there"},
    {Days, "Week: drag a card", "moves it onto another day; Ctrl+Z and Ctrl+Shift+Z undo and redo that"},
    {Days, "Week: Alt+Left, Alt+Right", "the previous and the next week; Escape or Alt+W closes it"},
    {Days, "Ctrl+Shift+C", "carries unticked items of earlier days into a card on the day shown"},
    {Days, "Ctrl+R", "makes the selected card, or the one being edited, a routine that comes back on chosen days"},
    {Days, "Ctrl+S", "saves the day now"},
    {Days, "Ctrl+Q", "saves every changed day and quits"},

    {Search, "Ctrl+F", "searches the cards of every day as you type"},
    {Search, "Up, Down, Page Up, Page Down", "choose a result"},
    {Search, "Return, click", "shows the result's day with the match selected"},
    {Search, "Escape", "closes the search"},
};

// Written out because the language has no loop over enumerators. A new KeyGroup has to be added
// here as well as to the enum, the table and GroupTitle: the key sheet visits just the groups in
// this list, so entries of a group left out would never be shown, though their Keys would still
// count towards the width of the keys column.
constexpr KeyGroup Groups[] = {Tools, Cards, Sheet, Days, Search};

}  // namespace

// The span points at static data and stays valid for the whole run. The key sheet wraps both texts
// at plain spaces only, which is why a no-break space holds "800 %" on one row, and the longest
// Keys text sets the width of the keys column for all entries, up to 0.36 of a column.
std::span<const KeyEntry> KeyGuide() { return Entries; }

// Each group listed needs at least one entry: the key sheet adds a heading for it regardless, and
// keeps that heading in the same column as the block after it, which would otherwise be the next
// group's heading.
std::span<const KeyGroup> KeyGroups() { return Groups; }

// The titles are string literals, so the returned view outlives the call and may be kept.
std::string_view GroupTitle(KeyGroup group) {
  switch (group) {
    case Tools: return "Tools";
    case Cards: return "Cards";
    case Sheet: return "Sheet";
    case Days: return "Days";
    case Search: return "Search";
  }
  // Reached only by a value outside the enumerators, which gets an empty title. With no default
  // label above, a compiler that checks switches over enums can point out a group that has no
  // case.
  return {};
}

}  // namespace sorvel::ui
