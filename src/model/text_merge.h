// Three-way merge of a card's text: the lines each side changed since their common version are
// both taken; lines both sides changed alike are taken once; lines both changed apart stay twice,
// ours first, so nothing typed on either side is lost. A tick on one side and an edit of the same
// item's label on the other are no clash.
#pragma once

#include <string>
#include <string_view>

namespace sorvel::model {

struct MergedText {
  std::string Text;
  // Some lines were changed differently on both sides and both versions were kept.
  bool KeptBoth = false;
};

MergedText MergeText(std::string_view base, std::string_view ours, std::string_view theirs);

}  // namespace sorvel::model
