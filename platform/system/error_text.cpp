/*
 * Turns errno values into Portuguese texts for file messages: SystemErrorText says what went
 * wrong, SystemErrorAdvice gives an optional sentence on what to do, and FileErrorMessage joins
 * them after an action and a file name. QuotedValue quotes a user value for such messages, cutting
 * it at kQuotedCharacters code points and naming control characters so that tabs, line ends and
 * escapes stay visible. Several errno numbers share one text or one piece of advice by falling
 * through to the same case.
 */
#include "platform/system/error_text.h"

#include <cerrno>
#include <cstdio>

#include "platform/system/cp1252.h"
#include "platform/system/utf8.h"

namespace tq::sys {

// A number without a case gets a text that carries the number itself: 9999 gives "erro do sistema
// número 9999".
std::string SystemErrorText(int err) {
  switch (err) {
    case ENOSPC: return "não há espaço livre no disco";
    case EDQUOT: return "a cota de disco do usuário se esgotou";
    // EACCES and EPERM share one text, as do the other cases grouped below.
    case EACCES:
    case EPERM: return "permissão negada";
    case EROFS: return "o disco só permite leitura";
    case ENOENT: return "o arquivo ou a pasta não existe";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case EISDIR: return "o caminho é uma pasta, não um arquivo";
    case EIO: return "erro de leitura ou gravação no disco";
    case EMFILE:
    case ENFILE: return "há arquivos abertos demais";
    case ENAMETOOLONG: return "o nome do arquivo é longo demais";
    case EFBIG: return "o arquivo ficou grande demais para o disco";
    case ELOOP: return "o caminho tem ligações simbólicas em laço";
    case EBUSY:
    case ETXTBSY: return "o arquivo está em uso";
    case ENOMEM: return "memória insuficiente";
    case EEXIST: return "o arquivo já existe";
    case EXDEV: return "o arquivo temporário ficou em outro disco";
    case ENXIO:
    case ENODEV: return "o dispositivo não responde ou não existe";
    case EAGAIN: return "o dispositivo está ocupado";
    case EINVAL: return "o nome ou o pedido é inválido";
    case ENOLCK: return "não há bloqueios de arquivo disponíveis";
    case EOPNOTSUPP: return "o sistema de arquivos não aceita essa operação";
    case ENOSYS: return "a operação não existe neste sistema";
    case ESTALE: return "o arquivo no compartilhamento de rede deixou de valer";
    case ETIMEDOUT: return "o compartilhamento de rede não respondeu a tempo";
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET: return "a conexão com o compartilhamento de rede caiu";
    case EHOSTDOWN:
    case EHOSTUNREACH: return "o computador do compartilhamento de rede não responde";
    case EINTR: return "a operação foi interrompida";
    case ECONNREFUSED: return "o computador do compartilhamento de rede recusou a conexão";
    case ENETDOWN: return "a rede está fora do ar";
    case ENETUNREACH: return "a rede do compartilhamento não pode ser alcançada";
    case ENETRESET: return "a conexão com o compartilhamento de rede foi reiniciada";
    case ESHUTDOWN: return "a conexão com o compartilhamento de rede foi encerrada";
    case ENOLINK:
    case ECOMM: return "a comunicação com o compartilhamento de rede falhou";
    case EPROTO: return "o compartilhamento de rede respondeu fora do protocolo";
    case EREMOTEIO: return "o compartilhamento de rede teve um erro de leitura ou gravação";
    case EKEYEXPIRED: return "a autorização de acesso ao compartilhamento de rede expirou";
    case ENOKEY: return "a chave de criptografia da pasta não está disponível";
    case ENOMEDIUM: return "o disco foi retirado";
    case EUCLEAN: return "o sistema de arquivos do disco precisa ser verificado";
    case EBADMSG: return "os dados lidos do disco não passaram na verificação";
    case EOVERFLOW: return "o arquivo é grande demais para essa operação";
    case EMLINK: return "o arquivo ou a pasta já tem ligações demais";
    case ENOTEMPTY: return "a pasta não está vazia";
    case EDEADLK: return "o bloqueio de arquivo deixaria dois programas esperando um pelo outro";
    case EPIPE: return "o outro lado da conexão foi fechado";
    case EDESTADDRREQ: return "o destino da gravação não foi indicado";
    case ESPIPE: return "o arquivo não permite ler ou gravar numa posição escolhida";
    case ERANGE: return "o resultado não coube no espaço reservado para ele";
    case EILSEQ: return "o nome tem caracteres que o disco não aceita";
    case EBADF: return "o arquivo aberto não está mais disponível para essa operação";
    case EFAULT: return "o programa passou ao sistema um endereço de memória inválido";
    default: return "erro do sistema número " + std::to_string(err);
  }
}

// Any errno without a listed case gives an empty string, which FileErrorMessage takes as no
// advice.
std::string SystemErrorAdvice(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Libere espaço no disco e tente de novo.";
    case EACCES:
    case EPERM: return "Verifique as permissões do arquivo e da sua pasta.";
    case EROFS: return "Use um disco que permita gravação.";
    case ENOENT:
    case ENOTDIR: return "Verifique o caminho.";
    case EISDIR: return "Renomeie ou remova essa pasta.";
    case EIO: return "Verifique o disco.";
    case EMFILE:
    case ENFILE:
    case ENOMEM: return "Feche outros programas e tente de novo.";
    case EBUSY:
    case ETXTBSY: return "Feche o programa que o usa e tente de novo.";
    case ENXIO:
    case ENODEV: return "Verifique se a impressora está ligada e conectada.";
    case EAGAIN: return "Tente de novo em instantes.";
    case EINVAL: return "Verifique o nome do arquivo.";
    default: return {};
  }
}

