// vindecode --jobs: a regular file decoded on several threads gives what one thread gives,
// byte for byte, however the file is cut into chunks, with every option; and its output
// faults are handled as one thread's are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

namespace fendral {
namespace {

using testing::ProgramResult;
using testing::RunProgram;

// A file in the temporary directory, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    path_ = (std::filesystem::temp_directory_path() / "vindecode-jobs-XXXXXX").string();
    const int fd = mkstemp(path_.data());
    if (fd < 0) std::abort();
    close(fd);
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// vindecode with `args`, standard input from `input` (a regular file, which --jobs reads by
// chunks), and `prefix` before it in the shell (e.g. an environment variable).
ProgramResult VindecodeOnFile(const std::string& prefix, const std::string& args,
                              const std::string& input, const std::string& redirect = "") {
  return RunProgram({"/bin/sh", "-c",
                     prefix + " exec " VINDECODE_PATH " " + args + " < " + input + redirect});
}

// Every kind of line: VINs in each case and with blanks about them, blank lines and lines of
// blanks, a line longer than the entry, a 17-character VIN, one that --suggest mends, bytes
// that are not UTF-8 and a character that Windows-1252 lacks (each said by line number), a car
// seen twice (--duplicates), and LF, CR LF and lone CR endings, the last line without one.
std::string MixedLines() {
  const std::vector<std::string> lines = {
      "RM23N0A123456", "rm23n0a123456", " \tJH23J0B100001  ", "", "   ", "R",
      "RM23N0A1" + std::string(300, '7'), "2A4GM684X6R632476", "RM23UOA174597",
      "RM2\xff" "3N0A1", "RM23N0A1\xe4\xb8\xad", "WP29U0A100001", "\t", "BH23N9B412345",
      "RM23N0A123456",
  };
  const char* const endings[] = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
  std::string text;
  for (int round = 0; round < 7; ++round) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      text += endings[(i + round) % std::size(endings)];
    }
  }
  return text + "LH41G9D100042";
}

TEST(VindecodeJobs, GiveWhatOneJobGivesWhereverTheChunksAreCut) {
  const TempFile marked("\xEF\xBB\xBF" + MixedLines());
  const TempFile plain(MixedLines());
  const TempFile markOnly("\xEF\xBB\xBF");
  const TempFile utf16(std::string("\xFF\xFE" "R\0\n\0", 6));
  const TempFile csv("id,VIN\r\n1,RM23N0A123456\r\n2,\"rm23\nn0a1\"\r\n3,\r\n");
  struct Case {
    const TempFile& input;
    std::string args;
  };
  const Case cases[] = {
      {marked, ""},
      {plain, "--format=json"},
      {plain, "-fcsv"},
      {marked, "--raw -fcsv"},
      {plain, "--suggest --check --explain"},
      {plain, "--suggest --check --explain -fjson"},
      {plain, "--strict -fcsv"},
      {plain, "--duplicates"},  // on one thread: each record names an earlier one
      {plain, "R - JH23J0B100001"},
      {plain, "-fcsv - -"},  // the second reads from the end of the file: nothing
      {utf16, "R -"},
      {markOnly, "-fcsv"},  // no line after the mark: the header alone
      {csv, "--column=VIN -fjson"},  // CSV input is read as a stream
  };
  for (const Case& c : cases) {
    const ProgramResult one = VindecodeOnFile("", "--jobs=1 " + c.args, c.input.path());
    for (const char* chunkBytes : {"1", "2", "5", "64", "1000"}) {
      const ProgramResult four =
          VindecodeOnFile(std::string("VINDECODE_TEST_CHUNK_BYTES=") + chunkBytes,
                          "--jobs=4 " + c.args, c.input.path());
      const std::string context = c.args + ", chunks of " + chunkBytes;
      EXPECT_EQ(four.exitStatus, one.exitStatus) << context;
      EXPECT_TRUE(four.out == one.out) << context << ":\n" << four.out << "\nagainst\n" << one.out;
      EXPECT_EQ(four.err, one.err) << context;
    }
  }
  // Chunks whose records outgrow a thread's buffer (4 MiB): 30,000 lines of R give 6 MB.
  std::string shortLines;
  for (int i = 0; i < 60000; ++i) shortLines += i % 1000 == 0 ? "RM23N0A123456\n" : "R\n";
  const TempFile manyRecords(shortLines);
  const ProgramResult bigOne = VindecodeOnFile("", "--jobs=1", manyRecords.path());
  const ProgramResult bigFour =
      VindecodeOnFile("VINDECODE_TEST_CHUNK_BYTES=60000", "--jobs=4", manyRecords.path());
  EXPECT_TRUE(bigFour.out == bigOne.out) << bigFour.out.size() << " against " << bigOne.out.size();

  // From where an earlier reader left off: the middle of a page, and of a line.
  const auto fromOffset = [&](const char* jobs) {
    return RunProgram({"/bin/sh", "-c",
                       "{ dd bs=1001 count=1 status=none >/dev/null; VINDECODE_TEST_CHUNK_BYTES=3 "
                       "exec " VINDECODE_PATH " -fjson " + std::string(jobs) + "; } < " +
                           plain.path()});
  };
  const ProgramResult fromOne = fromOffset("--jobs=1"), fromFour = fromOffset("--jobs=4");
  EXPECT_TRUE(fromFour.out == fromOne.out) << fromFour.out << "\nagainst\n" << fromOne.out;
  EXPECT_EQ(fromFour.err, fromOne.err);
  EXPECT_NE(fromOne.out.size(), 0U);

  // The cases compare what matters: messages by line number and a status of 3. The first bad
  // byte is on line 12, not 13: the lone CR of line 3 and the LF of empty line 4 make a CR LF.
  const ProgramResult strict = VindecodeOnFile("", "--strict --jobs=1", plain.path());
  EXPECT_EQ(strict.exitStatus, 3);
  EXPECT_EQ(strict.err.rfind("vindecode: line 12: byte \\xFF is not UTF-8; read as ?\n", 0), 0U)
      << strict.err;
}

