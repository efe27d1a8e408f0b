/*
 * Builds the fixed-width text records of CNAB400 and CNAB240 remittance files from billing titles.
 * Record appends fields strictly left to right, checking each field's start position and width,
 * and Take hands back the line only when it has reached its declared length. The 400 and 240
 * helpers on Record fill fixed position ranges, so they must be called in ascending position
 * order. Free functions format values for those fields: padded text, amounts in cents, day-first
 * dates from a serial day count, and code tables for inscription, issuance and occurrence.
 * Identificadores checks that a title's identifiers fit their fields and otherwise throws
 * ExchangeError naming the field and the title.
 */
#include "slips/exchange/remittance.h"

#include <algorithm>
#include <stdexcept>

#include "slips/check_digits.h"

namespace tq::slips::exchange::rec {

namespace {

// Civil date of a serial day count since 30/12/1899 (the count the files of
// the original system used; 0 is 30/12/1899).
Ymd CivilFromSerial(std::int32_t serial) {
  // Days since 1970-01-01: 30/12/1899 is day -25569.
  std::int64_t z = static_cast<std::int64_t>(serial) - 25569 + 719468;
  // Each era is a 400-year cycle of 146097 days, and z counts days from 1 March of year 0, so a
  // leap day falls at the end of its counted year. Subtracting 146096 floors the division for
  // negative z. Trace: serial 25569 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10,
  // which yields day 1, month 1 and year 1970.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // yoe is the year within the era, 0 to 399, once the leap days counted so far are taken out; doy
  // is the day within a year that starts in March.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp numbers months from March as 0, and 153 days span each five-month group. Values 10 and 11
  // are January and February, which belong to the next civil year, hence the +1 on y.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return Ymd{y, m, d};
}

// Writes only the last two decimal digits, so 2024 gives "24"; Date6 relies on this for the year.
std::string TwoDigits(int v) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + (v / 10) % 10);
  s[1] = static_cast<char>('0' + v % 10);
  return s;
}

// Keeps the four lowest decimal digits; any higher digits are dropped.
std::string FourDigits(int v) {
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return s;
}

// Rejects negative amounts and amounts that need more digits than the field, then pads with zeros
// on the left: 1234 cents in 13 digits gives "0000000001234".
std::string AmountOfCents(std::int64_t cents, int digits, const TqbTitulo& titulo) {
  std::string text = std::to_string(cents);
  if (cents < 0 || static_cast<int>(text.size()) > digits) {
    throw ExchangeError(Format("Valor inválido para o arquivo remessa: %s - Nosso número: %s / Seu número: %s",
                               std::to_string(cents), titulo.NossoNumero, titulo.SeuNumero));
  }
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

}  // namespace

// The four helpers differ only in FormatarTexto's side flag and fill. L and L0 pass true and R0
// and RB pass false; L and RB fill with blanks, R0 and L0 with zeros.
std::string L(std::string_view text, int width) { return FormatarTexto(text, width, true, ' '); }
std::string R0(std::string_view text, int width) { return FormatarTexto(text, width, false, '0'); }
std::string L0(std::string_view text, int width) { return FormatarTexto(text, width, true, '0'); }
std::string RB(std::string_view text, int width) { return FormatarTexto(text, width, false, ' '); }
std::string Blanks(int width) { return std::string(static_cast<std::size_t>(width), ' '); }
std::string Zeros(int width) { return std::string(static_cast<std::size_t>(width), '0'); }

std::string Num(std::int64_t value, int width) { return R0(std::to_string(value), width); }

namespace {

// The text FormatarTexto fits into a field: cleaned, before the cut (blanks
// it made at the end left out).
std::string Limpo(std::string_view valor) {
  // Fitting to the input's own length leaves nothing to cut, so only the cleaning shows.
  std::string limpo = L(valor, static_cast<int>(valor.size()));
  while (!limpo.empty() && limpo.back() == ' ') limpo.pop_back();
  return limpo;
}

}  // namespace

// Each of these passes the raw value as the text shown in an error.
std::string Identificadores::R0(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, false, '0', campo, valor);
}

std::string Identificadores::RB(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, false, ' ', campo, valor);
}

