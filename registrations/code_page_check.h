// Whether the texts of an older edition's table read right in the code page
// it declares (or 850, when it declares none). Plain C++ (iconv); used by the
// Paradox reader.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tq::registrations {

// A file judged whole. Each text is read in the declared code page and in
// each code page the older edition could have written (850, 437, 860, 1252),
// and each reading's characters above ASCII (ASCII reads alike in all of
// them) are weighed in their place:
//  - out of place: box-drawing and block characters, control characters, a
//    byte the code page does not define; a sign glued before a letter
//    ("µGUA", "CONCEI€ÇO"; the µ of a unit, "µm", aside; an opening quote
//    only between two letters); a letter of the other case inside a word of
//    capitals or of small letters ("ANTâNIO");
//  - a Portuguese letter or sign (ÁÂÃÀÇÉÊÍÓÔÕÚÜ, their small forms, º ª ° ´)
//    in its place;
//  - anything else in its place, a letter or sign of the code page ("KÖHLER",
//    "PEÑA", "½", "M²"), is neither.
// The file is refused when its declared reading puts characters out of
// place and another code page reads the file with fewer out of place and
// more Portuguese letters (the file is in that one), and whenever the
// declared reading holds box drawing, a control character or an undefined
// byte (no name holds them: 1252 reads each such byte of the DOS code pages
// as a letter or sign, and they read each byte 1252 lacks as a letter). A
// letter or sign of the declared code page that no other reads better is
// imported as it is.
class CodePageCheck {
 public:
  // `declared`: the code page the texts are read in.
  explicit CodePageCheck(int declared);

  // One text of the table: its bytes as stored, `reading` its UTF-8 form in
  // the declared code page, `undefined` whether a byte was not defined
  // there; `field` and `record` (from 1) say where it is.
  void Add(std::string_view bytes, const std::string& reading, bool undefined, const std::string& field, long record);

  // Empty when the texts read right; otherwise why the table is refused,
  // naming the first texts out of place, how many there are, and how they
  // read in the code page the table is in, when one reads it better.
  std::string Refusal() const;

  // What the readings of a code page hold, summed over the texts.
  struct Weight {
    long outOfPlace = 0;
    long neverInAName = 0;  // of outOfPlace: box drawing, controls, undefined bytes
    long portuguese = 0;
    Weight& operator+=(const Weight& w);
  };

 private:
  struct Named {
    std::string bytes, reading, field;
    long record;
  };
  int declared_;
  Weight declaredWeight_;
  std::vector<int> others_;  // the candidate code pages besides the declared one
  std::vector<Weight> othersWeight_;
  long outOfPlaceTexts_ = 0;
  std::vector<Named> named_;  // the first few texts out of place
};

}  // namespace tq::registrations
