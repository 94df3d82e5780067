/*
 * Converts between the model's single area rectangle and the record's four numbers; both are
 * filled by position, so the order here must match the fields' order.
 */
#include "sheet/picture/file_records.h"

namespace sorvel::sheet::picture {

model::Picture FromRecord(const storage::PictureData& r) {
  return {r.ID, r.File, {r.PosX, r.PosY, r.Width, r.Height}, r.CreatedAt};
}

storage::PictureData ToRecord(const model::Picture& picture) {
  const geometry::Rect& a = picture.Area;
  return {picture.ID, picture.File, a.X, a.Y, a.Width, a.Height, picture.CreatedAt};
}

}  // namespace sorvel::sheet::picture
