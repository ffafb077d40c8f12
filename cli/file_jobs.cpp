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

// One file's decoding. Chunks are taken in order by whichever thread is free; each is decoded
// into a slot of its own (a buffer and a record writer), and the slots are written in the
// order of their chunks by whichever thread finds the next one done. Two slots a thread.
class FileDecoding {
 public:
  FileDecoding(FileJobsRun& run, const Options& options, InputText text, MappedInput& input,
               std::size_t chunkBytes, unsigned threads, OutputSink& sink, std::uint64_t lines,
               bool wroteRecords)
      : run_(run),
        options_(options),
        text_(text),
        input_(input),
        bytes_(input.bytes()),
        chunkBytes_(chunkBytes),
        threads_(threads),
        sink_(sink),
        linesBefore_(lines),
        wroteRecords_(wroteRecords) {}

  // FileJobs::Decode, but for what it leaves the run with: lines(), notOk(), wroteRecords().
  bool DecodeAll() {
    slots_.reserve(2 * threads_);
    for (unsigned i = 0; i < 2 * threads_; ++i) {
      slots_.push_back(std::make_unique<Slot>(*this, options_));
      if (!slots_.back()->out.HasBuffer()) return false;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads_ - 1);
    for (unsigned i = 1; i < threads_; ++i) {
      try {
        helpers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those there are do the work
      }
    }
    Work();
    for (std::thread& helper : helpers) helper.join();
    if (outOfMemory_) throw std::bad_alloc();
    return true;
  }

  std::uint64_t lines() const { return linesBefore_; }
  bool notOk() const { return notOk_; }
  bool wroteRecords() const { return wroteRecords_; }

 private:
  // Pages of input are let go of in steps of this many bytes written.
  static constexpr std::size_t kReleaseBytes = 16 * 1024 * 1024;
  static constexpr std::uint64_t kNoChunk = ~std::uint64_t{0};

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
    std::size_t end = 0;     // of the chunk, in bytes_
    std::uint64_t lines = 0;  // in the chunk, once done
    bool done = false;
    bool notOk = false;
    // The chunk's lines (numbered from 1 in it) whose entry has a '?' that stands for
    // something else, with the first such, to be said once its number is known.
    std::vector<std::pair<std::uint64_t, platform::core::DecodedByte>> replaced;
  };

  Slot& SlotOf(std::uint64_t chunk) { return *slots_[chunk % slots_.size()]; }

  void Work() {
    try {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (failed_ || next_ == bytes_.size()) return;
        const std::uint64_t chunk = chunks_++;
        const std::size_t begin = next_;
        const std::size_t end = LineStartFrom(bytes_, std::min(bytes_.size(), begin + chunkBytes_));
        next_ = end;
        changed_.wait(lock, [&] { return failed_ || chunk < turn_ + slots_.size(); });
        if (failed_) return;
        Slot& slot = SlotOf(chunk);
        slot.chunk = chunk;
        slot.end = end;
        slot.done = slot.notOk = false;
        slot.replaced.clear();
        lock.unlock();
        Decode(slot, bytes_.substr(begin, slot.end - begin));
        lock.lock();
        slot.done = true;
        if (turn_ == chunk && !writing_) WriteDone(lock);
      }
    } catch (const std::bad_alloc&) {
      const std::lock_guard lock(mutex_);
      outOfMemory_ = failed_ = true;
      changed_.notify_all();
    }
  }

  void Decode(Slot& slot, std::string_view chunk) {
    EntryReader reader(options_.mode, text_);
    auto decode = [&](std::string_view entry) {
      if (reader.FirstReplaced().replaced != platform::core::DecodedByte::Replaced::kNothing) {
        slot.replaced.emplace_back(reader.Lines(), reader.FirstReplaced());
      }
      run_.DecodeEntry(slot.writer, slot.notOk, entry);
    };
    reader.Feed(chunk, decode);
    reader.Finish(decode);
    slot.lines = reader.Lines();
  }

  // Writes the slots that are done from the turn on, with `lock` held on entry and exit.
  void WriteDone(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    for (;;) {
      Slot& slot = SlotOf(turn_);
      if (slot.chunk != turn_ || !slot.done || failed_) break;
      lock.unlock();
      const bool written = Emit(slot, slot.out.Buffered());
      slot.out.Clear();
      if (slot.end >= released_ + kReleaseBytes) {
        input_.Release(slot.end);
        released_ = slot.end;
      }
      lock.lock();
      failed_ = failed_ || !written;
      linesBefore_ += slot.lines;
      notOk_ = notOk_ || slot.notOk;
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
  MappedInput& input_;
  std::string_view bytes_;
  std::size_t chunkBytes_;
  unsigned threads_;
  OutputSink& sink_;
  std::vector<std::unique_ptr<Slot>> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_:
  std::size_t next_ = 0;       // where the next chunk begins
  std::uint64_t chunks_ = 0;   // chunks handed out
  std::uint64_t turn_ = 0;     // the chunk to be written next
  bool writing_ = false;       // a thread is writing, in the turn
  bool failed_ = false;        // output failed, or memory ran out: nothing more is done
  bool outOfMemory_ = false;
  // By the thread that is writing:
  std::uint64_t linesBefore_;  // lines of input before the turn's chunk
  bool wroteRecords_;
  bool notOk_ = false;
  std::size_t released_ = 0;
};

}  // namespace

bool FileJobs::Decode(MappedInput& input, OutputSink& sink, RecordWriter& writer,
                      std::uint64_t& lines, bool& notOk) const {
  const std::size_t bytes = input.bytes().size();
  if (bytes == 0) return true;  // a byte-order mark and no line: no thread has work
  const std::size_t chunkBytes = ChunkBytes();
  const auto threads =
      static_cast<unsigned>(std::min<std::size_t>(jobs_, (bytes + chunkBytes - 1) / chunkBytes));
  FileDecoding decoding(run_, options_, text_, input, chunkBytes, threads, sink, lines,
                        writer.WroteRecords());
  if (!decoding.DecodeAll()) return false;
  lines = decoding.lines();
  notOk = notOk || decoding.notOk();
  if (decoding.wroteRecords()) writer.FollowOtherRecords();
  return true;
}

}  // namespace fendral::cli
#endif
