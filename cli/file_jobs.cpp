#include "file_jobs.h"

// Linux only, as its header says.
#if defined(__linux__)
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace fendral::cli {

using namespace fendral::lists;
namespace {

std::size_t ChunkBytes() {
  const char* asked = std::getenv("VINDECODE_TEST_CHUNK_BYTES");
  if (asked == nullptr) return FileJobs::kChunkBytes;
  const std::size_t bytes = std::strtoull(asked, nullptr, 10);
  return bytes >= 1 && bytes < FileJobs::kChunkBytes ? bytes : FileJobs::kChunkBytes;
}

// One file's decoding. Chunks are taken in order by whichever thread is free; each is read
// into that thread's buffer and decoded into a slot of its own (a buffer and a record writer),
// and the slots are written in the order of their chunks by whichever thread finds the next
// one done. Two slots a thread.
class FileDecoding {
 public:
  FileDecoding(FileJobsRun& run, const Options& options, InputText text,
               const RegularInput& input, std::size_t chunkBytes, unsigned threads,
               OutputSink& sink, std::uint64_t lines, bool wroteRecords)
      : run_(run),
        options_(options),
        text_(text),
        input_(input),
        chunkBytes_(chunkBytes),
        chunkCount_((input.size() + chunkBytes - 1) / chunkBytes),
        readBytes_(chunkBytes + kReadPast),
        threads_(threads),
        sink_(sink),
        linesBefore_(lines),
        wroteRecords_(wroteRecords) {}

  // FileJobs::Decode, but for what it leaves the run with: lines(), tally(), wroteRecords().
  bool DecodeAll() {
    slots_.reserve(2 * threads_);
    for (unsigned i = 0; i < 2 * threads_; ++i) {
      slots_.push_back(std::make_unique<Slot>(*this, options_));
      if (!slots_.back()->out.HasBuffer()) return false;
    }
    std::vector<BufferMemory> reads;
    reads.reserve(threads_);
    for (unsigned i = 0; i < threads_; ++i) {
      reads.push_back(AllocateBuffer(readBytes_));
      if (reads.back() == nullptr) return false;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads_ - 1);
    for (unsigned i = 1; i < threads_; ++i) {
      try {
        helpers.emplace_back([this, read = reads[i].get()] { Work(read); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those there are do the work
      }
    }
    Work(reads[0].get());
    for (std::thread& helper : helpers) helper.join();
    if (outOfMemory_) throw std::bad_alloc();
    return true;
  }

  std::uint64_t lines() const { return linesBefore_; }
  const StrictTally& tally() const { return tally_; }
  bool wroteRecords() const { return wroteRecords_; }
  const InputCut& cut() const { return cut_; }

 private:
  // A chunk is read with this much more than its own bytes, so that the line it ends in is
  // mostly read at once; it must be 2 or more, for the first read to say whether a line starts
  // at the chunk's end (the byte before it and the byte there).
  static constexpr std::size_t kReadPast = 4096;
  static constexpr std::uint64_t kNoChunk = ~std::uint64_t{0};
  static constexpr std::uint64_t kNoEnd = ~std::uint64_t{0};

  struct Slot final : OutputSink {
    Slot(FileDecoding& owner, const Options& options)
        : decoding(owner),
          out(*this, FileJobs::kSlotBytes),
          writer(options.format, out, options.csvFormulas, options.advice) {
      writer.FollowOtherRecords();  // the first record's separator is settled when written
    }
    bool Take(std::string_view bytes) override { return decoding.WriteEarly(*this, bytes); }

    FileDecoding& decoding;
    OutputBuffer out;
    RecordWriter writer;
    std::uint64_t chunk = kNoChunk;
    std::uint64_t lines = 0;  // in the chunk, once done
    InputCut cut;             // where its reads found the input to end short
    bool done = false;
    StrictTally tally;
    // The chunk's lines (numbered from 1 in it) whose entry has a '?' that stands for
    // something else, with the first such, to be said once its number is known.
    std::vector<std::pair<std::uint64_t, platform::core::DecodedByte>> replaced;
  };

  Slot& SlotOf(std::uint64_t chunk) { return *slots_[chunk % slots_.size()]; }

  // Decodes chunks, reading each into `read` (readBytes_ of it).
  void Work(char* read) {
    try {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (failed_ || ended_ || chunks_ == chunkCount_) return;
        const std::uint64_t chunk = chunks_++;
        changed_.wait(lock, [&] { return failed_ || chunk < turn_ + slots_.size(); });
        if (failed_) return;
        Slot& slot = SlotOf(chunk);
        slot.chunk = chunk;
        slot.done = false;
        slot.tally = {};
        slot.lines = 0;
        slot.cut = {};
        slot.replaced.clear();
        const std::uint64_t begin = chunk * chunkBytes_;
        // Past a place where the input was found to end, a chunk will not be written.
        const bool past = begin > foundEnd_;
        lock.unlock();
        if (!past) {
          Decode(slot, read, begin, std::min(input_.size(), begin + chunkBytes_));
        }
        lock.lock();
        if (slot.cut.cut) foundEnd_ = std::min(foundEnd_, slot.cut.at);
        slot.done = true;
        if (turn_ == chunk && !writing_) WriteDone(lock);
      }
    } catch (const std::bad_alloc&) {
      const std::lock_guard lock(mutex_);
      outOfMemory_ = failed_ = true;
      changed_.notify_all();
    }
  }

  // Decodes the lines that start from `begin` to before `end` of the input: those of a chunk,
  // read into `read` a buffer at a time, the first from the byte before `begin` (which says
  // whether a line starts there) to past `end`, and on until the line that `end` falls in ends.
  void Decode(Slot& slot, char* read, std::uint64_t begin, std::uint64_t end) {
    EntryReader reader(options_.mode, text_);
    if (options_.advice.suggestion) reader.KeepPasted();
    auto decode = [&](std::string_view entry) {
      if (reader.FirstReplaced().replaced != platform::core::DecodedByte::Replaced::kNothing) {
        slot.replaced.emplace_back(reader.Lines(), reader.FirstReplaced());
      }
      run_.DecodeEntry(slot.writer, slot.tally, entry, reader.Pasted());
    };
    std::uint64_t at = begin == 0 ? 0 : begin - 1;  // where the buffer's bytes are in the input
    std::size_t from = 0;                            // the first byte not yet fed, in the buffer
    for (bool firstRead = true;; firstRead = false) {
      int error = 0;
      const std::size_t got = input_.ReadAt(at, read, readBytes_, error);
      const std::string_view bytes(read, got);
      const bool wanted = got == std::min<std::uint64_t>(readBytes_, input_.size() - at);
      if (!wanted) slot.cut = {true, at + got, error};
      // Where these bytes end the input, a line's end found by LineStartFrom is exact.
      const bool last = !wanted || at + got == input_.size();
      std::size_t stopFrom = 1;  // where the line start that ends the chunk may be
      if (firstRead) {
        from = LineStartFrom(bytes, std::size_t(begin - at));
        stopFrom = std::size_t(end - at);
        if (from >= stopFrom) break;  // no line starts in the chunk: one from before spans it
      }
      const std::size_t stop = LineStartFrom(bytes, stopFrom);
      if (stop < bytes.size() || last) {
        reader.Feed(bytes.substr(from, stop - from), decode);
        break;
      }
      // The line goes on past this read: the next starts at its last byte, so that the search
      // for the line's end sees a CR with what follows it.
      reader.Feed(bytes.substr(from, bytes.size() - 1 - from), decode);
      at += bytes.size() - 1;
      from = 0;
    }
    reader.Finish(decode);
    slot.lines = reader.Lines();
  }

  // Writes the slots that are done from the turn on, with `lock` held on entry and exit.
  void WriteDone(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    for (;;) {
      Slot& slot = SlotOf(turn_);
      if (slot.chunk != turn_ || !slot.done || failed_) break;
      const bool kept = !ended_;  // after the input's end as found, nothing is written
      lock.unlock();
      const bool written = !kept || Emit(slot, slot.out.Buffered());
      slot.out.Clear();
      lock.lock();
      failed_ = failed_ || !written;
      if (kept) {
        linesBefore_ += slot.lines;
        tally_.Add(slot.tally);
        if (slot.cut.cut) {
          cut_ = slot.cut;
          ended_ = true;
        }
      }
      ++turn_;
      changed_.notify_all();  // a slot is free: a thread may start on the next chunk
    }
    writing_ = false;
    changed_.notify_all();
  }

  // A slot's buffer is full before its chunk is done: once it is the chunk's turn, what it
  // holds is written at once.
  bool WriteEarly(Slot& slot, std::string_view bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || (turn_ == slot.chunk && !writing_); });
    if (failed_) return false;
    if (ended_) return true;  // a chunk past the input's end as found: not written
    writing_ = true;
    lock.unlock();
    const bool written = Emit(slot, bytes);
    lock.lock();
    failed_ = failed_ || !written;
    writing_ = false;
    changed_.notify_all();
    return written;
  }

  // Writes what a slot's chunk has given so far, in its turn (writing_ held).
  bool Emit(Slot& slot, std::string_view bytes) {
    for (const auto& [line, replaced] : slot.replaced) {
      run_.SayReplaced(replaced, linesBefore_ + line);
    }
    slot.replaced.clear();
    if (bytes.empty()) return true;
    if (options_.format == Format::kText && !wroteRecords_) bytes.remove_prefix(1);
    wroteRecords_ = true;
    return sink_.Take(bytes);
  }

  FileJobsRun& run_;
  const Options& options_;
  InputText text_;
  const RegularInput& input_;
  std::uint64_t chunkBytes_;
  std::uint64_t chunkCount_;
  std::size_t readBytes_;
  unsigned threads_;
  OutputSink& sink_;
  std::vector<std::unique_ptr<Slot>> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_:
  std::uint64_t chunks_ = 0;   // chunks handed out
  std::uint64_t turn_ = 0;     // the chunk to be written next
  bool writing_ = false;       // a thread is writing, in the turn
  bool failed_ = false;        // output failed, or memory ran out: nothing more is done
  bool outOfMemory_ = false;
  std::uint64_t foundEnd_ = kNoEnd;  // the least place where a read found the input to end
  bool ended_ = false;               // a chunk found cut short has been written
  InputCut cut_;                     // where, once ended_
  // By the thread that is writing:
  std::uint64_t linesBefore_;  // lines of input before the turn's chunk
  bool wroteRecords_;
  StrictTally tally_;
};

}  // namespace

bool FileJobs::Decode(const RegularInput& input, OutputSink& sink, RecordWriter& writer,
                      std::uint64_t& lines, StrictTally& tally, InputCut& cut) const {
  const std::uint64_t bytes = input.size();
  cut = {};
  if (bytes == 0) return true;  // a byte-order mark and no line: no thread has work
  const std::size_t chunkBytes = ChunkBytes();
  const auto threads =
      static_cast<unsigned>(std::min<std::uint64_t>(jobs_, (bytes + chunkBytes - 1) / chunkBytes));
  FileDecoding decoding(run_, options_, text_, input, chunkBytes, threads, sink, lines,
                        writer.WroteRecords());
  if (!decoding.DecodeAll()) return false;
  lines = decoding.lines();
  tally.Add(decoding.tally());
  cut = decoding.cut();
  if (decoding.wroteRecords()) writer.FollowOtherRecords();
  return true;
}

}  // namespace fendral::cli
#endif
