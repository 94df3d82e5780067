// Pictures of a day: its cards and strokes as the canvas draws them, cropped to the content's
// bounding box plus one grid cell, painted straight from the day's records (no display needed).
#pragma once

#include <cstdio>
#include <expected>
#include <span>
#include <string>

#include "geometry/geometry.h"
#include "sheet/day_content.h"
#include "storage/workspace.h"

namespace sorvel::app {

struct PictureOptions {
  // Device pixels per world unit (PNG only: a PDF's unit is the point).
  float Scale = 2;
  bool Grid = true;
};

// The world rectangle a picture of the content shows: the box around its cards and strokes (the
// origin for an empty day), widened to whole units and by one grid cell on each side.
geometry::Rect PictureBounds(const sheet::DayContent& content);

// Writes the picture as an opaque PNG. Takes the state, to free it before painting.
std::expected<void, std::string> WritePngPicture(storage::WorkspaceState state, const PictureOptions& options,
                                                 FILE* stream);
// Writes the pictures as a PDF of a page each, every page of its content's size, one point per
// world unit, with vector lines and real text.
std::expected<void, std::string> WritePdfPicture(std::span<const storage::WorkspaceState> states,
                                                 const PictureOptions& options, FILE* stream);

}  // namespace sorvel::app
