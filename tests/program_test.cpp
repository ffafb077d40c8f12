// The built window program where it cannot open its window: one line on standard error that
// names the cause, status 1, no abort, and no process left running without a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct StartUpFailure {
  const char* name;
  const char* environment;  // settings for env(1), after DISPLAY and WAYLAND_DISPLAY are unset
  const char* cause;        // what follows "fendral-vin-decoder: cannot open the window: "
};

// Columns: name, environment, the cause the message gives.
const StartUpFailure kStartUpFailures[] = {
    {"NoDisplayOnX11", "QT_QPA_PLATFORM=xcb", "no display (DISPLAY is not set)"},
    {"NoDisplayOnTheDefaultPlatform", "", "no display (DISPLAY is not set)"},
    {"EmptyDisplay", "DISPLAY=", "no display (DISPLAY is not set)"},
    {"UnreachableDisplay", "DISPLAY=:9999", "the display \":9999\" cannot be reached"},
    {"ScaleFactorZero", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0",
     "QT_SCALE_FACTOR=0 is not a scale factor from 0.5 to 8"},
    {"ScaleFactorNegative", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=-1",
     "QT_SCALE_FACTOR=-1 is not a scale factor from 0.5 to 8"},
    {"ScaleFactorNotANumber", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=nan",
     "QT_SCALE_FACTOR=nan is not a scale factor from 0.5 to 8"},
    {"ScaleFactorNotANumberInCapitals", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=NaN",
     "QT_SCALE_FACTOR=NaN is not a scale factor from 0.5 to 8"},
    {"ScaleFactorAllCapitals", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=NAN",
     "QT_SCALE_FACTOR=NAN is not a scale factor from 0.5 to 8"},
    {"ScaleFactorInfinite", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=INF",
     "QT_SCALE_FACTOR=INF is not a scale factor from 0.5 to 8"},
    {"ScaleFactorInfiniteInSmallLetters", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=inf",
     "QT_SCALE_FACTOR=inf is not a scale factor from 0.5 to 8"},
    {"ScaleFactorInfinitySpeltOut", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=Infinity",
     "QT_SCALE_FACTOR=Infinity is not a scale factor from 0.5 to 8"},
    {"ScaleFactorBeyondADouble", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1e999",
     "QT_SCALE_FACTOR=1e999 is not a scale factor from 0.5 to 8"},
    {"ScaleFactorTooLarge", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=100",
     "QT_SCALE_FACTOR=100 is not a scale factor from 0.5 to 8"},
    // What the environment holds reaches the terminal escaped, on the message's one line.
    {"ScaleFactorWithANewline", "QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR='9\n'",
     "QT_SCALE_FACTOR=9\\x0A is not a scale factor from 0.5 to 8"},
    {"DisplayWithAnEscapeAndANewline", "DISPLAY='\x1B[2J:9\n9'",
     "the display \"\\x1B[2J:9\\x0A9\" cannot be reached"},
    // A platform that starts with no screen: a framebuffer that is not there.
    {"NoScreen", "QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0",
     "the Qt platform plugin \"linuxfb\" has no screen"},
};

// The first of `tools` that is not on the PATH, or null.
const char* MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) return tool;
  }
  return nullptr;
}

// Runs the program under a time limit, so that a window that never shows ends the test (with
// timeout's status 124) rather than hanging it.
fendral::testing::ProgramResult RunWith(const std::string& environment) {
  const std::string command = "exec timeout -s KILL 30 env -u DISPLAY -u WAYLAND_DISPLAY " +
                              environment + " " + FENDRAL_PROGRAM_PATH;
  return fendral::testing::RunProgram({"/bin/sh", "-c", command});
}

TEST(Program, StartUpFailuresNameTheirCauseAndExitWithOne) {
  for (const StartUpFailure& failure : kStartUpFailures) {
    SCOPED_TRACE(failure.name);
    const auto result = RunWith(failure.environment);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              std::string("fendral-vin-decoder: cannot open the window: ") + failure.cause + "\n");
    EXPECT_EQ(result.out, "");
  }
}

// --help and --version as a person types them at a terminal with no display: the answer on
// standard output and status 0, where the window would fail to open; any other argument is
// left unused and the window is tried as ever.
TEST(Program, AnswersHelpAndVersionWithNoWindow) {
  struct Case {
    const char* arguments;
    int wantStatus;
    std::string wantOutStart;
  };
  const Case cases[] = {
      {"--help", 0, "Usage: fendral-vin-decoder [--help | --version]\n"},
      {"RM23N0A123456 --help", 0, "Usage: fendral-vin-decoder [--help | --version]\n"},
      {"--version", 0,
       "fendral-vin-decoder 2.01\n"
       "Copyright (C) 1998 Harrowind <vin@example.com>\n"
       "License: proprietary. All rights reserved.\n"},
      {"-h", 1, ""},
      {"--versions", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = std::string("exec timeout -s KILL 30 env -u DISPLAY -u ") +
                                "WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " FENDRAL_PROGRAM_PATH " " +
                                c.arguments;
    const auto result = fendral::testing::RunProgram({"/bin/sh", "-c", command});
    EXPECT_EQ(result.exitStatus, c.wantStatus);
    EXPECT_EQ(result.out.substr(0, c.wantOutStart.size()), c.wantOutStart);
    if (c.wantStatus == 0) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "fendral-vin-decoder: cannot open the window: no display (DISPLAY is "
                            "not set)\n");
    }
  }
  const std::string help =
      fendral::testing::RunProgram({FENDRAL_PROGRAM_PATH, "--help"}).out;
  EXPECT_NE(help.find("use vindecode"), std::string::npos) << help;
  EXPECT_NE(help.find("Example:\n  $ fendral-vin-decoder &\n"), std::string::npos) << help;
}

