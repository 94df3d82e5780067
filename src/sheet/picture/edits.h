// Picture-specific rules of the sheet's edits: a picture placed for an image, resized with its
// aspect kept, moved or pasted with the items around it.
#pragma once

#include <string>

#include "dates/date_time.h"
#include "model/day.h"

namespace sorvel::sheet::picture {

// The longest side a new picture is given, world units: a screenshot or a photo lands at a size
// that fits the sheet beside the cards, whatever its pixel count.
inline constexpr float LongestNewSide = 480;
// No picture is resized below this on its shorter side, so it stays something to take hold of.
inline constexpr float ShortestSide = 12;

// A picture `id` of the image `file` that is `pixels` large, centred on `centre`: one world unit a
// pixel, scaled down to LongestNewSide when larger.
model::Picture PlacedPicture(std::string id, std::string file, geometry::Extent pixels, geometry::Point centre,
                             const dates::DateTime& now);

// `area` resized so its corner opposite `anchor`'s moves toward `corner`, the anchor corner staying
// put and the aspect kept: the side that moved more leads. Never smaller than ShortestSide.
geometry::Rect ResizedArea(const geometry::Rect& area, geometry::Point anchor, geometry::Point corner);

// Shifts the picture at `key` by `by`, world units.
void MoveBy(model::Day& day, model::ItemKey key, const model::Picture& picture, geometry::Point by);

// A copy of `picture` for pasting into `day`: shifted by `by`, with the day's next identifier, made
// at `now`; it shares the image file.
model::Picture PastedCopy(const model::Picture& picture, const model::Day& day, geometry::Point by,
                          const dates::DateTime& now);

}  // namespace sorvel::sheet::picture
