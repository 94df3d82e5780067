/*
 * Keeps joined steps as a list of pairs, searched from the front on either side, so each half
 * leads to the other.
 */
#include "days/joint_steps.h"

namespace sorvel::days {

void JointSteps::Join(Side a, Side b) { joints_.emplace_back(std::move(a), std::move(b)); }

std::optional<JointSteps::Side> JointSteps::PartnerOf(std::string_view day, uint64_t step) const {
  for (const auto& [a, b] : joints_) {
    if (a.Day == day && a.Step == step) return b;
    if (b.Day == day && b.Step == step) return a;
  }
  return std::nullopt;
}

}  // namespace sorvel::days
