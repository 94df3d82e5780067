// The keys that work on the sheet's selection: Delete and Backspace remove it, the arrows move it
// by a cell, Ctrl+A selects the whole day, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+D copy, cut, paste and
// duplicate, and Escape with the select tool clears it. A card being edited (or the search panel)
// takes every one of them first.
#pragma once

#include <functional>
#include <memory>

#include "app/days.h"
#include "toolkit/window.h"

namespace sorvel::app {

// Escape runs `closePanel` first and goes no further when it says it closed one.
void setupSelectionKeys(toolkit::Window& w, const std::shared_ptr<Days>& days, std::function<bool()> closePanel = {});

}  // namespace sorvel::app