// Output that fails while the threads decode: the full disk is said once, as by one thread
// (a reader that goes away: Vindecode.HonoursTheCallersSigpipe).
TEST(VindecodeJobs, SayAFullDiskOnce) {
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "RM23N0A123456\n";
  const TempFile input(many);
  const ProgramResult full = VindecodeOnFile("VINDECODE_TEST_CHUNK_BYTES=4096", "--jobs=4",
                                             input.path(), " > /dev/full");
  EXPECT_EQ(full.exitStatus, 1);
  EXPECT_EQ(full.err, "vindecode: standard output: No space left on device\n");
}

// A file cut short or appended to while it is read: it is read up to the size it had when
// reading began, so growth is left for the next run unsaid, while a cut ends the records where
// the file was found to end (its last line as far as it went) and is said, with status 1; no
// signal ends the run, and one job and four give the same bytes. The change comes mid-file
// every time: vindecode writes into a pipe that is not read on until the file has changed, so
// it has written its first record (having taken the file's size) and then waits, having read
// at most 8 chunks of 128 KiB ahead with four jobs (two slots a thread), or its 256 KiB and a
// pipe's worth of records with one: far short of the place the file is cut at.
TEST(VindecodeJobs, ReadAFileThatChangesWhileReadUpToItsSizeWhenReadingBegan) {
  constexpr int kLines = 200000;
  constexpr int kLinesLeft = 142857;  // 1,999,998 bytes of 14-byte lines, then "R" of the next
  const std::string line = "RM23N0A123456\n";
  const std::string row =
      "RM23N0A123456,1970,Belvedere,RoadRunner,2-door Hard Top,"
      "\"383 4bbl V8, RoadRunner, 335HP\",\"Lynch Road, Detroit, MI\",023456\r\n";
  std::string lines, rows;
  for (int i = 0; i < kLines; ++i) lines += line;
  for (int i = 0; i < kLinesLeft; ++i) rows += row;
  std::string appended;
  for (int i = 0; i < 50; ++i) appended += line;
  const TempFile more(appended);
  const std::string header = "vin,modelYear,make,model,bodyStyle,engine,assemblyPlant,sequence\r\n";
  const std::string allRows = [&] {
    std::string all;
    for (int i = 0; i < kLines; ++i) all += row;
    return all;
  }();
  struct Change {
    std::string command;  // run on the file as $f
    std::string wantOut;  // with -fcsv alone
    std::string wantErr;
  };
  const Change changes[] = {
      {"truncate -s " + std::to_string(kLinesLeft * 14 + 1) + " \"$f\"",
       header + rows +
           "R,Unknown Year,Belvedere,,Unknown body style,Unknown Engine,Unknown assembly plant,\r\n",
       "vindecode: standard input: file truncated while it was read\nstatus 1\n"},
      {"cat " + more.path() + " >> \"$f\"",
       header + allRows, "status 0\n"},
  };
  const auto run = [&](const std::string& args, const Change& change) {
    const TempFile input(lines);
    return RunProgram(
        {"/bin/sh", "-c",
         "f=" + input.path() + "; { " VINDECODE_PATH " " + args +
             " < \"$f\"; echo \"status $?\" >&2; } | { dd bs=1 count=1 status=none; " +
             change.command + "; exec cat; }"});
  };
  for (const Change& change : changes) {
    for (const char* args : {"-fcsv", "-fcsv --suggest --check", "-fcsv --duplicates"}) {
      const ProgramResult one = run(std::string("--jobs=1 ") + args, change);
      const ProgramResult four = run(std::string("--jobs=4 ") + args, change);
      const std::string context = change.command + ", " + args;
      EXPECT_EQ(one.err, change.wantErr) << context;
      EXPECT_EQ(four.err, one.err) << context;
      EXPECT_TRUE(four.out == one.out) << context << ": " << four.out.size() << " bytes against "
                                       << one.out.size();
      if (std::string_view(args) == "-fcsv") {
        EXPECT_TRUE(one.out == change.wantOut)
            << context << ": " << one.out.size() << " bytes against " << change.wantOut.size();
      }
    }
  }
}

