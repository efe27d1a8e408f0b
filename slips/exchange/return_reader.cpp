#include "slips/exchange/return_reader.h"

#include <stdexcept>

namespace tq::slips::exchange::rec {

void leitura::AlvoInvalido() { throw std::logic_error("campo de retorno com alvo de outro tipo"); }

DoCabecalho400 LerCabecalho400(const Leitor400& leitor, TqbCobranca& cobranca, const TStringList& retorno,
                               std::string_view codigo, std::string_view nome) {
  // AbrirRetorno400 clears the slips and checks the first line; ConferirRetorno400 then checks
  // every line. After both, h is a reference to the header line inside retorno and stays valid
  // only while retorno does.
  const std::string& h = AbrirRetorno400(cobranca, retorno, codigo, nome, leitor.abertura, leitor.minimoLinhas);
  ConferirRetorno400(cobranca, retorno);
  DoCabecalho400 dados;
  // A start position of 0 means the bank's header carries no payee code, and Dar then leaves each
  // slip's code as it was.
  dados.comCodigo_ = leitor.codigoCedente.de != 0;
  if (dados.comCodigo_) dados.codigo_ = Text(h, leitor.codigoCedente.de, leitor.codigoCedente.ate);
  dados.nome_ = TextTrim(h, leitor.nomeCedente.de, leitor.nomeCedente.ate);
  dados.banco_ = BancoDoArquivo(Sub(h, 77, 79));
  const std::string_view data = Sub(h, 95, 100);
  try {
    cobranca.DataArquivo = leitor.zerosVazios && AllZeros(data) ? TDateTime() : ToDate6(data);
  } catch (const SlipConversionError& e) {
    RecusarRetorno(cobranca, 1, 95, e.what(), true);
  }
  // A start of 0 means the layout has no file number, and NumeroArquivo keeps its previous value.
  if (leitor.numeroArquivo.de != 0) {
    const std::string_view numero = Sub(h, leitor.numeroArquivo.de, leitor.numeroArquivo.ate);
    try {
      cobranca.NumeroArquivo = leitor.zerosVazios && AllZeros(numero) ? 0 : ToInt(Trim(numero));
    } catch (const SlipConversionError& e) {
      RecusarRetorno(cobranca, 1, static_cast<std::size_t>(leitor.numeroArquivo.de), e.what(), true);
    }
  }
  // The reader's own hook runs only after the whole file has passed its checks, and before any
  // detail is read.
  if (leitor.antesDosDetalhes) leitor.antesDosDetalhes(retorno);
  return dados;
}

namespace {

bool Digitos(std::string_view campo) {
  return !campo.empty() && campo.find_first_not_of("0123456789") == std::string_view::npos;
}

// A field of zeros declares nothing, as blanks do (the filler of the
// trailers that leave it unset).
bool Declara(std::string_view campo) { return campo.find_first_not_of('0') != std::string_view::npos; }

}  // namespace

void ConferirRodape400(const Rodape400& rodape, TqbCobranca& cobranca, const TStringList& retorno) {
  // Without a quantity field in the layout, or with a file of only one line, nothing is compared.
  if (rodape.quantidade.de == 0 || retorno.size() < 2) return;
  const std::string& t = retorno.back();
  const std::size_t linha = retorno.size();
  // A trailer in the bank's layout: its mark, both fields in digits, its
  // filler as the layout has it.
  if (Sub(t, 1, static_cast<int>(rodape.marca.size())) != rodape.marca) return;
  const std::string_view quantidade = Sub(t, rodape.quantidade.de, rodape.quantidade.ate);
  const std::string_view total = Sub(t, rodape.total.de, rodape.total.ate);
  // A trailer whose fields are not all digits (an empty field included) is treated as not being in
  // this layout, so the check is skipped instead of refusing.
  if (!Digitos(quantidade) || !Digitos(total)) return;
  if (rodape.enchimento.de != 0 &&
      Sub(t, rodape.enchimento.de, rodape.enchimento.ate).find_first_not_of(rodape.caractere) != std::string_view::npos)
    return;
  const TqbTituloList& titulos = cobranca.Titulos();
  const long long declarados = std::stoll(std::string(quantidade));
  // For example, "000003" with three slips read passes; "000000" declares nothing and is never
  // compared.
  if (Declara(quantidade) && declarados != titulos.Count())
    RecusarRetorno(cobranca, linha, static_cast<std::size_t>(rodape.quantidade.de),
                   "o registro final (trailer) declara " + std::to_string(declarados) + " títulos, e o arquivo tem " +
                       std::to_string(titulos.Count()) +
                       " registros de detalhe (o arquivo tem registros repetidos, a mais ou a menos)");
  if (!Declara(total)) return;
  Currency soma;
  // The collection was cleared when the header was opened, so this sums only the ValorDocumento of
  // this file's details.
  for (int i = 0; i < titulos.Count(); ++i) soma = soma + titulos.GetTitulo(i).ValorDocumento;
  // The total is read in cents: "0000000012345" declares 123.45.
  const Currency declarado = ToAmount(total);
  if (declarado != soma)
    RecusarRetorno(cobranca, linha, static_cast<std::size_t>(rodape.total.de),
                   "o registro final (trailer) declara o total de " + declarado.Format() +
                       ", e os títulos do arquivo somam " + soma.Format() +
                       " (o arquivo tem registros repetidos, a mais, a menos ou alterados)");
}

}  // namespace tq::slips::exchange::rec