// The plugins installed differ from one system to another: the message names the missing one
// and lists those there are, offscreen among them, on its one line.
TEST(Program, AMissingPlatformPluginIsNamedWithThoseInstalled) {
  const auto result = RunWith("QT_QPA_PLATFORM=bogus");
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  const std::string lead =
      "fendral-vin-decoder: cannot open the window: there is no Qt platform plugin \"bogus\" "
      "(installed: ";
  EXPECT_EQ(result.err.substr(0, lead.size()), lead) << result.err;
  EXPECT_NE(result.err.find("offscreen"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - 2), ")\n") << result.err;
  EXPECT_EQ(result.out, "");
}

// scripts/run in a tree of its own, its setup and build steps that do nothing and its program
// the one built: with no display it passes on what the program says and then says what to do
// instead, and it says that the window uses no arguments rather than dropping them without a
// word.
TEST(Program, RunWithNoDisplaySaysWhatToDoAndThatTheWindowTakesNoArguments) {
  namespace fs = std::filesystem;
  const fendral::testing::TempFolder folder("run-tree");
  const fs::path& tree = folder.path();
  fs::create_directories(tree / "scripts");
  fs::create_directories(tree / "build/release/bin");
  fs::copy_file(FENDRAL_RUN_SCRIPT, tree / "scripts/run");
  for (const char* step : {"scripts/setup", "scripts/build"}) {
    std::ofstream(tree / step) << "#!/bin/sh\n";
    fs::permissions(tree / step, fs::perms::owner_all, fs::perm_options::add);
  }
  fs::create_symlink(FENDRAL_PROGRAM_PATH, tree / "build/release/bin/fendral-vin-decoder");

  const auto result = fendral::testing::RunProgram(
      {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
       (tree / "scripts/run").string(), "RM23N0A123456"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "run: the window takes no arguments; those given are not used (vindecode decodes "
            "VINs given on its command line)\n"
            "fendral-vin-decoder: cannot open the window: no display (DISPLAY is not set)\n"
            "run: for the command line use build/release/bin/vindecode; for the window, a "
            "display, e.g. xvfb-run scripts/run\n");
  EXPECT_EQ(result.out, "");
}

// Ctrl+V with the clipboard held by another X client, under an X server of the test's own. An
// owner that answers has its text pasted (seen copied back out of the entry, in upper case);
// one that is stopped holds the window only briefly: three pastes from it and Escape end the
// program within 20 s, where each paste once waited 15 s.
const char kPasteFromAnotherProgram[] = R"sh(
program=$1
trap '{ kill -CONT $owner; kill $owner $program $server; } 2>/dev/null' EXIT
exec {fd}< <(exec "$2/xvfb" 1024x768x24); server=$!
read -r DISPLAY <&"$fd" || exit 1
export DISPLAY
bound=$(awk -v factor="$("$2/time-factor")" 'BEGIN { print int(20 * factor) }')
# Starts an owner of the clipboard with the text $1, and waits until it has it.
own() {
  printf %s "$1" | xclip -selection clipboard -quiet -i >/dev/null & owner=$!
  local deadline=$((SECONDS + bound))
  until [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; do
    kill -0 $owner 2>/dev/null || { echo "xclip ended before the clipboard held $1" >&2; exit 1; }
    [ $SECONDS -lt $deadline ] || { echo "the clipboard did not hold $1 in $bound s" >&2; exit 1; }
    sleep 0.1
  done
}
# Pastes over the entry's text and copies the entry until the clipboard holds $1.
paste_until_copied() {
  local deadline=$((SECONDS + bound))
  while [ $SECONDS -lt $deadline ]; do
    xdotool key ctrl+a ctrl+v ctrl+a ctrl+c
    copied=$(timeout 5 xclip -selection clipboard -o 2>/dev/null)
    [ "$copied" = "$1" ] && break; sleep 0.1
  done
  echo "copied: $copied"
}
own rm23n0a
"$program" 2>/dev/null & program=$!
window=$(timeout 60 xdotool search --sync --name '^Fendral VIN Decoder!$' | head -n 1)
xdotool windowfocus --sync "$window"
paste_until_copied RM23N0A
own hung
kill -STOP $owner
xdotool key ctrl+v ctrl+v ctrl+v Escape
timeout 20 tail --pid=$program -f /dev/null || echo "still running"
wait $program
echo "ended with $?"
)sh";

TEST(Program, PastesFromAnotherProgramAndIsNotHeldByOneThatHasStopped) {
  if (const char* tool = MissingTool({"Xvfb", "xdotool", "xclip"}))
    GTEST_SKIP() << tool << " is not installed (scripts/setup harness)";
  const auto result = fendral::testing::RunProgram(
      {"/bin/bash", "-c", kPasteFromAnotherProgram, "bash", FENDRAL_PROGRAM_PATH,
       FENDRAL_SCRIPTS_LIB});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "copied: RM23N0A\nended with 1\n");
}

