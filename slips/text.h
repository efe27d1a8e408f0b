// The texts of a slip in one machine word each. Plain C++, no Qt.
#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace tq::slips {

static_assert(std::endian::native == std::endian::little, "a short text lies in its word's low bytes, in order");

namespace internal {

// Long texts are slices of runs of memory, each thread cutting from a run of
// its own; a run counts (atomically) the texts that point into it and goes
// when the last one does.
char* NewTextSlice(std::size_t size);
void RetainTextSlice(const char* slice) noexcept;
void ReleaseTextSlice(const char* slice) noexcept;

// Asks the system to back the whole 2 MB pages within a block of memory with
// large pages, which it then fills with far fewer faults.
void PedirPaginasGrandes(void* memoria, std::size_t bytes) noexcept;

// Up to eight bytes as the low bytes of a word, zeros above; two loads,
// whatever the count.
inline std::uint64_t BytesOfWord(const char* p, std::size_t n) noexcept {
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | (std::uint64_t{b} << (8 * (n - 4)));
  }
  if (n >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, p, 2);
    std::memcpy(&b, p + n - 2, 2);
    return a | (std::uint64_t{b} << (8 * (n - 2)));
  }
  return n == 1 ? static_cast<unsigned char>(p[0]) : 0;
}

}  // namespace internal

// A text held in one word: up to seven bytes in the word itself; a longer
// text in a slice of memory that its copies share (a copy costs no
// allocation, copies and releases may happen on any thread); a constant text
// of the program (CompactText::Fixed) only pointed to; a text of more than
// 4 KB a std::string of its own. Reads as a std::string_view or a
// std::string and assigns like a std::string.
class CompactText {
public:
  static constexpr std::size_t npos = std::string_view::npos;

  constexpr CompactText() noexcept = default;
  explicit CompactText(std::string_view text) { Init(text.data(), text.size()); }
  explicit CompactText(const char* text) : CompactText(std::string_view(text)) {}
  explicit CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
  CompactText(const CompactText& other) : word_(other.word_) {
    if (!Inline()) CopyPointed();
  }
  CompactText(CompactText&& other) noexcept : word_(other.word_) { other.word_ = 0; }
  ~CompactText() {
    if (!Inline()) Release();
  }

  // A text that lives as long as the program (a literal), pointed to and
  // never copied.
  static CompactText Fixed(std::string_view constant) {
    CompactText t;
    if (constant.size() <= kMaxInline || !Fits(constant.data(), constant.size())) {
      t.Init(constant.data(), constant.size());
    } else {
      t.word_ = Pack(constant.data(), constant.size(), kFixed);
    }
    return t;
  }

  CompactText& operator=(const CompactText& other) {
    CompactText copy(other);
    Swap(copy);
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    CompactText moved(std::move(other));
    Swap(moved);
    return *this;
  }
  CompactText& operator=(std::string_view text) {
    Assign(text.data(), text.size());
    return *this;
  }
  CompactText& operator=(const char* text) { return *this = std::string_view(text); }
  CompactText& operator=(const std::string& text) { return *this = std::string_view(text); }

