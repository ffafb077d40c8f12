#pragma once
// vindecode --jobs: the lines of a regular file decoded on several threads, their records
// written in the order of the lines. Linux only: elsewhere a file is read as a stream on one
// thread.

#if defined(__linux__)
#include <cstdint>
#include <string_view>

#include "entry_reader.h"
#include "options.h"
#include "output_buffer.h"
#include "record_writer.h"
#include "regular_input.h"
#include "windows1252.h"

namespace fendral::cli {

/// What the threads of FileJobs ask of the run they decode for.
class FileJobsRun {
 public:
  /// Decodes `entry` (line numbers play no part), with `pasted` its line as pasted for
  /// --suggest, into `writer`, counting it in `tally` where --strict checks it. Called on
  /// several threads at once, each with writers of its own.
  virtual void DecodeEntry(lists::RecordWriter& writer, StrictTally& tally, std::string_view entry,
                           std::string_view pasted) = 0;
  /// Says that in the entry of line `line` a '?' stands for `replaced`. Called in the order of
  /// the lines, one call at a time, each just before the records of its part of the file go out.
  virtual void SayReplaced(const platform::core::DecodedByte& replaced, std::uint64_t line) = 0;

 protected:
  ~FileJobsRun() = default;
};

/// Where the reading of a file came short of the size it had when it began.
struct InputCut {
  bool cut = false;      // the file ends at `at`, or cannot be read there
  std::uint64_t at = 0;  // of the input's bytes
  int error = 0;         // errno where it could not be read; 0 where it had been cut short
};

/// Decodes a regular file on up to a given number of threads. The file is cut into chunks of
/// kChunkBytes (or of VINDECODE_TEST_CHUNK_BYTES where that testing aid asks for fewer, from
/// 1, so that tests cut a small file in awkward places), each holding the lines that start in
/// it, which the threads take in order and read by offset; their records are written in the
/// order of the chunks. Each thread has at most two chunks' output in hand (kSlotBytes each;
/// a chunk that gives more writes the rest as it goes once it is the next to be written) and
/// one buffer of input, so that memory stays bounded whatever the file's size. A file cut
/// short while it is read ends at the first place, in the order of the chunks, where a read
/// found it ended: what later chunks had read before the cut is not written, so that the
/// records are those of the input up to there, as one thread reading it through gives. What a chunk's records
/// depend on in the lines before it (the line numbers of messages, text's blank line between
/// records) is settled as it is written. --duplicates, which depends on every record before,
/// cannot be decoded so.
class FileJobs {
 public:
  static constexpr std::size_t kChunkBytes = 128 * 1024;
  static constexpr std::size_t kSlotBytes = 4 * 1024 * 1024;

  /// Threads for `run`, at most `jobs` of them, that read lines as `options` and `text` say
  /// and write records in its format and with its advice.
  FileJobs(FileJobsRun& run, const Options& options, lists::InputText text, unsigned jobs)
      : run_(run), options_(options), text_(text), jobs_(jobs) {}

  /// Decodes the lines of `input` and hands their records to `sink` in the order of the lines:
  /// the bytes that `writer`, which wrote the run's records so far to `sink` and has been
  /// flushed, would write for them after those on one thread. `lines`, the lines of input so
  /// far, and `tally` are moved on past the file's, and `writer` follows its records. Once
  /// output fails nothing more is decoded; the failure is `sink`'s to tell. False, with nothing
  /// decoded or written, where there was no memory for the threads' buffers; throws
  /// std::bad_alloc, once every thread has ended, where memory ran out on the way.
  /// `cut` says where the input was found to end short of input.size(), if it was.
  bool Decode(const RegularInput& input, lists::OutputSink& sink, lists::RecordWriter& writer,
              std::uint64_t& lines, StrictTally& tally, InputCut& cut) const;

 private:
  FileJobsRun& run_;
  const Options& options_;
  lists::InputText text_;
  unsigned jobs_;
};

}  // namespace fendral::cli
#endif