// Memory too short for the threads' buffers: the file is decoded on one thread instead, with
// the same output; shorter still, or short part way, it is a message and status 1, never an
// abort or records written twice. The limit on address space rises from the least at which the
// program loads at all through the span where the threads' buffers and stacks do not all fit.
TEST(VindecodeJobs, FallBackToOneThreadOrSaySoWhenMemoryIsShort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
  const TempFile plain(MixedLines());
  const std::string args = "--suggest --check -fjson";
  const ProgramResult one = VindecodeOnFile("", "--jobs=1 " + args, plain.path());
  const auto run = [&](long kib) {
    return VindecodeOnFile("ulimit -v " + std::to_string(kib) + " && VINDECODE_TEST_CHUNK_BYTES=64",
                           "--jobs=4 " + args, plain.path());
  };
  long loads = 1 << 20, fails = 0;  // KiB
  while (loads - fails > 16) {
    const long mid = (loads + fails) / 2;
    (run(mid).exitStatus == 127 ? fails : loads) = mid;
  }
  for (long kib = loads; kib < loads + 96 * 1024; kib += 2048) {
    const ProgramResult result = run(kib);
    const std::string context = std::to_string(kib - loads) + " KiB above the least";
    EXPECT_EQ(result.signal, 0) << context << ": " << result.err;
    if (result.exitStatus == 1) {
      EXPECT_EQ(result.err, "vindecode: out of memory\n") << context;
    } else if (result.exitStatus != 127) {
      EXPECT_EQ(result.exitStatus, one.exitStatus) << context;
      EXPECT_TRUE(result.out == one.out) << context << ":\n" << result.out;
      EXPECT_EQ(result.err, one.err) << context;
    }
  }
  EXPECT_TRUE(run(loads + 96 * 1024).out == one.out);
}

// Each thread has one chunk of input and at most two chunks' output in hand: a file of 98 MB
// costs far less than its size.
TEST(VindecodeJobs, KeepMemoryBoundedForALargeFile) {
  const TempFile small("RM23N0A123456\n");
  const TempFile large("");
  ASSERT_EQ(RunProgram({"/bin/sh", "-c",
                        "yes RM23N0A123456 | head -n 7000000 > " + large.path()})
                .exitStatus,
            0);
  const ProgramResult smallRun =
      VindecodeOnFile("", "--jobs=4", small.path(), " > /dev/null");
  const ProgramResult largeRun =
      VindecodeOnFile("", "--jobs=4", large.path(), " > /dev/null");
  EXPECT_EQ(largeRun.exitStatus, 0);
  EXPECT_LT(largeRun.maxResidentKiB, smallRun.maxResidentKiB + 56 * 1024);
}

}  // namespace
}  // namespace fendral
