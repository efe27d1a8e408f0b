#include "slips/text.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TQ_TEXT_SLICES_ALONE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_TEXT_SLICES_ALONE 1
#endif
#endif

namespace tq::slips {

namespace {

// Texts longer than this are a std::string of their own.
constexpr std::size_t kLongestSlice = 4096;

// What the slices of a run have in common: the count of the texts that point
// into it.
struct Run {
  std::atomic<std::int64_t> refs;
};
constexpr std::size_t kRunHeader = (sizeof(Run) + 7) & ~std::size_t{7};

void Drop(Run* run, std::int64_t refs) noexcept {
  if (run->refs.fetch_sub(refs, std::memory_order_acq_rel) == refs) {
    run->~Run();
    std::free(run);
  }
}

#ifdef TQ_TEXT_SLICES_ALONE

// Under the address sanitizer every slice is an allocation of its own, its
// count just before it, so that a read past a text is caught.
Run* RunOf(const char* slice) { return reinterpret_cast<Run*>(const_cast<char*>(slice) - kRunHeader); }

char* Cut(std::size_t size) {
  void* memory = std::malloc(kRunHeader + size);
  if (!memory) throw std::bad_alloc();
  if ((reinterpret_cast<std::uintptr_t>(memory) + kRunHeader + size) >> 47 != 0) {
    std::free(memory);
    throw std::bad_alloc();
  }
  ::new (memory) Run{1};
  return static_cast<char*>(memory) + kRunHeader;
}

#else

// Slices are cut from runs of kRun bytes aligned to their size, so that a
// slice finds its run; a thread cuts from one run at a time. While it does,
// the run's count holds kInUse besides the texts already given back.
constexpr std::size_t kRun = 2u << 20;
constexpr std::int64_t kInUse = std::int64_t{1} << 40;

Run* RunOf(const char* slice) {
  return reinterpret_cast<Run*>(reinterpret_cast<std::uintptr_t>(slice) & ~std::uintptr_t{kRun - 1});
}

// The run a thread cuts from (plain data, so that reaching it costs no
// check of its construction).
struct ThreadRun {
  Run* run;
  char* next;
  char* end;
  // The texts into the run that this thread counts without touching the
  // run's count: one for each slice cut and each copy made here, less each
  // one given back here.
  std::int64_t cut;
};
constinit thread_local ThreadRun threadRun{};

// Texts given back while a whole list goes, counted here until the run
// changes (the texts of a list lie mostly in a few runs, one after the
// other).
struct Pending {
  Run* run;
  std::int64_t refs;
  int depth;  // open ReleaseBatch scopes
};
constinit thread_local Pending pending{};

void FlushPending() noexcept {
  if (pending.run) Drop(pending.run, pending.refs);
  pending.run = nullptr;
  pending.refs = 0;
}

void Leave(ThreadRun& r) noexcept {
  if (r.run) Drop(r.run, kInUse - r.cut);
  r = ThreadRun{};
}

// Gives the thread's run back when the thread ends.
struct ThreadRunExit {
  ~ThreadRunExit() { Leave(threadRun); }
};
thread_local ThreadRunExit threadRunExit;

[[gnu::noinline]] void NewRun(ThreadRun& r) {
  void* memory = std::aligned_alloc(kRun, kRun);
  if (!memory) throw std::bad_alloc();
  // Every slice of a run lies below its end: a pointer to it fits the
  // word of a CompactText when the end does.
  if ((reinterpret_cast<std::uintptr_t>(memory) + kRun) >> 47 != 0) {
    std::free(memory);
    throw std::bad_alloc();
  }
  static_cast<void>(&threadRunExit);  // the thread gives its run back at its end
  internal::PedirPaginasGrandes(memory, kRun);
  Leave(r);
  r.run = ::new (memory) Run{kInUse};
  r.next = static_cast<char*>(memory) + kRunHeader;
  r.end = static_cast<char*>(memory) + kRun;
  r.cut = 0;
}

char* Cut(std::size_t size) {
  ThreadRun& r = threadRun;
  if (static_cast<std::size_t>(r.end - r.next) < size) NewRun(r);
  char* p = r.next;
  r.next += size;
  ++r.cut;
  return p;
}

#endif

}  // namespace

void internal::PedirPaginasGrandes(void* memoria, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kPagina = 2u << 20;
  const std::uintptr_t inicio = (reinterpret_cast<std::uintptr_t>(memoria) + kPagina - 1) & ~(kPagina - 1);
  const std::uintptr_t fim = (reinterpret_cast<std::uintptr_t>(memoria) + bytes) & ~(kPagina - 1);
  if (fim > inicio) madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_HUGEPAGE);
#else
  static_cast<void>(memoria);
  static_cast<void>(bytes);
#endif
}

#ifdef TQ_TEXT_SLICES_ALONE

void internal::RetainTextSlice(const char* slice) noexcept {
  RunOf(slice)->refs.fetch_add(1, std::memory_order_relaxed);
}

void internal::ReleaseTextSlice(const char* slice) noexcept { Drop(RunOf(slice), 1); }

internal::ReleaseBatch::ReleaseBatch() noexcept = default;
internal::ReleaseBatch::~ReleaseBatch() = default;

#else

void internal::RetainTextSlice(const char* slice) noexcept {
  Run* run = RunOf(slice);
  if (run == threadRun.run) {
    ++threadRun.cut;
  } else {
    run->refs.fetch_add(1, std::memory_order_relaxed);
  }
}

void internal::ReleaseTextSlice(const char* slice) noexcept {
  Run* run = RunOf(slice);
  if (run == threadRun.run) {
    --threadRun.cut;
  } else if (pending.depth > 0) {
    if (run != pending.run) {
      FlushPending();
      pending.run = run;
    }
    ++pending.refs;
  } else {
    Drop(run, 1);
  }
}

internal::ReleaseBatch::ReleaseBatch() noexcept { ++pending.depth; }

internal::ReleaseBatch::~ReleaseBatch() {
  if (--pending.depth == 0) FlushPending();
}

#endif

char* internal::NewTextSlice(std::size_t size) { return Cut(size); }

void CompactText::InitLong(const char* text, std::size_t n) {
  if (n <= kLongestSlice) {
    char* slice = internal::NewTextSlice(n);
    if (n <= 16) {  // 8 to 16 bytes: two words that may overlap
      std::uint64_t a, b;
      std::memcpy(&a, text, 8);
      std::memcpy(&b, text + n - 8, 8);
      std::memcpy(slice, &a, 8);
      std::memcpy(slice + n - 8, &b, 8);
    } else if (n <= 32) {
      char a[16], b[16];
      std::memcpy(a, text, 16);
      std::memcpy(b, text + n - 16, 16);
      std::memcpy(slice, a, 16);
      std::memcpy(slice + n - 16, b, 16);
    } else {
      std::memcpy(slice, text, n);
    }
    word_ = Pack(slice, n, kSlice);
  } else {
    auto own = std::make_unique<std::string>(text, n);
    if (!Fits(own.get(), 0)) throw std::bad_alloc();
    word_ = Pack(own.release(), 0, kString);
  }
}

std::string& CompactText::String() {
  if (!IsString()) {
    auto own = std::make_unique<std::string>(view());
    if (!Fits(own.get(), 0)) throw std::bad_alloc();
    if (!Inline()) Release();
    word_ = Pack(own.release(), 0, kString);
  }
  return *reinterpret_cast<std::string*>(Pointer(word_));
}

}  // namespace tq::slips
