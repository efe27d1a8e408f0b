// Damaged and hostile Paradox files: a real table written with pxlib, then
// bytes of its header, its data blocks or its values changed. Each is read
// with a time limit; each is refused whole with a message naming the file
// and what is wrong. No widgets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "registrations/paradox_source.h"
#include "registrations/tests/paradox_writer.h"
#include "testing/fixture.h"

namespace tq::registrations {
namespace {

namespace fs = std::filesystem;
using namespace tq::registrations::testing;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

void Put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xff);
  b[at + 1] = static_cast<char>(v >> 8 & 0xff);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xffff);
  Put16(b, at + 2, v >> 16);
}
void PutBytes(std::string& b, std::size_t at, std::initializer_list<unsigned> bytes) {
  for (unsigned v : bytes) b[at++] = static_cast<char>(v);
}
unsigned Get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// The table every case damages: 120 rows in four data blocks of 2 KB (36
// records of 56 bytes a block), in the layout of the header fields below.
const PxLayout kLayout{"Cod:A6", "NOME:A20", "DATA:D", "VALOR:$", "ATIVO:L", "OBS:A17"};
constexpr std::size_t kFieldInfo = 0x78;  // kinds and sizes, two bytes a field
constexpr std::size_t kRecord = 56;
// Offsets of the fields in a record.
constexpr std::size_t kNome = 6, kData = 26, kValor = 30, kAtivo = 38, kObs = 39;

std::vector<PxRow> Rows() {
  std::vector<PxRow> rows;
  for (int i = 1; i <= 120; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%06d", i);
    rows.push_back({{"Cod", code}, {"NOME", "CLIENTE " + std::to_string(i)}, {"DATA", "01/02/2003"},
                    {"VALOR", "10,5"}, {"ATIVO", "True"}, {"OBS", "OBSERVACAO"}});
  }
  return rows;
}

struct Table {
  std::string bytes;
  std::size_t headerSize() const { return Get16(bytes, 0x02); }
  std::size_t blockSize() const { return static_cast<unsigned char>(bytes[0x05]) * 1024u; }
  std::size_t block(unsigned n) const { return headerSize() + (n - 1) * blockSize(); }
  // Record r (from 0) of data block 1.
  std::size_t record(std::size_t r) const { return block(1) + 6 + r * kRecord; }
};

class ParadoxDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(xp);
    WriteParadoxTable(xp / "base.db", kLayout, Rows(), kOlderEditionCodePage, false);
    base.bytes = Bytes(xp / "base.db");
  }

  // Reads the file as the import does: off this thread, with a time limit.
  static TextTable Read(const fs::path& file) {
    return ReadOffThread([file](const std::atomic<bool>&) { return ReadParadoxFile(file); }, file,
                         {std::chrono::seconds(20), {}});
  }

  tq::testing::FixtureFolder fixture;
  const fs::path xp = fixture.folder().driveC() / "TramelquinXP";
  Table base;
};

TEST_F(ParadoxDamageTest, TheUndamagedTableReadsWhole) {
  ASSERT_EQ(base.blockSize(), 2048u);
  ASSERT_EQ(base.bytes.size(), base.headerSize() + 4 * base.blockSize()) << "four data blocks";
  const TextTable t = Read(xp / "base.db");
  ASSERT_EQ(t.rows.size(), 120u);
  EXPECT_EQ(t.rows[119], (std::vector<std::string>{"000120", "CLIENTE 120", "01/02/2003", "10,5", "True",
                                                   "OBSERVACAO"}));
  EXPECT_EQ(t.source, (xp / "base.db").string());
}

