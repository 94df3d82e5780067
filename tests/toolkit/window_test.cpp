// Work held back for the next frame on the screen: it runs once, right after that frame, in the
// order it was given; work it holds back in turn waits for the frame after.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/app.h"
#include "toolkit/headless_driver.h"
#include "toolkit/window.h"

namespace sorvel::toolkit {
namespace {

TEST(WindowTest, WorkHeldForTheNextPresentRunsOnceAfterIt) {
  App app("test.window", std::make_unique<HeadlessDriver>());
  auto window = app.NewWindow("w", {200, 100});
  std::string ran;
  window->RunAfterNextPresent([&] { ran += 'a'; });
  window->RunAfterNextPresent([&] {
    ran += 'b';
    window->RunAfterNextPresent([&] { ran += 'c'; });
  });
  window->Render();
  EXPECT_EQ(ran, "") << "rendering alone puts nothing on the screen";

  // As a driver does after each frame it presents.
  window->FramePresented();
  EXPECT_EQ(ran, "ab");
  window->FramePresented();
  EXPECT_EQ(ran, "abc");
  window->FramePresented();
  EXPECT_EQ(ran, "abc");
}

}  // namespace
}  // namespace sorvel::toolkit
