// Item loops in item order: kept output, per-item codes, ordered replay.
#include "run/ordered_loop.h"

#include <omp.h>

#include <algorithm>
#include <utility>

#include "run/abort.h"
#include "run/index.h"
#include "run/units.h"

namespace kelmo {

namespace {

// The item that the current thread runs, innermost first (nullptr outside
// every ordered loop).
thread_local OrderedLoop::Item* tItem = nullptr;

// The buffer of an item: its thread's number in the team of the region that
// the loop's owner opened (0 when the items run on the owner's own level, as
// a loop nested inside another loop's item does).
int threadOfLoop(int ownerLevel) {
  return omp_get_level() > ownerLevel ? omp_get_ancestor_thread_num(ownerLevel + 1) : 0;
}

}  // namespace

int mergeIERRCODE(int current, int incoming) {
  if (incoming == 0) return current;
  if (ierr::failsStep(incoming)) return incoming;
  return ierr::failsStep(current) ? current : incoming;
}

OrderedLoop::OrderedLoop(int first, int last, int threads) : OrderedLoop(nullptr, first, last, threads) {}

OrderedLoop::OrderedLoop(Pool& pool, int first, int last, int threads) : OrderedLoop(&pool, first, last, threads) {}

OrderedLoop::OrderedLoop(Pool* pool, int first, int last, int threads)
    : first_(first),
      last_(last),
      level_(omp_get_level()),
      threads_(std::max(threads, 1)),
      status_(last >= first ? static_cast<std::size_t>(last - first + 1) : 0u, 0),
      ierr_(status_.size(), 0) {
  if (pool != nullptr && !pool->lent_.exchange(true, std::memory_order_acquire)) {
    pool_ = pool;
    std::swap(scratch_, pool->scratch_);
  }
  // A buffer beyond the team that a larger loop grew stays for the next one.
  if (scratch_.buffers.size() < sz(threads_)) scratch_.buffers.resize(sz(threads_));
}

OrderedLoop::~OrderedLoop() {
  // A loop left by an exception still writes what its items kept.
  if (!finished_) {
    try {
      replay();
    } catch (...) {
    }
  }
  if (pool_ != nullptr) {
    // Nothing kept by this loop may reach the next one, however it ended.
    for (ThreadBuffer& b : scratch_.buffers) {
      b.pieces.clear();
      b.text.clear();
    }
    scratch_.order.clear();
    std::swap(scratch_, pool_->scratch_);
    pool_->lent_.store(false, std::memory_order_release);
  }
}

OrderedLoop::Item::Item(OrderedLoop& loop, int item)
    : loop_(loop), item_(item), thread_(threadOfLoop(loop.level_)), outer_(tItem) {
  // Outside the loop's range or team, the item runs as if unordered: its
  // output goes straight to the files and finish() reports an engine fault.
  if (item < loop.first_ || item > loop.last_ || thread_ < 0 || thread_ >= loop.threads_) {
    thread_ = -1;
    return;
  }
  tItem = this;
}

OrderedLoop::Item::~Item() {
  if (thread_ < 0) {
    // Only reachable through a misuse of the loop.
    loop_.stray_.setIfClear(kStatusInternal);
    return;
  }
  tItem = outer_;
  const auto k = ix(item_ - loop_.first_);
  loop_.status_[k] = status.get();
  loop_.ierr_[k] = ierr_;
}

void setIERRCODE(AtomicWord& word, int code) {
  if (OrderedLoop::Item* it = tItem; it != nullptr) {
    it->ierr_ = mergeIERRCODE(it->ierr_, code);
    return;
  }
  word = mergeIERRCODE(word.get(), code);
}

void OrderedLoop::keep(const Item& it, Unit& u, Kind kind, std::string_view bytes) {
  ThreadBuffer& b = scratch_.buffers[ix(it.thread_)];
  b.pieces.push_back(Piece{&u, it.item_, kind, b.text.size(), bytes.size()});
  b.text.append(bytes);
}

// The records are rendered at the end of the thread's text, each one kept as
// a piece where it lies. A write that fails part way keeps nothing, as one
// rendered first and kept after would.
void OrderedLoop::keepFormat(const Item& it, Unit& u, const Format& f, FmtArgs args) {
  ThreadBuffer& b = scratch_.buffers[ix(it.thread_)];
  class Pieces final : public RecordOut {
   public:
    Pieces(ThreadBuffer& b, Unit& u, int item) : b_(b), u_(u), item_(item) {}
    std::string& text() override { return b_.text; }
    void record(std::size_t begin, bool endsLine) override {
      b_.pieces.push_back(Piece{&u_, item_, endsLine ? Kind::Line : Kind::Append, begin, b_.text.size() - begin});
    }

   private:
    ThreadBuffer& b_;
    Unit& u_;
    int item_;
  } out(b, u, it.item_);
  const std::size_t pieces = b.pieces.size(), text = b.text.size();
  try {
    f.render(args, out);
  } catch (...) {
    b.pieces.erase(b.pieces.begin() + static_cast<std::ptrdiff_t>(pieces), b.pieces.end());
    b.text.resize(text);
    throw;
  }
}

bool OrderedLoop::inItem() { return tItem != nullptr; }

bool OrderedLoop::captureText(Unit& u, std::string_view text, bool endLine) {
  Item* it = tItem;
  if (it == nullptr) return false;
  it->loop_.keep(*it, u, endLine ? Kind::Line : Kind::Append, text);
  return true;
}

bool OrderedLoop::captureFormat(Unit& u, const Format& f, FmtArgs args) {
  Item* it = tItem;
  if (it == nullptr) return false;
  it->loop_.keepFormat(*it, u, f, args);
  return true;
}

bool OrderedLoop::captureBytes(Unit& u, std::span<const std::byte> bytes) {
  Item* it = tItem;
  if (it == nullptr) return false;
  it->loop_.keep(*it, u, Kind::Record,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

void OrderedLoop::replay() {
  // The pieces of one item were kept by one thread in the order written, so
  // a stable sort on the item gives the serial order (the pieces of a loop
  // on one thread are in that order already).
  std::vector<ThreadBuffer>& buffers = scratch_.buffers;
  std::size_t n = 0;
  for (const ThreadBuffer& b : buffers) n += b.pieces.size();
  if (n == 0) return;
  auto& all = scratch_.order;
  all.clear();
  all.reserve(n);
  for (const ThreadBuffer& b : buffers)
    for (const Piece& p : b.pieces) all.emplace_back(&p, &b.text);
  const auto byItem = [](const auto& a, const auto& b) { return a.first->item < b.first->item; };
  if (!std::is_sorted(all.begin(), all.end(), byItem)) std::stable_sort(all.begin(), all.end(), byItem);
  std::vector<std::byte> bytes;
  for (const auto& [p, text] : all) {
    const std::string_view s = std::string_view(*text).substr(p->offset, p->size);
    switch (p->kind) {
      case Kind::Line:
        p->unit->line(s);
        break;
      case Kind::Append:
        p->unit->append(s);
        break;
      case Kind::Record:
        bytes.resize(s.size());
        std::transform(s.begin(), s.end(), bytes.begin(), [](char ch) { return static_cast<std::byte>(ch); });
        p->unit->record(bytes);
        break;
    }
  }
  all.clear();
  for (ThreadBuffer& b : buffers) {
    b.pieces.clear();
    b.text.clear();
  }
}

int OrderedLoop::finish(RunStatus& status, AtomicWord& ierrcode) {
  if (finished_) return failed_;
  finished_ = true;
  replay();
  int code = 0, loopIerr = 0;
  bool stepFailed = false;
  for (std::size_t k = 0; k < status_.size(); ++k) {
    if (status_[k] != 0 && failed_ == 0) {
      failed_ = first_ + static_cast<int>(k);
      code = status_[k];
    }
    // The lowest item with a 1 or a 5; else the lowest with any other code.
    const int e = ierr_[k];
    if (e == 0 || stepFailed) continue;
    if (ierr::failsStep(e)) {
      loopIerr = e;
      stepFailed = true;
    } else if (loopIerr == 0) {
      loopIerr = e;
    }
  }
  if (code == 0) code = stray_.get();
  if (code != 0) status.setIfClear(code);
  if (loopIerr != 0) ierrcode = mergeIERRCODE(ierrcode.get(), loopIerr);
  return failed_;
}

}  // namespace kelmo
