// The report layouts of the twenty report windows ("41_0" to "4f_02"):
// banded layouts in millimetres, made on first use and kept for the life of
// the program (their captions stay until written again).
#pragma once

#include <string>
#include <vector>

#include "platform/report/layout.h"

namespace tq::reports {

// The layout of a class ("TTramelquin0041_2" ...); throws for an unknown one.
tq::report::Layout& ReportLayout(const std::string& layoutClass);

// The layout class of a bill report ("49_01" -> "TTramelquin0049_012");
// throws for another code.
const char* BillLayoutClass(const std::string& code);

// The layout classes, in catalogue order.
const std::vector<std::string>& ReportLayoutClasses();

}  // namespace tq::reports
