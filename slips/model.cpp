/*
 * Implements the slip model's value types and the slip list. Dates are whole days counted from
 * 1899-12-30, read only as dd/mm/aaaa and written through a small pattern language. Amounts are
 * signed integers with four decimal places, read and written with '.' as the thousands separator
 * and ',' as the decimal sign. Bad dates and amounts throw SlipError. A bank is kept as a
 * three-digit code plus the module found for it. TqbTituloList builds slips in place inside runs
 * of raw memory it owns and keeps pointers to them in items_, so a slip keeps its address until it
 * is deleted or the list is cleared.
 */
#include "slips/model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>


#include "slips/bank_module.h"
#include "slips/check_digits.h"
#include "slips/internal.h"
#include "platform/system/cp1252.h"

namespace tq::slips {

using internal::Fmt;

// ---------------------------------------------------------------------------
// TDateTime

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and the leap day
  // falls last in the year.
  y -= m <= 2;
  // Floors the division into 400-year eras, so negative years round down rather than toward zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1: March 1 gives 0, and January 1 gives (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts the count so that 1970-01-01 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same March-based year and 400-year eras.
constexpr Ymd CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // Adds back the year that was taken away for January and February.
  return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Serial 0 is 1899-12-30, so 1900-01-01 is serial 2.
constexpr std::int64_t kSerialEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must already be in 1..12, because it indexes the table directly.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Zero-filled to width: 7 with width 2 gives "07", and year 5 with width 4 gives "0005".
std::string Pad(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

}  // namespace

TDateTime TDateTime::FromYmd(int year, int month, int day) {
  // The month is checked before DaysInMonth is called, so the table index stays in range. For
  // example, 2023-02-29 is refused because February 2023 has 28 days.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    throw SlipError(Fmt("Data inválida: %s/%s/%s", {Pad(day, 2), Pad(month, 2), Pad(year, 4)}));
  return TDateTime(static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch));
}

// Trims spaces, then accepts exactly ten characters of the form dd/mm/aaaa; an empty or blank-mask
// text gives the empty date instead of throwing.
TDateTime TDateTime::Parse(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // An empty text, or the blank mask "  /  /    ", is no date.
  if (text.find_first_not_of(" /") == std::string_view::npos) return TDateTime();
  auto bad = [&] { return SlipError(Fmt("\"%s\" não é uma data válida (dd/mm/aaaa).", {text})); };
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') throw bad();
  // Reads len digits starting at pos and throws the same message on any character that is not a
  // digit.
  auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (text[i] < '0' || text[i] > '9') throw bad();
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const int d = num(0, 2), m = num(3, 2), y = num(6, 4);
  // Checked here as well, so a bad date such as 31/04/2024 or year 0000 throws with this
  // text-quoting message rather than FromYmd's.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) throw bad();
  return FromYmd(y, m, d);
}

Ymd TDateTime::ToYmd() const { return CivilFromDays(kSerialEpoch + days_); }

// January 1 gives 1; 2024-03-01 gives 61, because 2024 is a leap year.
int TDateTime::DayOfYear() const {
  const Ymd ymd = ToYmd();
  return static_cast<int>(days_ - FromYmd(ymd.year, 1, 1).days_) + 1;
}

