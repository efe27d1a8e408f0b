// Setup of the benchmarks: a table file filled directly, many rows in one
// transaction (not measured).
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/data/text_order.h"

// `i` with zeros before it to `width` digits: 42, 6 -> "000042".
inline std::string Num(long long i, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", width, i);
  return buf;
}

inline void Fill(const std::filesystem::path& file, const std::string& sql, int rows,
                 const std::function<void(sqlite3_stmt*, int)>& bind) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  tq::data::RegisterTextOrder(db);  // the text fields' indexes sort by it
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  for (int i = 0; i < rows; ++i) {
    bind(st, i);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}
