// Which code pages read the texts of an older edition's table as text. Plain
// C++ (iconv); used by the Paradox reader.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "registrations/paradox_file.h"

namespace tq::registrations {

// The table's texts are read in the code page the file declares (850 when it
// declares none) and in each one the older edition could have written
// (850, 437, 860, 1252). Of the bytes below 0x80 only the controls are
// judged (the rest reads alike in all of them); a reading counts for the
// whole table or not at all.
//
// A text holding a control character (a byte below 0x20, or 0x7F) is no
// text in any reading: the table is refused naming those texts, each quoted
// as the readings that count give it, the readings judged with each control
// read as a blank (a tab or a line break parts words).
//
// The declared reading counts when it reads as text: no text holds
//  - a control character or a byte the code page does not define;
//  - box drawing, a block or a shade, the halves of the integral, a Greek
//    letter or a mathematical sign of the DOS code pages (α, Σ, ≥, √ ...);
//  - a sign above ASCII between two letters ("CONCEI€ÇO", "K™HLER"), other
//    than an apostrophe (’ ´ ‘), a dash (– —) or an ordinal sign (º ª);
//  - an opening sign that only opens (‚ „ ¿ ¡) right after a letter or digit
//    ("JOS‚").
// Another candidate counts only where it reads the table as Portuguese
// text: as text, and where it reads a word (a run between blanks) otherwise
// than the declared reading, most such words are Portuguese (more than are
// not; one word it cannot place does not drop it), and, when the declared
// reading counts, no fewer of them than the declared reading reads as
// Portuguese ("JOÇO SEBASTIÇO ANTâNIO" of 1252 against "JOÃO SEBASTIÃO
// ANTÔNIO" of 850). A word is Portuguese when each of its characters above
// ASCII is placed:
//  - a letter is one of Portuguese (ÁÂÃÀÇÉÊÍÓÔÕÚÜ and their small forms) or
//    Ñ ñ, and has no digit beside it ("ñ5%" is ±5% of 850 read in 1252);
//  - a small one is not inside a word whose other letters after the first
//    are capitals ("ANTâNIO", "àTICA"), nor a capital after the first letter
//    of a word of small letters ("SÒo");
//  - Ã Õ follow a letter and come before a vowel, S, Z, M or the word's end
//    ("KÕHLER", a lone "õ" are not Portuguese);
//  - Ç follows a vowel, or an N, R, L, S, C or P after a vowel
//    ("CONFECÇÕES", "OPÇÃO"), and comes before A, O or U ("PÇO", "SÇO");
//  - each sign is one of NBSP º ª ° « » “ ” ‘ ’ ´ § € £ ½ ¼ ¾ ¹ ² ³ – — …
//    ® © ™ ± × µ; § is not right after a letter or digit ("N§ 100"), nor
//    € £ ± right after a letter ("CONFEC€™ES"); µ is not before a capital
//    ("µGUA"); an opening quote « “ ‘ is not last nor before a blank, a
//    closing one » ” ’ not first nor after a blank ("SALA 2 «").
// The declared reading is believed unless it is no text; another code page
// is doubted unless it reads the table as Portuguese. Readings that give the
// same texts are one.
class CodePageCheck {
 public:
  // `declared`: the code page the texts are read in.
  explicit CodePageCheck(int declared);

  // One text of the table, its bytes as stored; `row` and `column` (from 0)
  // are its place in the rows, `field` names its field for a refusal.
  void Add(std::string_view bytes, std::size_t row, std::size_t column, const std::string& field);

  // The readings that count, those that give the same texts as an earlier
  // one left out: the declared one first when it counts, then the others in
  // the order 850, 437, 860, 1252. Each holds the texts it reads otherwise
  // than the declared reading. Empty when none counts.
  std::vector<OtherReading> Readings() const;

  // Why the table is refused when no reading counts: the first texts that
  // hold a control character, each in every reading that would count
  // without the controls (in the declared one when none would), or else
  // those that are no text in the declared code page; where they are, how
  // many more.
  std::string Refusal() const;

 private:
  struct Candidate {
    int codePage = 0;
    const std::array<char32_t, 256>* table = nullptr;
    bool counts = true;                     // reads every text as text
    long placed = 0, unplaced = 0;          // its words read otherwise: Portuguese or not
    long placedDeclared = 0;                // those words the declared reading reads as Portuguese
    std::vector<OtherReading::Text> texts;  // read otherwise than the declared reading
  };
  struct Named {
    std::string reading, field;  // a text holding a control: its bytes as stored
    std::size_t row;
  };
  // The candidates whose readings count, the declared one first, one of
  // those that read alike.
  std::vector<const Candidate*> Counting() const;

  std::array<char32_t, 256> declaredTable_{};
  Candidate declared_;
  std::vector<Candidate> others_;
  long noText_ = 0;           // texts that are no text in the declared reading
  std::vector<Named> named_;  // the first few of them
  long controls_ = 0;                // texts holding a control character
  std::vector<Named> controlNamed_;  // the first few of them
};

}  // namespace tq::registrations
