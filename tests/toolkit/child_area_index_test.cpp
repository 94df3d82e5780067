// The child area index answers like a plain scan of the areas, in both orders and with an early
// stop, while areas change, come and go.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "toolkit/child_area_index.h"

namespace sorvel::toolkit {
namespace {

TEST(ChildAreaIndex, AnswersLikeAScanWhileAreasChange) {
  std::mt19937 rng{11};
  std::uniform_real_distribution<float> coord(0, 1000), size(0, 60);
  auto randomArea = [&] {
    // A third hidden (empty), as off-screen children of a busy canvas are.
    if (rng() % 3 == 0) return Rect{};
    return Rect{coord(rng), coord(rng), size(rng), size(rng)};
  };
  ChildAreaIndex index;
  std::vector<Rect> plain;
  index.Assign(300, {});
  plain.assign(300, {});
  for (int round = 0; round < 200; ++round) {
    const size_t at = rng() % (plain.size() + 1);
    switch (rng() % 4) {
      case 0: {
        const Rect a = randomArea();
        index.Insert(at, a);
        plain.insert(plain.begin() + std::ptrdiff_t(at), a);
        break;
      }
      case 1:
        if (at < plain.size()) {
          index.Erase(at);
          plain.erase(plain.begin() + std::ptrdiff_t(at));
        }
        break;
      default:
        for (int k = 0; k < 20; ++k) {
          const size_t i = rng() % plain.size();
          const Rect a = randomArea();
          index.Set(i, a);
          plain[i] = a;
        }
    }
    const Rect query{coord(rng), coord(rng), 150, 150};
    const Point point{coord(rng), coord(rng)};
    std::vector<size_t> meeting, holding;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i].Intersects(query)) meeting.push_back(i);
      if (!plain[i].Empty() && plain[i].Contains(point)) holding.push_back(i);
    }
    std::vector<size_t> found;
    index.Each([&](const Rect& r) { return r.Intersects(query); }, [&](size_t i) { return found.push_back(i), true; });
    ASSERT_EQ(found, meeting) << "round " << round;

    // Top first, stopping at the first hit, as hit-testing does.
    found.clear();
    index.Each([&](const Rect& r) { return !r.Empty() && r.Contains(point); },
               [&](size_t i) { return found.push_back(i), false; }, true);
    const std::vector<size_t> topmost = holding.empty() ? std::vector<size_t>{} : std::vector{holding.back()};
    ASSERT_EQ(found, topmost) << "round " << round;
  }
}

}  // namespace
}  // namespace sorvel::toolkit
