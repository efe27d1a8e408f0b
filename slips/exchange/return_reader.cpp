#include "slips/exchange/return_reader.h"

#include <stdexcept>

namespace tq::slips::exchange::rec {

void leitura::AlvoInvalido() { throw std::logic_error("campo de retorno com alvo de outro tipo"); }

DoCabecalho400 LerCabecalho400(const Leitor400& leitor, TqbCobranca& cobranca, const TStringList& retorno,
                               std::string_view codigo, std::string_view nome) {
  const std::string& h = AbrirRetorno400(cobranca, retorno, codigo, nome, leitor.abertura, leitor.minimoLinhas);
  ConferirRetorno400(cobranca, retorno);
  DoCabecalho400 dados;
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
  if (leitor.numeroArquivo.de != 0) {
    const std::string_view numero = Sub(h, leitor.numeroArquivo.de, leitor.numeroArquivo.ate);
    try {
      cobranca.NumeroArquivo = leitor.zerosVazios && AllZeros(numero) ? 0 : ToInt(Trim(numero));
    } catch (const SlipConversionError& e) {
      RecusarRetorno(cobranca, 1, static_cast<std::size_t>(leitor.numeroArquivo.de), e.what(), true);
    }
  }
  if (leitor.antesDosDetalhes) leitor.antesDosDetalhes(retorno);
  return dados;
}

}  // namespace tq::slips::exchange::rec