std::string FileErrorMessage(const std::string& what, const std::string& file, int err) {
  // Example: what "Não foi possível gravar o arquivo", file "/tmp/a.txt" and ENOSPC give "Não foi
  // possível gravar o arquivo /tmp/a.txt: não há espaço livre no disco. Libere espaço no disco e
  // tente de novo."
  std::string text = what + " " + file + ": " + SystemErrorText(err) + ".";
  const std::string advice = SystemErrorAdvice(err);
  // The space is added only together with advice, so a message without advice ends right at the
  // text's full stop.
  if (!advice.empty()) text += " " + advice;
  return text;
}

namespace {

// The text with each control character (C0, DEL, C1) as its name between
// brackets: "JOAO[BEL]SINO".
std::string ControlsNamed(std::string_view utf8) {
  // Indexed by the code point itself, so entry c names C0 control c; the list must keep exactly 32
  // names in this order.
  static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                         "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out;
  // NextCodePoint advances i, while at remembers where the character began, so that a character
  // left unchanged, or a malformed sequence, is copied byte for byte.
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    char32_t c = 0;
    const bool ok = NextCodePoint(utf8, i, c);
    // Only a well-formed code point is named; a malformed sequence falls to the last branch and is
    // copied as it is.
    if (ok && c < 0x20) {
      out += std::string("[") + kNames[c] + "]";
    } else if (ok && c == 0x7F) {
      out += "[DEL]";
    } else if (ok && c >= 0x80 && c < 0xA0) {
      char hex[8];
      // The buffer of 8 holds "[XX]" and its terminator, since c is below A0 in this branch.
      std::snprintf(hex, sizeof hex, "[%02X]", static_cast<unsigned>(c));
      out += hex;
    } else {
      out.append(utf8.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace

std::string QuotedValue(std::string_view utf8, std::string_view mark) {
  const std::string m(mark);
  const std::size_t length = Utf8Length(utf8);
  // Length counts code points, not bytes, so 80 two-byte letters (160 bytes) are still quoted
  // whole.
  if (length <= kQuotedCharacters) return m + ControlsNamed(utf8) + m;
  // Example: a 100-character value gives its first 80 characters, then "…" and the closing mark,
  // then " (100 caracteres)". Controls are named after the cut, so their bracket names do not
  // count toward the 80.
  return m + ControlsNamed(Utf8Left(utf8, kQuotedCharacters)) + "…" + m + " (" + std::to_string(length) +
         " caracteres)";
}

}  // namespace tq::sys
