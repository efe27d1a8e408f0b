// The tables the reports declare: the services-totals work tables.
#pragma once

namespace tq::reports {

inline constexpr char kWorkHeaderTable[] = "tbrelatorio8_1";
inline constexpr char kWorkDetailTable[] = "tbrelatorio8_2";

void RegisterTables();

}  // namespace tq::reports
