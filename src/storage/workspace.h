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

// One picture: the image file it shows, kept once in the pictures folder beside the days, and the
// world area it is shown over.
struct PictureData {
  std::string ID;
  std::string File;  // "<sha256>.<ext>", a name in the pictures folder
  float PosX = 0;
  float PosY = 0;
  float Width = 0;
  float Height = 0;
  dates::DateTime CreatedAt;

  friend bool operator==(const PictureData&, const PictureData&) = default;
};

// The whole workspace of one day.
struct WorkspaceState {
  float Scale = 0;
  float OffsetX = 0;
  float OffsetY = 0;
  std::vector<SorvData> Cards;
  std::vector<StrokeData> Strokes;
  // Written only when there are any, so a day without pictures keeps the file it always had.
  std::vector<PictureData> Pictures;
  std::string Date;  // "YYYY-MM-DD"

  friend bool operator==(const WorkspaceState&, const WorkspaceState&) = default;
};

// The failed step's fixed text followed by its cause, e.g.
// "failed to write workspace file: rename ...: No space left on device".
struct Error {
  std::string Message;
};

}  // namespace sorvel::storage