  // Reading.
  std::string_view view() const noexcept {
    const std::uint64_t w = word_;
    if (w & kInlineBit) return {reinterpret_cast<const char*>(&word_), static_cast<std::size_t>((w >> 56) & 7)};
    if ((w & kKindMask) == kString) return *reinterpret_cast<const std::string*>(Pointer(w));
    return {reinterpret_cast<const char*>(Pointer(w)), static_cast<std::size_t>((w >> kSizeShift) & kMaxSlice)};
  }
  operator std::string_view() const noexcept { return view(); }
  operator std::string() const { return std::string(view()); }

  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept { return view().size(); }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return word_ == 0 || view().empty(); }
  const char* begin() const noexcept { return view().data(); }
  const char* end() const noexcept {
    const std::string_view v = view();
    return v.data() + v.size();
  }
  char operator[](std::size_t i) const noexcept { return view()[i]; }
  char front() const noexcept { return view().front(); }
  char back() const noexcept { return view().back(); }
  std::string substr(std::size_t pos = 0, std::size_t n = npos) const { return std::string(view().substr(pos, n)); }
  std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept { return view().find(s, pos); }
  std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
  std::size_t find_first_of(std::string_view s, std::size_t pos = 0) const noexcept {
    return view().find_first_of(s, pos);
  }
  std::size_t find_first_not_of(std::string_view s, std::size_t pos = 0) const noexcept {
    return view().find_first_not_of(s, pos);
  }
  std::size_t find_first_not_of(char c, std::size_t pos = 0) const noexcept {
    return view().find_first_not_of(c, pos);
  }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
  int compare(std::string_view s) const noexcept { return view().compare(s); }

  // Changing.
  void clear() noexcept {
    CompactText none;
    Swap(none);
  }
  CompactText& assign(std::string_view text) { return *this = text; }
  CompactText& append(std::string_view text) { return *this = Join(view(), text); }
  CompactText& operator+=(std::string_view text) { return append(text); }
  CompactText& operator+=(char c) { return append(std::string_view(&c, 1)); }
  void push_back(char c) { append(std::string_view(&c, 1)); }

  void Swap(CompactText& other) noexcept { std::swap(word_, other.word_); }

  friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
    return a.word_ == b.word_ || a.view() == b.view();
  }
  friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const CompactText& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }

  friend std::string operator+(const CompactText& a, const CompactText& b) { return Join(a.view(), b.view()); }
  friend std::string operator+(const CompactText& a, std::string_view b) { return Join(a.view(), b); }
  friend std::string operator+(std::string_view a, const CompactText& b) { return Join(a, b.view()); }
  friend std::string operator+(const CompactText& a, char b) { return Join(a.view(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const CompactText& b) { return Join(std::string_view(&a, 1), b.view()); }

  template <typename Stream>
    requires std::is_base_of_v<std::ostream, Stream>
  friend Stream& operator<<(Stream& os, const CompactText& t) {
    os << t.view();
    return os;
  }

private:
  // The word. With its top bit set it holds the text itself: the length in
  // the top byte's low bits, the bytes from the lowest one up. Otherwise it
  // is 0 (the empty text) or a pointer in the low 47 bits, the length in
  // the next 14 and what the pointer is in the two below the top one: a
  // slice of a run, a constant, or a std::string of this text's own.
  static constexpr std::uint64_t kInlineBit = std::uint64_t{1} << 63;
  static constexpr std::size_t kMaxInline = 7;
  static constexpr int kSizeShift = 47;
  static constexpr std::uint64_t kPointerMask = (std::uint64_t{1} << kSizeShift) - 1;
  static constexpr std::size_t kMaxSlice = (std::size_t{1} << 14) - 1;
  static constexpr std::uint64_t kKindMask = std::uint64_t{3} << 61;
  static constexpr std::uint64_t kSlice = std::uint64_t{0} << 61;
  static constexpr std::uint64_t kFixed = std::uint64_t{1} << 61;
  static constexpr std::uint64_t kString = std::uint64_t{2} << 61;

  static std::uintptr_t Pointer(std::uint64_t w) noexcept { return static_cast<std::uintptr_t>(w & kPointerMask); }
  static bool Fits(const void* p, std::size_t n) noexcept {
    return n <= kMaxSlice && (reinterpret_cast<std::uintptr_t>(p) & ~kPointerMask) == 0;
  }
  static std::uint64_t Pack(const void* p, std::size_t n, std::uint64_t kind) noexcept {
    return reinterpret_cast<std::uintptr_t>(p) | (std::uint64_t{n} << kSizeShift) | kind;
  }

  // Inline also for the empty text: nothing to copy or give back.
  bool Inline() const noexcept { return word_ == 0 || (word_ & kInlineBit) != 0; }

  void Init(const char* text, std::size_t n) {
    if (n == 0) {
      word_ = 0;
    } else if (n <= kMaxInline) {
      word_ = internal::BytesOfWord(text, n) | (std::uint64_t{n} << 56) | kInlineBit;
    } else {
      InitLong(text, n);
    }
  }
  void InitLong(const char* text, std::size_t n);
  void Assign(const char* text, std::size_t n) {
    CompactText fresh;  // before the old text goes: `text` may be part of it
    fresh.Init(text, n);
    Swap(fresh);
  }
  // A copy of the word of a text that is not inline: one more text in its
  // slice, or a std::string of its own.
  void CopyPointed() {
    switch (word_ & kKindMask) {
      case kSlice: internal::RetainTextSlice(reinterpret_cast<const char*>(Pointer(word_))); break;
      case kFixed: break;
      default: {
        const std::string& other = *reinterpret_cast<const std::string*>(Pointer(word_));
        word_ = 0;
        InitLong(other.data(), other.size());
      }
    }
  }
  void Release() noexcept {
    switch (word_ & kKindMask) {
      case kSlice: internal::ReleaseTextSlice(reinterpret_cast<const char*>(Pointer(word_))); break;
      case kFixed: break;
      default: delete reinterpret_cast<std::string*>(Pointer(word_));
    }
  }
  static std::string Join(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
  }

  std::uint64_t word_ = 0;
};

static_assert(sizeof(CompactText) == 8);

}  // namespace tq::slips