std::string Identificadores::L(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, true, ' ', campo, valor);
}

std::string Identificadores::L0(std::string_view valor, int width, std::string_view campo) const {
  return Campo(valor, width, true, '0', campo, valor);
}

// Only checks and returns nothing. It throws through NaoCabe when the cleaned text is longer than
// width, with no allowance for leading zeros.
void Identificadores::Cabe(std::string_view valor, int width, std::string_view campo) const {
  if (Limpo(valor).size() > static_cast<std::size_t>(width)) NaoCabe(campo, valor, width);
}

std::string Identificadores::NossoNumero(int width, bool comDigito) const {
  // The check digit comes from the bank module, which refuses a number the
  // bar code could not carry.
  const std::string digito = titulo_.GetDigitoNossoNumero();
  // GetDigitoNossoNumero runs before this branch, so its refusal applies whether or not the digit
  // is written.
  if (!comDigito) return Campo(titulo_.NossoNumero, width, false, '0', kNossoNumero, titulo_.NossoNumero);
  const std::string& nn = titulo_.NossoNumero;
  // Fitting nn to its own length leaves no room for a cut. The digit goes at the end, and an error
  // shows the number as nn-digit.
  const std::string numero = rec::R0(nn, static_cast<int>(nn.size())) + digito;
  return Campo(numero, width, false, '0', "Nosso número com dígito", nn + "-" + digito);
}

std::string Identificadores::Campo(std::string_view valor, int width, bool esquerda, char fill,
                                   std::string_view campo, std::string_view mostrado) const {
  const std::string limpo = Limpo(valor);
  const std::size_t w = static_cast<std::size_t>(width);
  // Overlong left-aligned text always fails. Right-aligned text may be longer than width only if
  // every character before its last width ones is '0'. In width 4, "000123" passes because its
  // first nonzero is at index 3, which is not below 2, while "10123" fails. All-zero text passes
  // because find_first_not_of then returns npos.
  if (limpo.size() > w && (esquerda || limpo.find_first_not_of('0') < limpo.size() - w)) {
    NaoCabe(campo, mostrado, width);
  }
  return FormatarTexto(valor, width, esquerda, fill);
}

// Always throws ExchangeError. The message names the field, the value as shown, the width, and the
// title's nosso número and seu número.
void Identificadores::NaoCabe(std::string_view campo, std::string_view mostrado, int width) const {
  throw ExchangeError(std::string(campo) + " \"" + std::string(mostrado) + "\" não cabe em " + std::to_string(width) +
                      " posições do arquivo remessa - Nosso número: " + titulo_.NossoNumero +
                      " / Seu número: " + titulo_.SeuNumero);
}

std::string Amount(Currency value, int digits, const TqbTitulo& titulo) {
  return AmountOfCents(value.Cents(), digits, titulo);
}

std::string AmountHalfEven(Currency value, int digits, const TqbTitulo& titulo) {
  // Units are ten-thousandths: 100 units a cent.
  const std::int64_t units = value.Units();
  // q and r are the floor quotient and remainder: for negative units, r is moved into 0..99 and q
  // lowered by one.
  std::int64_t q = units / 100;
  std::int64_t r = units % 100;
  if (r < 0) {
    r += 100;
    q -= 1;
  }
  // Rounds half to even. 12350 units give q 123 and r 50 with q odd, so 124 cents; 12250 stays at
  // 122; 12351 rounds up to 124.
  if (r > 50 || (r == 50 && (q % 2 != 0))) q += 1;
  return AmountOfCents(q, digits, titulo);
}

// Same checks and zero padding as AmountOfCents, but the error names only the total.
std::string Total(Currency value, int digits) {
  const std::string text = std::to_string(value.Cents());
  if (value.Cents() < 0 || static_cast<int>(text.size()) > digits) {
    throw ExchangeError("Valor total inválido para o arquivo remessa: " + text);
  }
  return std::string(static_cast<std::size_t>(digits) - text.size(), '0') + text;
}

// Day, month and year in that order, DDMMYY, with the year cut to its last two digits.
std::string Date6(TDateTime date) {
  const Ymd d = CivilFromSerial(date.Serial());
  return TwoDigits(d.day) + TwoDigits(d.month) + TwoDigits(d.year % 100);
}

