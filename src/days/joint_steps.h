// JointSteps: pairs of steps in two days' histories that are undone and redone as one, such as a
// card moved from one day to another; each side is named by its day and its step's serial.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::days {

class JointSteps {
 public:
  struct Side {
    std::string Day;  // "YYYY-MM-DD"
    uint64_t Step = 0;
    friend bool operator==(const Side&, const Side&) = default;
  };

  void Join(Side a, Side b);
  // The other side of the joint step that holds the day's step; none when it stands alone.
  std::optional<Side> PartnerOf(std::string_view day, uint64_t step) const;

 private:
  std::vector<std::pair<Side, Side>> joints_;
};

}  // namespace sorvel::days