TEST_F(ParadoxDamageTest, DamagedFilesAreRefusedNamingTheFileAndWhatIsWrong) {
  const std::size_t blockHead = base.block(1), second = base.block(2);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* says;
  };
  const Case cases[] = {
      // The header.
      {"a few bytes", [](std::string& b) { b.resize(40); }, "não é uma tabela Paradox (tem só 40 bytes)"},
      {"a file kind nobody knows", [](std::string& b) { b[0x04] = 9; }, "tipo de arquivo 9 desconhecido"},
      {"an index, not a table", [](std::string& b) { b[0x04] = 1; }, "não é uma tabela de dados"},
      {"a block size nobody knows", [](std::string& b) { b[0x05] = 5; }, "tamanho de bloco de 5 KB desconhecido"},
      {"a version nobody knows", [](std::string& b) { b[0x39] = 2; }, "versão 2 desconhecida"},
      {"records of no bytes", [](std::string& b) { Put16(b, 0x00, 0); }, "registros de 0 bytes"},
      {"a header cut short", [](std::string& b) { b.resize(0x300); }, "termina antes do fim do cabeçalho"},
      {"a password (encryption in the data header)", [](std::string& b) { Put32(b, 0x5C, 0x12345678); },
       "protegida por senha"},
      {"a password (encryption in the header)", [](std::string& b) { Put32(b, 0x25, 0x0BADF00D); },
       "protegida por senha"},
      {"a code page nobody knows", [](std::string& b) { Put16(b, 0x6A, 0x7777); }, "página de código 30583"},
      // The fields.
      {"no fields", [](std::string& b) { Put16(b, 0x21, 0); }, "declara 0 campos"},
      {"more fields than the header holds", [](std::string& b) { Put16(b, 0x21, 30000); }, "não cabem no cabeçalho"},
      {"a field kind nobody knows", [](std::string& b) { b[kFieldInfo + 2] = 0x30; }, "tipo desconhecido (30)"},
      {"a date of 8 bytes", [](std::string& b) { b[kFieldInfo + 2 * 2 + 1] = 8; }, "tamanho impossível (8)"},
      {"a text longer than the record", [](std::string& b) { b[kFieldInfo + 2 * 1 + 1] = static_cast<char>(200); },
       "os tamanhos dos campos somam 236 bytes, mas o registro tem 56"},
      {"a record longer than its fields", [](std::string& b) { Put16(b, 0x00, 57); },
       "os tamanhos dos campos somam 56 bytes, mas o registro tem 57"},
      {"field names past the header", [](std::string& b) { Put16(b, 0x02, 0x1B0); }, "passam do fim do cabeçalho"},
      // The data blocks.
      {"a huge record count", [](std::string& b) { Put32(b, 0x06, 0x7fffffff); },
       "declara 2147483647 registros, mas os blocos de dados guardam 120"},
      {"fewer records in the header than in the blocks", [](std::string& b) { Put32(b, 0x06, 119); },
       "declara 119 registros, mas os blocos de dados guardam 120"},
      {"a negative record count", [](std::string& b) { Put32(b, 0x06, 0xffffffff); }, "declara -1 registros"},
      {"a file cut after its first block", [&](std::string& b) { b.resize(second); },
       "declara 4 blocos de dados, mas o arquivo só tem 1"},
      {"a chain that loops", [&](std::string& b) { Put16(b, second, 1); }, "volta ao bloco 1"},
      {"a chain that loops on itself", [&](std::string& b) { Put16(b, blockHead, 1); }, "volta ao bloco 1"},
      {"a chain out of the file", [&](std::string& b) { Put16(b, blockHead, 999); }, "bloco de dados 999 fica fora"},
      {"a chain shorter than declared", [&](std::string& b) { Put16(b, blockHead, 0); },
       "tem 1 blocos, mas o cabeçalho declara 4"},
      {"no first block", [](std::string& b) { Put16(b, 0x0E, 0); }, "tem 0 blocos, mas o cabeçalho declara 4"},
      {"no data blocks, yet a first one",
       [](std::string& b) {
         Put16(b, 0x0C, 0);
         Put32(b, 0x06, 0);
       },
       "não declara blocos de dados, mas aponta o bloco 1 como o primeiro"},
      {"a block holding part of a record", [&](std::string& b) { Put16(b, blockHead + 4, Get16(b, blockHead + 4) + 1); },
       "bytes de registros de 56 bytes"},
      {"a block holding more than it can", [&](std::string& b) { Put16(b, blockHead + 4, 0x7000); },
       "o bloco de dados 1 declara"},
      // The values.
      {"a date out of the calendar", [&](std::string& b) { PutBytes(b, base.record(1) + kData, {0xff, 0xff, 0xff, 0xff}); },
       "o campo \"DATA\" do registro 2 tem uma data impossível"},
      {"a number that is no number",
       [&](std::string& b) { PutBytes(b, base.record(2) + kValor, {0xff, 0xf8, 0, 0, 0, 0, 0, 0}); },
       "o campo \"VALOR\" do registro 3 tem um número impossível"},
      {"a logical neither true nor false", [&](std::string& b) { b[base.record(0) + kAtivo] = static_cast<char>(0x85); },
       "o campo \"ATIVO\" do registro 1 tem um valor lógico impossível (5)"},
      {"a text that starts with a zero byte", [&](std::string& b) { b[base.record(3) + kNome] = 0; },
       "o campo \"NOME\" do registro 4 tem um texto danificado"},
      // Values read as another kind, the lengths still adding up.
      {"a time out of the day",
       [&](std::string& b) {
         b[kFieldInfo + 2 * 2] = 0x14;
         PutBytes(b, base.record(0) + kData, {0xff, 0xff, 0xff, 0xff});
       },
       "o campo \"DATA\" do registro 1 tem uma hora impossível"},
      {"a timestamp of a few milliseconds", [](std::string& b) { b[kFieldInfo + 2 * 3] = 0x15; },
       "o campo \"VALOR\" do registro 1 tem uma data e hora impossível"},
      {"a timestamp too large for any clock",
       [&](std::string& b) {
         b[kFieldInfo + 2 * 3] = 0x15;
         // 1e300 as pxlib stores a positive number: big-endian, sign bit set.
         PutBytes(b, base.record(0) + kValor, {0xfe, 0x37, 0xe4, 0x3c, 0x88, 0x00, 0x75, 0x9c});
       },
       "o campo \"VALOR\" do registro 1 tem uma data e hora impossível"},
      {"a BCD number with another count of decimals",
       [](std::string& b) {
         b[kFieldInfo + 2 * 5] = 0x17;
         b[kFieldInfo + 2 * 5 + 1] = 2;
       },
       "o campo \"OBS\" do registro 1 tem um número BCD impossível"},
      {"a BCD number of no digits",
       [&](std::string& b) {
         b[kFieldInfo + 2 * 5] = 0x17;
         b[kFieldInfo + 2 * 5 + 1] = 2;
         b[base.record(0) + kObs] = static_cast<char>(0x82);  // positive, 2 decimals
         std::memset(&b[base.record(0) + kObs + 1], 0xaa, 16);     // nibbles of 10
       },
       "o campo \"OBS\" do registro 1 tem um número BCD impossível"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = base.bytes;
    c.damage(bytes);
    const fs::path file = xp / ("damaged" + std::to_string(++n) + ".db");
    Write(file, bytes);
    try {
      Read(file);
      ADD_FAILURE() << "read";
    } catch (const tq::data::EngineError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("Não foi possível ler a tabela Paradox \"" + file.string() + "\": ", 0), 0u) << text;
      EXPECT_NE(text.find(c.says), std::string::npos) << text;
      EXPECT_NE(text.find("repita a importação."), std::string::npos) << text;
    }
  }
}

