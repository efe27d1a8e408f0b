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
// into it (and of the thread still cutting from it). Every change of the
// count is atomic: a text may be copied or given back on any thread.
struct Run {
  std::atomic<std::int64_t> refs;
};
constexpr std::size_t kRunHeader = (sizeof(Run) + 7) & ~std::size_t{7};

void Drop(Run* run) noexcept {
  if (run->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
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
// slice finds its run. Each thread cuts from a run of its own (only that
// thread moves its `next`); the run counts one more while it does.
constexpr std::size_t kRun = 2u << 20;

Run* RunOf(const char* slice) {
  return reinterpret_cast<Run*>(reinterpret_cast<std::uintptr_t>(slice) & ~std::uintptr_t{kRun - 1});
}

// The run a thread cuts from (plain data, so that reaching it costs no
// check of its construction).
struct ThreadRun {
  Run* run;
  char* next;
  char* end;
};
constinit thread_local ThreadRun threadRun{};

void Leave(ThreadRun& r) noexcept {
  if (r.run) Drop(r.run);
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
  r.run = ::new (memory) Run{1};
  r.next = static_cast<char*>(memory) + kRunHeader;
  r.end = static_cast<char*>(memory) + kRun;
}

char* Cut(std::size_t size) {
  ThreadRun& r = threadRun;
  if (static_cast<std::size_t>(r.end - r.next) < size) NewRun(r);
  char* p = r.next;
  r.next += size;
  r.run->refs.fetch_add(1, std::memory_order_relaxed);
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

void internal::RetainTextSlice(const char* slice) noexcept {
  RunOf(slice)->refs.fetch_add(1, std::memory_order_relaxed);
}

void internal::ReleaseTextSlice(const char* slice) noexcept { Drop(RunOf(slice)); }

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

}  // namespace tq::slips