// An empty date gives "". "yyyy" is tested before "yy", so four y's are one token. Any other
// character is copied as is: "dd/mm/yy" on 2024-03-05 gives "05/03/24".
std::string TDateTime::Format(std::string_view pattern) const {
  if (IsEmpty()) return {};
  const Ymd ymd = ToYmd();
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    const std::string_view rest = pattern.substr(i);
    if (rest.starts_with("dd")) {
      out += Pad(ymd.day, 2);
      i += 2;
    } else if (rest.starts_with("mm")) {
      out += Pad(ymd.month, 2);
      i += 2;
    } else if (rest.starts_with("yyyy")) {
      out += Pad(ymd.year, 4);
      i += 4;
    } else if (rest.starts_with("yy")) {
      out += Pad(ymd.year % 100, 2);
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Currency

Currency Currency::Parse(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Accepts an optional sign, digits grouped by '.', and up to four decimals after ','. For
  // example, "-1.234,5" gives whole 1234 and a fraction scaled to 5000.
  auto bad = [&] { return SlipError(Fmt("\"%s\" não é um valor válido.", {text})); };
  bool negative = false;
  std::string_view t = text;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // A sign with nothing after it is refused.
  if (t.empty()) throw bad();
  std::int64_t whole = 0, frac = 0;
  int fracDigits = 0;
  int groupDigits = 0;     // digits since the start or the last thousands separator
  bool grouped = false;    // a thousands separator was seen
  bool inFrac = false, anyDigit = false;
  // A thousands separator closes a group of 1 to 3 digits (3 after another
  // separator), and the group after the last one has exactly 3 digits: a
  // full stop typed as the decimal sign ("12.50") is refused, not read as
  // a thousands separator.
  auto groupOk = [&] { return grouped ? groupDigits == 3 : groupDigits >= 1 && groupDigits <= 3; };
  for (char c : t) {
    // A '.' after the comma does not match here; it reaches the digit test and is refused.
    if (c == '.' && !inFrac) {  // thousands separator
      if (!groupOk()) throw bad();
      grouped = true;
      groupDigits = 0;
      continue;
    }
    if (c == ',' && !inFrac) {
      // "1.23,4" is refused because the group before the comma must have three digits.
      if (grouped && groupDigits != 3) throw bad();
      inFrac = true;
      continue;
    }
    if (c < '0' || c > '9') throw bad();
    anyDigit = true;
    if (inFrac) {
      if (++fracDigits > 4) throw bad();
      frac = frac * 10 + (c - '0');
    } else {
      ++groupDigits;
      // At most 14 whole digits, so that the amount in ten-thousandths fits.
      if (whole > 9'999'999'999'999LL) throw bad();
      whole = whole * 10 + (c - '0');
    }
  }
  // "," alone is refused, "1.23" is refused, and "1.234" is read as 1234.
  if (!anyDigit || (grouped && !inFrac && groupDigits != 3)) throw bad();
  // Pads the fraction to four places: "0,5" gives 5000.
  for (int i = fracDigits; i < 4; ++i) frac *= 10;
  const std::int64_t units = whole * kScale + frac;
  return Currency(negative ? -units : units);
}

// Divides units_ by 100 and rounds halves away from zero: 12350 gives 124, -12350 gives -124, and
// 12349 gives 123.
std::int64_t Currency::Cents() const {
  const std::int64_t q = units_ / 100, r = units_ % 100;
  if (r >= 50) return q + 1;
  if (r <= -50) return q - 1;
  return q;
}

std::string Currency::Format() const {
  std::int64_t cents = Cents();
  const bool negative = cents < 0;
  if (negative) cents = -cents;
  std::string whole = std::to_string(cents / 100);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // Puts a dot before each digit whose count of remaining digits is a multiple of three, so
    // cents 123456789 gives "1.234.567,89".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + "," + Pad(static_cast<int>(cents % 100), 2);
}

// ---------------------------------------------------------------------------
// Model

void TqbEndereco::SetEstado(std::string_view value) { estado_ = tq::sys::Utf8Left(value, 2); }

// Drops '-', '.' and spaces, then keeps at most eight characters: "01.234-567" becomes "01234567".
void TqbEndereco::SetCEP(std::string_view value) {
  std::string kept;
  for (char c : value)
    if (c != '-' && c != '.' && c != ' ') kept += c;
  cep_ = tq::sys::Utf8Left(kept, 8);
}

// Copies the stored state and CEP as they stand, without running them through the setters again.
void TqbEndereco::CopiarDados(const TqbEndereco& s) {
  Rua = s.Rua;
  Numero = s.Numero;
  Complemento = s.Complemento;
  Bairro = s.Bairro;
  Cidade = s.Cidade;
  estado_ = s.estado_;
  cep_ = s.cep_;
  EMail = s.EMail;
}

// Right-aligns the code in three characters filled with '0'. A code that comes out as "000" clears
// the bank, its code and its module.
void TqbBanco::SetCodigo(std::string_view value) {
  char code[3];
  internal::FormatarTextoEm(value, 3, false, '0', code);
  if (std::string_view(code, 3) == "000") {
    codigo_ = {};
    temCodigo_ = false;
    modulo_ = nullptr;
    return;
  }
  std::memcpy(codigo_.data(), code, 3);
  temCodigo_ = true;
  // The module is found by the stored code formatted once more, as every
  // look-up by a bank code does.
  modulo_ = FindBankModule(CodigoView());
}

// Modulo11 check digit of the three-character code with base 9; gives "" when there is no code.
std::string TqbBanco::Digito() const {
  return temCodigo_ ? Modulo11(CodigoView(), 9, false) : std::string();
}

// Throws when no module was found, including when there is no code; the message shows the code
// zero-filled.
std::string TqbBanco::Nome() const {
  const BankModule* modulo = Modulo();
  if (!modulo) throw SlipError(Fmt("O banco %s não está disponível", {FormatarTexto(CodigoView(), 3, false, '0')}));
  return modulo->GetNomeBanco();
}

// Goes through SetCodigo, so the module is looked up again for the copied code.
void TqbBanco::CopiarDados(const TqbBanco& s) { SetCodigo(s.CodigoView()); }

void TqbContaBancaria::CopiarDados(const TqbContaBancaria& s) {
  Banco.CopiarDados(s.Banco);
  CodigoAgencia = s.CodigoAgencia;
  DigitoAgencia = s.DigitoAgencia;
  NumeroConta = s.NumeroConta;
  DigitoConta = s.DigitoConta;
  NomeCliente = s.NomeCliente;
}

void TqbPessoa::CopiarDados(const TqbPessoa& s) {
  TipoInscricao = s.TipoInscricao;
  NumeroCPFCGC = s.NumeroCPFCGC;
  Nome = s.Nome;
  Endereco.CopiarDados(s.Endereco);
  ContaBancaria.CopiarDados(s.ContaBancaria);
}

void TqbCedente::CopiarDados(const TqbCedente& s) {
  TqbPessoa::CopiarDados(s);
  CodigoCedente = s.CodigoCedente;
  DigitoCodigoCedente = s.DigitoCodigoCedente;
}

void TqbTitulo::CopiarDados(const TqbTitulo& s) {
  if (&s == this) return;
  OcorrenciaOriginal = s.OcorrenciaOriginal;
  DescricaoOcorrenciaOriginal = s.DescricaoOcorrenciaOriginal;
  TipoOcorrencia = s.TipoOcorrencia;
  MotivoRejeicaoComando = s.MotivoRejeicaoComando;
  DescricaoMotivoRejeicaoComando = s.DescricaoMotivoRejeicaoComando;
  Cedente.CopiarDados(s.Cedente);
  Sacado.CopiarDados(s.Sacado);
  LocalPagamento = s.LocalPagamento;
  SeuNumero = s.SeuNumero;
  NossoNumero = s.NossoNumero;
  NumeroDocumento = s.NumeroDocumento;
  Carteira = s.Carteira;
  AceiteDocumento = s.AceiteDocumento;
  EspecieDocumento = s.EspecieDocumento;
  DataProcessamento = s.DataProcessamento;
  DataDocumento = s.DataDocumento;
  DataVencimento = s.DataVencimento;
  DataOcorrencia = s.DataOcorrencia;
  DataCredito = s.DataCredito;
  DataAbatimento = s.DataAbatimento;
  DataDesconto = s.DataDesconto;
  DataMoraJuros = s.DataMoraJuros;
  DataProtesto = s.DataProtesto;
  DataBaixa = s.DataBaixa;
  ValorDocumento = s.ValorDocumento;
  ValorDespesaCobranca = s.ValorDespesaCobranca;
  ValorAbatimento = s.ValorAbatimento;
  ValorDesconto = s.ValorDesconto;
  ValorMoraJuros = s.ValorMoraJuros;
  ValorIOF = s.ValorIOF;
  ValorOutrasDespesas = s.ValorOutrasDespesas;
  ValorOutrosCreditos = s.ValorOutrosCreditos;
  Instrucoes = s.Instrucoes;
  EmissaoBoleto = s.EmissaoBoleto;
}

// ---------------------------------------------------------------------------
// TqbTituloList: the slips live in runs of memory of the list's own, taken
// for many slips at a time (all the slips of a file in one go when the list
// is reserved first); a slip never moves while it is in the list.

namespace {

// The most bytes of one run: the allocator keeps such a block for reuse
// instead of giving it back to the system at once.
constexpr std::size_t kMaiorLote = 24u << 20;
// Number of slips one run can hold; NovosLotes never makes a run larger than this.
constexpr std::size_t kMaiorCapacidade = kMaiorLote / sizeof(TqbTitulo);

}  // namespace

// Raw bytes for capacidade slips. The first usados places have been handed out in order. A run
// never takes a place back; deleted places go to livres_ instead.
struct TqbTituloList::Lote {
  std::unique_ptr<unsigned char[]> memoria;
  std::size_t capacidade = 0;
  std::size_t usados = 0;
};

TqbTituloList::TqbTituloList() = default;
// Leaves other empty and usable; its atual_ restarts at 0.
TqbTituloList::TqbTituloList(TqbTituloList&& other) noexcept
    : items_(std::move(other.items_)),
      lotes_(std::move(other.lotes_)),
      atual_(std::exchange(other.atual_, 0)),
      livres_(std::move(other.livres_)) {
  other.Clear();
}

// Destroys this list's own slips and frees its runs before taking over other's.
TqbTituloList& TqbTituloList::operator=(TqbTituloList&& other) noexcept {
  if (this != &other) {
    Clear();
    items_ = std::move(other.items_);
    lotes_ = std::move(other.lotes_);
    livres_ = std::move(other.livres_);
    atual_ = std::exchange(other.atual_, 0);
    other.Clear();
  }
  return *this;
}

TqbTituloList::~TqbTituloList() { Clear(); }

TqbTitulo& TqbTituloList::GetTitulo(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range(Fmt("Índice da lista fora dos limites (%s)", {std::to_string(index)}));
  return *items_[static_cast<size_t>(index)];
}

// Shares the range check of the non-const overload.
const TqbTitulo& TqbTituloList::GetTitulo(int index) const {
  return const_cast<TqbTituloList*>(this)->GetTitulo(index);
}

// Hands out a place in this order: a freed place, then the next unused place in the current run,
// then a place in new runs.
void* TqbTituloList::Lugar() {
  if (!livres_.empty()) {
    void* p = livres_.back();
    livres_.pop_back();
    return p;
  }
  while (atual_ < lotes_.size() && lotes_[atual_].usados == lotes_[atual_].capacidade) ++atual_;
  if (atual_ >= lotes_.size()) {
    atual_ = lotes_.size();
    // New room is at least 16 places, or half the current count: with 100 slips, 50 places are
    // added.
    NovosLotes(std::max<std::size_t>(16, items_.size() / 2));
  }
  Lote& lote = lotes_[atual_];
  return lote.memoria.get() + sizeof(TqbTitulo) * lote.usados++;
}

void TqbTituloList::NovosLotes(std::size_t capacidade) {
  // One entry per run, rounding up: a request of 1.5 times kMaiorCapacidade takes two runs.
  lotes_.reserve(lotes_.size() + (capacidade + kMaiorCapacidade - 1) / kMaiorCapacidade);
  while (capacidade > 0) {
    Lote lote;
    lote.capacidade = std::min(capacidade, kMaiorCapacidade);
    const std::size_t bytes = sizeof(TqbTitulo) * lote.capacidade;
    // Uninitialised bytes; no TqbTitulo exists in them until Inserir builds one there.
    lote.memoria.reset(static_cast<unsigned char*>(::operator new[](bytes)));
    internal::PedirPaginasGrandes(lote.memoria.get(), bytes);
    lotes_.push_back(std::move(lote));
    capacidade -= lotes_.back().capacidade;
  }
}

template <typename Make>
TqbTitulo& TqbTituloList::Inserir(Make&& make) {
  // Room for one more pointer, doubling the list's room when it is full (may
  // throw before anything is built).
  if (items_.size() == items_.capacity()) items_.reserve(std::max<std::size_t>(16, 2 * items_.size()));
  void* lugar = Lugar();
  TqbTitulo* t;
  try {
    t = make(lugar);
  } catch (...) {
    livres_.push_back(lugar);
    throw;
  }
  items_.push_back(t);
  return *t;
}

void TqbTituloList::AdicionarCopia(const TqbTitulo& titulo) {
  Inserir([&](void* lugar) {
    auto* copy = ::new (lugar) TqbTitulo;
    try {
      // A failed copy destroys the half-built slip before Inserir reclaims its place.
      copy->CopiarDados(titulo);
    } catch (...) {
      copy->~TqbTitulo();
      throw;
    }
    return copy;
  });
}

TqbTitulo& TqbTituloList::Adicionar() {
  return Inserir([](void* lugar) { return ::new (lugar) TqbTitulo; });
}

// Counts the free places and the unused ends of the runs from atual_ on, then adds runs only for
// the shortfall. For example, with 10 slips, a reserve of 100 and 20 places of room, runs for 70
// places are added.
void TqbTituloList::Reserve(int count) {
  if (count <= 0) return;
  const std::size_t wanted = static_cast<std::size_t>(count);
  if (wanted <= items_.size()) return;
  items_.reserve(wanted);
  std::size_t room = livres_.size();
  for (std::size_t i = atual_; i < lotes_.size(); ++i) room += lotes_[i].capacidade - lotes_[i].usados;
  const std::size_t missing = wanted - items_.size();
  if (room < missing) NovosLotes(missing - room);
}

// Later slips shift down one index but keep their addresses; the destroyed slip's place goes to
// livres_.
void TqbTituloList::Delete(int index) {
  TqbTitulo& t = GetTitulo(index);
  items_.erase(items_.begin() + index);
  t.~TqbTitulo();
  livres_.push_back(&t);
}

// Only the listed slips are destroyed, because places in livres_ hold no slip. Clearing lotes_
// then frees all the memory.
void TqbTituloList::Clear() {
  for (TqbTitulo* t : items_) t->~TqbTitulo();
  items_.clear();
  livres_.clear();
  lotes_.clear();
  atual_ = 0;
}

}  // namespace tq::slips