// Each bound of the checks with a file at it, which reads, and a file one
// past it, which is refused: the last data block of the file and the one
// after it, a block filled exactly by its records and one declaring a record
// more (where the block's bytes and its whole records bound it alike, and
// where only its bytes do), the first and the last day of the calendar and
// the days beside them.
TEST_F(ParadoxDamageTest, EachBoundReadsAtItAndIsRefusedOnePastIt) {
  // Records of 431 bytes: 38 fill a block of 16 KB (the size pxlib gives
  // them) to its last byte.
  const PxLayout wide{"Cod:A6", "A:A255", "B:A170"};
  std::vector<PxRow> wideRows;
  for (int i = 1; i <= 38; ++i) wideRows.push_back({{"Cod", std::to_string(100000 + i)}, {"A", "LINHA"}});
  WriteParadoxTable(xp / "largos.db", wide, wideRows, kOlderEditionCodePage, false);
  const Table full{Bytes(xp / "largos.db")};
  ASSERT_EQ(full.blockSize(), 16384u);
  ASSERT_EQ(Get16(full.bytes, 0x00), 431u);
  ASSERT_EQ(Get16(full.bytes, full.block(1) + 4) + 431u, 16384u - 6) << "38 records fill the first block";
  // Records of 64 bytes: 31 fill a block of 2 KB up to 1984 bytes; a 32nd
  // would end 6 bytes past the block (its head takes them), though 32 × 64
  // is the block's size.
  const PxLayout narrow{"Cod:A6", "NOME:A58"};
  std::vector<PxRow> narrowRows;
  for (int i = 1; i <= 31; ++i) narrowRows.push_back({{"Cod", std::to_string(100000 + i)}, {"NOME", "LINHA"}});
  WriteParadoxTable(xp / "estreitos.db", narrow, narrowRows, kOlderEditionCodePage, false);
  const Table block2k{Bytes(xp / "estreitos.db")};
  ASSERT_EQ(block2k.blockSize(), 2048u);
  ASSERT_EQ(Get16(block2k.bytes, 0x00), 64u);
  ASSERT_EQ(Get16(block2k.bytes, block2k.block(1) + 4) + 64u, 31u * 64u) << "31 records in the first block";
  const std::size_t tail = base.bytes.size();  // where a fifth, partial block would begin
  auto date = [&](std::string& b, std::uint32_t days) {
    PutBytes(b, base.record(1) + kData, {0x80 | (days >> 24), days >> 16 & 0xff, days >> 8 & 0xff, days & 0xff});
  };
  struct Case {
    const char* what;
    const Table& from;
    std::function<void(std::string&)> change;
    const char* says;  // nullptr: the file reads
    std::size_t rows;
  };
  const Case cases[] = {
      {"the chain ends on the file's last whole block, a partial one after it", base,
       [](std::string& b) { b.append(100, '\0'); }, nullptr, 120},
      {"the chain starts on the partial block after the last whole one", base,
       [&](std::string& b) {
         b.append(100, '\0');
         Put16(b, 0x0E, 5);
         Put16(b, tail + 4, 0);
       },
       "o bloco de dados 5 fica fora do arquivo", 0},
      {"a block filled by its records to the last byte", full, [](std::string&) {}, nullptr, 38},
      {"a block declaring one record more than it holds", full,
       [&](std::string& b) {
         Put16(b, full.block(1) + 4, 38 * 431);
         Put32(b, 0x06, 39);
       },
       "o bloco de dados 1 declara 16809 bytes de registros de 431 bytes", 0},
      {"the first day of the calendar", base, [&](std::string& b) { date(b, 1); }, nullptr, 120},
      {"the day before it (0)", base, [&](std::string& b) { date(b, 0); },
       "o campo \"DATA\" do registro 2 tem uma data impossível (0)", 0},
      {"the last day of the calendar", base, [&](std::string& b) { date(b, 3652059); }, nullptr, 120},
      {"the day after it", base, [&](std::string& b) { date(b, 3652060); },
       "o campo \"DATA\" do registro 2 tem uma data impossível (3652060)", 0},
      {"31 records of 64 bytes in a block of 2 KB", block2k, [](std::string&) {}, nullptr, 31},
      {"a block of 2 KB declaring 32 records of 64 bytes", block2k,
       [&](std::string& b) {
         Put16(b, block2k.block(1) + 4, 31 * 64);
         Put32(b, 0x06, 32);
       },
       "o bloco de dados 1 declara 2048 bytes de registros de 64 bytes", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.from.bytes;
    c.change(bytes);
    const fs::path file = xp / ("limite" + std::to_string(++n) + ".db");
    Write(file, bytes);
    try {
      const TextTable t = Read(file);
      EXPECT_EQ(c.says, nullptr) << "read";
      EXPECT_EQ(t.rows.size(), c.rows);
    } catch (const tq::data::EngineError& e) {
      EXPECT_NE(c.says, nullptr) << e.what();
      if (c.says) EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Read(xp / "limite5.db").rows[1][2], "01/01/0001");
  EXPECT_EQ(Read(xp / "limite7.db").rows[1][2], "31/12/9999");
}

TEST_F(ParadoxDamageTest, AFileTooLargeIsRefusedBeforeItIsRead) {
  const fs::path file = xp / "enorme.db";
  {
    std::ofstream out(file, std::ios::binary);
    out << base.bytes;
  }
  fs::resize_file(file, kMaxParadoxFileBytes + 1);  // sparse
  try {
    Read(file);
    ADD_FAILURE() << "read";
  } catch (const tq::data::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("mais do que os 256 MB"), std::string::npos) << e.what();
  }
}

// A reading that does not end in time is abandoned: the waiting thread gets
// an error naming the file, having run its waiting work meanwhile; the
// reading sees that it was abandoned. One that ends in time gives its rows.
TEST(ReadOffThread, AReadingPastItsLimitIsAbandonedAndTheWaiterPaintsMeanwhile) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<bool> seen;
  std::future<bool> abandonedSeen = seen.get_future();
  int waits = 0;
  const fs::path file = "/pasta/tbclientes.db";
  try {
    ReadOffThread(
        [released, &seen](const std::atomic<bool>& abandoned) {
          released.wait();
          seen.set_value(abandoned.load());
          return TextTable{};
        },
        file, {std::chrono::milliseconds(50), [&waits] { ++waits; }});
    ADD_FAILURE() << "returned";
  } catch (const tq::data::EngineError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("A leitura da tabela Paradox \"/pasta/tbclientes.db\" passou de 1 segundo "
                                          "e foi interrompida.",
                                          0),
              0u)
        << e.what();
  }
  EXPECT_GT(waits, 0);
  release.set_value();
  EXPECT_TRUE(abandonedSeen.get());

  TextTable quick;
  quick.fields = {"COD"};
  quick.rows = {{"000001"}};
  const TextTable got = ReadOffThread([quick](const std::atomic<bool>&) { return quick; }, file, {});
  EXPECT_EQ(got.rows, quick.rows);
}

}  // namespace
}  // namespace tq::registrations
