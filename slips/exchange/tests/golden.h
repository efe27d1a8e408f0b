// Golden remittance files written field by field from the record tables.
//
// File format (one directive or field a line; '#' starts a comment):
//   @length 400                 record length
//   @order H D1 D2 T            the records of the file, in order
//   @include name.inc           rows of another file in tests/data
//   KIND POS LEN MODE VALUE     one field of the records of KIND
// A field of kind "D" belongs to every record D1, D2, ...; a field of kind
// "D1" to that record only. MODE: '.' the value is the whole field; '<'
// left-aligned, filled with blanks; '>' right-aligned, filled with zeros;
// 'z' left-aligned, filled with zeros; 'b' right-aligned, filled with
// blanks. VALUE is the rest of the line (it may be empty) and never longer
// than LEN; "$NAME" in it is replaced from the variables given.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tq::slips::exchange::testing {

// The lines of a golden file of tests/data; throws std::runtime_error with
// the file and line for a malformed file (fields out of place, gaps, a
// value longer than its field).
std::vector<std::string> LoadGolden(const std::string& name, const std::map<std::string, std::string>& vars = {});

// The directory of the test data.
std::string DataDir();

}  // namespace tq::slips::exchange::testing