std::string Date8(TDateTime date) {
  const Ymd d = CivilFromSerial(date.Serial());
  return TwoDigits(d.day) + TwoDigits(d.month) + FourDigits(d.year);
}

// whenEmpty is returned as given; its width is not checked here.
std::string Date6Or(TDateTime date, std::string_view whenEmpty) {
  return date.IsEmpty() ? std::string(whenEmpty) : Date6(date);
}

std::string Inscricao400(TTipoInscricao tipo) {
  switch (tipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    // Any other inscription type maps to "03".
    default: return "03";
  }
}

// Parts are joined by single spaces even when empty, so a missing number or complement still
// leaves its separator.
std::string Endereco3(const TqbEndereco& e) { return e.Rua + " " + e.Numero + " " + e.Complemento; }

std::string InstrucoesTexto(const TqbTitulo& titulo) {
  std::string text;
  // Every line, the last included, ends with CR LF; a title with no instructions gives an empty
  // string.
  for (const std::string& line : titulo.Instrucoes) {
    text += line;
    text += "\r\n";
  }
  return text;
}

const TqbTitulo& PrimeiroTitulo(const TqbCobranca& cobranca) {
  // Throws instead of indexing an empty list.
  if (cobranca.Titulos().Count() == 0) throw ExchangeError("Não há títulos para gerar remessa");
  return cobranca.Titulos().GetTitulo(0);
}

