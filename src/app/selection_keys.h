// The keys that work on the sheet's selection: Delete and Backspace remove it, the arrows move it
// by a cell, Ctrl+A selects the whole day, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+D copy, cut, paste and
// duplicate, and Escape with the select tool clears it. A card being edited (or the search panel)
// takes every one of them first.
#pragma once

#include <memory>

#include "app/days.h"
#include "toolkit/window.h"

namespace sorvel::app {

void setupSelectionKeys(toolkit::Window& w, const std::shared_ptr<Days>& days);

}  // namespace sorvel::app