// Under a limit on address space, from the least at which the program's own code runs (below
// it the loader fails, status 127, or a library aborts as it starts, before main) up through
// the span where Qt's own threads (the X event reader, the session bus's) cannot have their
// stacks: each run shows its window or names its cause and exits 1, where Qt once waited for
// ever for a thread that never started. Just above that span, with the threads started and
// almost nothing left, Qt fails in its own ways (a crash, a broken X connection, an abort in
// GLib), and the series ends where the span does; a generous limit shows the window.
const char kUnderAddressSpaceLimits[] = R"sh(
program=$1
trap 'kill $server 2>/dev/null' EXIT
exec {fd}< <(exec "$2/xvfb"); server=$!
read -r DISPLAY <&"$fd" || exit 1
export DISPLAY
bound=$(awk -v factor="$("$2/time-factor")" 'BEGIN { print int(20 * factor) }')
# Runs the program with its address space limited to $1 KB; prints the limit and "window",
# "exit STATUS: STANDARD ERROR" (its line ends written \n) or "neither in N s".
under() {
  local err outcome= deadline=$((SECONDS + bound))
  err=$(mktemp)
  (ulimit -v "$1"; exec "$program") 2>"$err" & local pid=$!
  until [ -n "$outcome" ]; do
    if [ -n "$(xdotool search --name '^Fendral VIN Decoder!$' 2>/dev/null)" ]; then
      outcome=window; kill $pid
    elif ! kill -0 $pid 2>/dev/null; then
      wait $pid; outcome="exit $?: $(sed -z 's/\n/\\n/g' "$err")"
    elif [ $SECONDS -ge $deadline ]; then
      outcome="neither in $bound s"; kill -KILL $pid
    else
      sleep 0.05
    fi
  done
  wait $pid 2>/dev/null; rm -f "$err"
  echo "$1 KB: $outcome"
}
loads=4194304 fails=0
while [ $((loads - fails)) -gt 256 ]; do
  mid=$(((loads + fails) / 2))
  (ulimit -v $mid; QT_SCALE_FACTOR=0 exec "$program") 2>/dev/null
  if [ $? = 1 ]; then loads=$mid; else fails=$mid; fi
done
in_span=
for ((kb = loads; kb < loads + 65536; kb += 2000)); do
  line=$(under $kb)
  case $line in
    *"could not start a thread"*) in_span=1 ;;
    *) [ -n "$in_span" ] && break ;;
  esac
  echo "$line"
  case $line in *window | *neither*) break ;; esac
done
[ -n "$in_span" ] || echo "no limit left Qt without a thread"
under $((loads + 65536))
)sh";

TEST(Program, UnderAMemoryLimitShowsItsWindowOrSaysWhyAndExitsWithOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
  if (const char* tool = MissingTool({"Xvfb", "xdotool"}))
    GTEST_SKIP() << tool << " is not installed (scripts/setup harness)";
  const auto result = fendral::testing::RunProgram(
      {"/bin/bash", "-c", kUnderAddressSpaceLimits, "bash", FENDRAL_PROGRAM_PATH,
       FENDRAL_SCRIPTS_LIB});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::istringstream lines(result.out);
  std::vector<std::string> runs;
  for (std::string line; std::getline(lines, line);) runs.push_back(line);
  ASSERT_GE(runs.size(), 2u) << result.out;
  // Ended with status 1, its last words the one line that says why. Short of memory, the
  // toolkit may have warned before it (a glyph its font engine could not load): those lines
  // are the toolkit's own, not the program's answer.
  const std::string said = "fendral-vin-decoder: cannot open the window: ";
  for (const std::string& run : runs) {
    const std::string outcome = run.substr(run.find(": ") + 2);
    bool saidWhy = false;
    if (outcome.starts_with("exit 1: ") && outcome.ends_with("\\n")) {
      const std::string err = outcome.substr(8, outcome.size() - 10);
      const std::size_t lastLine = err.rfind("\\n");
      saidWhy = err.substr(lastLine == std::string::npos ? 0 : lastLine + 2).starts_with(said);
    }
    EXPECT_TRUE(outcome == "window" || saidWhy) << run;
  }
  EXPECT_EQ(runs.back().substr(runs.back().find(": ") + 2), "window") << result.out;
}

}  // namespace
