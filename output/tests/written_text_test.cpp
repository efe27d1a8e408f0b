// Line breaks and characters of the texts the writers put into their files:
// one reading for the text and the HTML writer alike.
#include <gtest/gtest.h>

#include "output/html/html_output.h"
#include "output/tests/output_testing.h"
#include "output/text/text_output.h"
#include "output/written_text.h"

namespace {

using namespace tq::output;
using namespace tq::output::testing;

TEST(WrittenText, LineBreaksBecomeCrLfAndCharactersOneByteEach) {
  struct Case {
    const char* typed;
    const char* bytes;  // Windows-1252
  };
  const Case cases[] = {
      {"LINHA 1\nLINHA 2", "LINHA 1\r\nLINHA 2"},
      {"LINHA 1\r\nLINHA 2", "LINHA 1\r\nLINHA 2"},
      {"LINHA 1\rLINHA 2", "LINHA 1\r\nLINHA 2"},
      {"LINHA 1\u2029LINHA 2\u2028LINHA 3", "LINHA 1\r\nLINHA 2\r\nLINHA 3"},
      {"A\u0085B", "A\r\nB"},
      {"\n\n", "\r\n\r\n"},
      {"\r\n\r", "\r\n\r\n"},
      {"\n\r", "\r\n\r\n"},  // LF then a lone CR: two breaks
      // Accents: composed or typed as a separate mark, the same byte.
      {"JOS\u00c9", "JOS\xc9"},
      {"JOSE\u0301", "JOS\xc9"},
      {"A\u0300 VISTA", "\xc0 VISTA"},
      // Without a Windows-1252 byte: one '?' per character, whatever its size.
      {"\u03a9 \u4e2d \U0001F600 \u2192", "? ? ? ?"},
      {"\xff", "?"},
      {"\u20ac \u201c\u201d \u2013", "\x80 \x93\x94 \x96"},
      // The writer's printer codes pass as they are; control characters of
      // a text (tab, escape, form feed, DEL, C1) print as '?'.
      {"\xff\x0f\xff\x1b" "a3TEXTO\xff\x1b" "a0", "\x0f\x1b" "a3TEXTO\x1b" "a0"},
      {"\xff\x0c", "\x0c"},
      {"A\tB\x1b" "@C\x0c" "D\x7f" "E\u0090F\x01G", "A?B?@C?D?E?F?G"},
      {"\xff\x0f" "NOME\x0f" "X", "\x0fNOME?X"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenBytes(c.typed), c.bytes) << c.typed;
  EXPECT_EQ(WrittenText("A\tB\x1b"), "A?B?");
  EXPECT_EQ(WrittenText("E\u0301\n"), "\u00c9\r\n");
}

// The same memo typed with any breaks gives the same bytes in both writers;
// a replaced character takes one column as the pads count it.
TEST(WrittenText, BothFramesWriteTheSameMemoBytes) {
  WriterFixture f;
  const std::vector<std::string> memos = {"ENTREGAR NA PORTARIA\nSALA 12\nFALAR COM ANA",
                                          "ENTREGAR NA PORTARIA\r\nSALA 12\rFALAR COM ANA",
                                          "ENTREGAR NA PORTARIA\u2029SALA 12\u2029FALAR COM ANA"};
  const std::string expected = "ENTREGAR NA PORTARIA\r\nSALA 12\r\nFALAR COM ANA";
  int n = 0;
  for (const std::string& memo : memos) {
    OutputChoice c;
    c.itemCount = 4;
    c.path = (f.root() / ("memo" + std::to_string(++n))).string();
    c.itemIndex = 3;
    {
      text::TextOutput out;
      out.Open(c);
      text::ReservedTextBlock(out, memo, 5);
      out.Line(std::string(text::kSI) + text::LeftColumn("\u03a9", 3) + "|");
      out.Close();
    }
    EXPECT_EQ(ReadBytes(c.path + ".txt"),
              "\x0f\x1b" "a3" + expected + "\x1b" "a0\r\n" + std::string("\x0f\r\n", 3) + "\x0f\r\n\x0f\r\n\x0f\r\n" +
                  "\x0f?  |\r\n");
    c.itemIndex = 2;
    {
      html::HtmlOutput out;
      out.Open(c, "<head><title>T</title></head>");
      out.Line("<blockquote>" + html::Escape(memo) + "</blockquote>");
      out.Close();
    }
    EXPECT_NE(ReadBytes(c.path + ".html").find("<blockquote>" + expected + "</blockquote>\r\n"), std::string::npos);
  }
}

TEST(WrittenText, ReservedLinesCountTheTextAsPrinted) {
  // L characters, a line break counting as its two: the lines after the text.
  struct Case {
    std::string text;
    int reserve;
    int after;  // SI-alone lines after the text's own line (or in all, for an empty text)
  };
  const Case cases[] = {{"", 5, 5},
                        {"", 4, 4},
                        {std::string(159, 'A'), 5, 4},
                        {std::string(160, 'A'), 5, 3},
                        {std::string(157, 'A') + "\nB", 5, 3},  // 157 + 2 + 1 = 160
                        {std::string(156, 'A') + "\nB", 5, 4},  // 159
                        {std::string(478, 'A'), 4, 0},
                        {std::string(650, 'A'), 5, 0},
                        {std::string(636, 'A'), 5, 1}};
  WriterFixture f;
  for (const Case& c : cases) {
    OutputChoice choice;
    choice.itemCount = 4;
    choice.itemIndex = 3;
    choice.path = (f.root() / "bloco").string();
    {
      text::TextOutput out;
      out.Open(choice);
      text::ReservedTextBlock(out, c.text, c.reserve);
      out.Close();
    }
    const std::string bytes = ReadBytes(choice.path + ".txt");
    size_t siAlone = 0;
    for (size_t p = bytes.find("\x0f\r\n"); p != std::string::npos; p = bytes.find("\x0f\r\n", p + 1)) ++siAlone;
    EXPECT_EQ(static_cast<int>(siAlone), c.after) << c.text.size();
    if (!c.text.empty()) {
      EXPECT_EQ(bytes.rfind("\x0f\x1b" "a3", 0), 0u);
      EXPECT_NE(bytes.find("\x1b" "a0\r\n"), std::string::npos) << "the justification ends with its block";
    } else {
      EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
    }
  }
}

}  // namespace
