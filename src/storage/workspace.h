// The records a day's workspace is saved as, and the error every storage operation reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dates/date_time.h"

namespace sorvel::storage {

// One card.
struct SorvData {
  std::string ID;
  std::string Content;  // raw text, lines separated by line feeds
  float PosX = 0;
  float PosY = 0;
  float Width = 0;
  float Height = 0;
  int64_t ColorIdx = 0;
  dates::DateTime CreatedAt;

  friend bool operator==(const SorvData&, const SorvData&) = default;
};

// One straight segment of a freehand stroke.
struct StrokeData {
  float P1X = 0;
  float P1Y = 0;
  float P2X = 0;
  float P2Y = 0;
  int64_t ColorIdx = 0;
  float Width = 0;
  int64_t StrokeID = 0;

  friend bool operator==(const StrokeData&, const StrokeData&) = default;
};

// The whole workspace of one day.
struct WorkspaceState {
  float Scale = 0;
  float OffsetX = 0;
  float OffsetY = 0;
  std::vector<SorvData> Cards;
  std::vector<StrokeData> Strokes;
  std::string Date;  // "YYYY-MM-DD"

  friend bool operator==(const WorkspaceState&, const WorkspaceState&) = default;
};

// The failed step's fixed text followed by its cause, e.g.
// "failed to write workspace file: rename ...: No space left on device".
struct Error {
  std::string Message;
};

}  // namespace sorvel::storage