void CheckBanco400(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome) {
  // Both codes are fitted to three characters with '0' fill before comparing, so both sides are
  // compared in the same form.
  if (R0(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != R0(codigo, 3)) {
    throw ExchangeError(Format("Titulo não pertence ao banco %s - %s", codigo, nome));
  }
}

// Same test as CheckBanco400; only the message differs, and it names the title's nosso número.
void CheckBanco240(const TqbTitulo& titulo, std::string_view codigo, std::string_view nome) {
  if (R0(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != R0(codigo, 3)) {
    throw ExchangeError(
        Format("O título (Nosso Número: %s) não pertence ao banco %s (%s)", titulo.NossoNumero, codigo, nome));
  }
}

void CheckSomenteCNAB400(const TqbCobranca& cobranca, std::string_view codigo, std::string_view nome) {
  if (cobranca.LayoutArquivo != laCNAB400) {
    throw ExchangeError(Format("CNAB400 é o único layout de cobrança disponível para o banco %s - %s", codigo, nome));
  }
}

// 1 + 393 + 6 = 400 characters. The count written is quantidade plus 2, so 5 writes 7.
std::string Trailer400(int quantidade) { return "9" + Blanks(393) + Num(quantidade + 2, 6); }

namespace {

std::string InscricaoSacado240(TTipoInscricao t) {
  // Unlike InscricaoCedente240, types other than the two listed map to "9", not "3".
  return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "9";
}

}  // namespace

std::string SegmentoQ240(std::string_view codigo, const TqbTitulo& t, int index, std::string_view ocorrencia) {
  const auto& s = t.Sacado;
  const auto& e = s.Endereco;
  Record r(240, t);
  // The sequence number 2 * index + 2 puts the Q segment of title 0 at 2 and of title 1 at 4,
  // always an even number. The fields run from 1 to 170 + 71 - 1 = 240.
  r.F(1, 3, codigo)
      .F(4, 4, "0001")
      .F(8, 1, "3")
      .Num(9, 5, 2 * index + 2)
      .F(14, 1, "Q")
      .F(15, 1, " ")
      .F(16, 2, ocorrencia)
      .F(18, 1, InscricaoSacado240(s.TipoInscricao))
      .R0(19, 15, s.NumeroCPFCGC, kCpfSacado)
      .L(34, 40, s.Nome)
      .L(74, 40, Endereco3(e))
      .L(114, 15, e.Bairro)
      .L0(129, 8, e.CEP(), kCep)
      .L(137, 15, e.Cidade)
      .RB(152, 2, e.Estado())
      .F(154, 1, "0")
      .Zeros(155, 15)
      .Blanks(170, 71);
  return r.Take();
}

// registros fills positions 18 to 23, and the fields end at 93 + 148 - 1 = 240.
std::string TrailerLote240(std::string_view codigo, std::size_t registros) {
  Record r(240);
  r.F(1, 3, codigo)
      .F(4, 4, "0001")
      .F(8, 1, "5")
      .F(9, 9, Blanks(9))
      .F(18, 6, Num(static_cast<std::int64_t>(registros), 6))
      .F(24, 23, Zeros(23))
      .F(47, 23, Blanks(23))
      .F(70, 23, Zeros(23))
      .F(93, 148, Blanks(148));
  return r.Take();
}

// The lot count is fixed at 000001, and the record count written is registros plus 1.
std::string TrailerArquivo240(std::string_view codigo, std::size_t registros) {
  Record r(240);
  r.F(1, 3, codigo)
      .F(4, 4, "9999")
      .F(8, 1, "9")
      .F(9, 9, Blanks(9))
      .F(18, 6, "000001")
      .F(24, 6, Num(static_cast<std::int64_t>(registros) + 1, 6))
      .F(30, 211, Blanks(211));
  return r.Take();
}

// Reserving the full length avoids reallocation while fields are appended.
Record::Record(int length, const TqbTitulo* titulo) : length_(length), titulo_(titulo) {
  text_.reserve(static_cast<std::size_t>(length));
}

const TqbTitulo& Record::Titulo() const {
  // Header and trailer records are built without a title, and any title helper called on them
  // throws logic_error.
  if (titulo_ == nullptr) throw std::logic_error("campo de título num registro sem título");
  return *titulo_;
}

Record& Record::F(int position, int width, std::string_view text) {
  // Every field must start right after the text so far and match its declared width exactly. After
  // 3 characters, the next field must start at 4, and a 2-character text given for width 3 throws
  // logic_error.
  if (position != static_cast<int>(text_.size()) + 1 || static_cast<int>(text.size()) != width) {
    throw std::logic_error("campo fora de posição no registro: posição " + std::to_string(position) +
                           ", largura " + std::to_string(width) + ", texto de " + std::to_string(text.size()) +
                           " caracteres após " + std::to_string(text_.size()));
  }
  text_.append(text);
  return *this;
}

// Starts at position 1, so it must be the first call on a record.
Record& Record::Remessa400() { return F(1, 11, "01REMESSA01").L(12, 15, "COBRANCA"); }

Record& Record::Empresa400(std::string_view banco, TDateTime data) {
  const TqbCedente& cedente = Titulo().Cedente;
  // Runs from 47 to 100, so positions 27 to 46 must be filled before it.
  return L(47, 30, cedente.Nome).R0(77, 3, cedente.ContaBancaria.Banco.Codigo()).L(80, 15, banco).Date6(95, data);
}

Record& Record::Titulo400(std::string_view ocorrencia, std::string_view especie) {
  const TqbTitulo& t = Titulo();
  // Fills 109 to 156, so the record must already hold 108 characters.
  return F(109, 2, ocorrencia)
      .L(111, 10, t.NumeroDocumento, kNumeroDocumento)
      .Date6(121, t.DataVencimento)
      .Amount(127, 13, t.ValorDocumento)
      .R0(140, 3, t.Cedente.ContaBancaria.Banco.Codigo())
      .F(143, 5, "00000")
      .F(148, 2, especie)
      .F(150, 1, t.AceiteDocumento == adSim ? "A" : "N")
      .Date6(151, t.DataDocumento);
}

Record& Record::Encargos400(std::string_view semDesconto) {
  const TqbTitulo& t = Titulo();
  // Fills 161 to 218, which leaves 157 to 160 for the caller and lets InscricaoSacado400 follow at
  // 219.
  return Amount(161, 13, t.ValorMoraJuros)
      .Date6Or(174, t.DataDesconto, semDesconto)
      .Amount(180, 13, t.ValorDesconto)
      .Amount(193, 13, t.ValorIOF)
      .Amount(206, 13, t.ValorAbatimento);
}

// Chains positions 219 to 351: inscription, name, address and district, then Praca400.
Record& Record::Sacado400() { return InscricaoSacado400().L(235, 40, Titulo().Sacado.Nome).EnderecoSacado400(); }

Record& Record::InscricaoSacado400() {
  const TqbPessoa& s = Titulo().Sacado;
  return F(219, 2, Inscricao400(s.TipoInscricao)).R0(221, 14, s.NumeroCPFCGC, kCpfSacado);
}

Record& Record::EnderecoSacado400() {
  const TqbEndereco& e = Titulo().Sacado.Endereco;
  return L(275, 40, Endereco3(e)).L(315, 12, e.Bairro).Praca400();
}

Record& Record::Encargos240(std::string_view semJuros, std::string_view dataSemDesconto) {
  const TqbTitulo& t = Titulo();
  // Interest and discount count as present only when strictly above zero.
  const bool juros = t.ValorMoraJuros > Currency();
  const bool desconto = t.ValorDesconto > Currency();
  // Whole days after the due date; -1 for a date not after it.
  const auto depois = [&t](TDateTime data) -> std::int64_t {
    // Difference of serial days: a due date of 45000 and a protest on 45010 give 10, and a date on
    // or before the due date gives -1.
    return data > t.DataVencimento ? static_cast<std::int64_t>(data.Serial()) - t.DataVencimento.Serial() : -1;
  };
  const std::int64_t diasProtesto = depois(t.DataProtesto);
  const std::int64_t diasBaixa = depois(t.DataBaixa);
  // With no interest, semJuros fills position 118, and the date and amount that follow are written
  // as zeros.
  F(109, 1, t.AceiteDocumento == adSim ? "A" : "N").Date8(110, t.DataDocumento).F(118, 1, juros ? "1" : semJuros);
  if (juros && !t.DataMoraJuros.IsEmpty()) {
    Date8(119, t.DataMoraJuros);
  } else {
    Zeros(119, 8);
  }
  Amount(127, 15, juros ? t.ValorMoraJuros : Currency()).F(142, 1, desconto ? "1" : "0");
  if (desconto && !t.DataDesconto.IsEmpty()) {
    Date8(143, t.DataDesconto);
  } else {
    // dataSemDesconto must be exactly 8 characters, or F throws.
    F(143, 8, dataSemDesconto);
  }
  // Protest gets code 1 with its day count, otherwise 3 with 00. Write-off gets code 1 with its
  // days, otherwise 2 with 000. The fields end at 240.
  return Amount(151, 15, desconto ? t.ValorDesconto : Currency())
      .Amount(166, 15, t.ValorIOF)
      .Amount(181, 15, t.ValorAbatimento)
      .L(196, 25, t.SeuNumero)
      .F(221, 1, diasProtesto >= 0 ? "1" : "3")
      .Num(222, 2, std::max<std::int64_t>(diasProtesto, 0))
      .F(224, 1, diasBaixa >= 0 ? "1" : "2")
      .Num(225, 3, std::max<std::int64_t>(diasBaixa, 0))
      .F(228, 2, "09")
      .Blanks(230, 11);
}

Record& Record::Praca400() {
  const TqbEndereco& e = Titulo().Sacado.Endereco;
  // Ends at 351, where Sacado400 stops.
  return L0(327, 8, e.CEP(), kCep).L(335, 15, e.Cidade).RB(350, 2, e.Estado());
}

std::string Record::Take() {
  // A record short of its length throws. The text is moved out, so the record should not be used
  // after Take.
  if (static_cast<int>(text_.size()) != length_) {
    throw std::logic_error("registro de " + std::to_string(text_.size()) + " caracteres; esperado " +
                           std::to_string(length_));
  }
  return std::move(text_);
}

std::string InscricaoCedente240(TTipoInscricao t) {
  // Types other than the two listed map to "3".
  return t == tiPessoaFisica ? "1" : t == tiPessoaJuridica ? "2" : "3";
}

std::string Emissao240(TEmissaoBoleto e) {
  switch (e) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    // Any other issuance option maps to "52".
    default: return "52";
  }
}

std::string Ocorrencia240(const TqbTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    // These two occurrences share code 31, and any occurrence not listed throws ExchangeError with
    // the title's numbers.
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    default:
      throw ExchangeError(Format("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s", t.NossoNumero,
                                 t.SeuNumero));
  }
}

}  // namespace tq::slips::exchange::rec
