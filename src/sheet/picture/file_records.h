// A picture as its day file keeps it: one record each, every field carried unchanged both ways.
#pragma once

#include "model/records.h"
#include "storage/workspace.h"

namespace sorvel::sheet::picture {

model::Picture FromRecord(const storage::PictureData& record);
storage::PictureData ToRecord(const model::Picture& picture);

}  // namespace sorvel::sheet::picture
