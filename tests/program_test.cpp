// The built window program where it cannot open its window: one line that says so, status 1,
// no abort.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"

namespace {

TEST(Program, WithoutADisplaySaysSoAndExitsWithOne) {
  for (const char* platform : {"xcb", ""}) {
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=") +
                                platform + " " + FENDRAL_PROGRAM_PATH;
    const auto result = fendral::testing::RunProgram({"/bin/sh", "-c", "exec " + command});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "fendral-vin-decoder: cannot open the window: no display could be reached\n");
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
