// A test file layer registered over the program's SQLite file layer: each
// file it opens is the layer's own record (`Head`, first member a
// sqlite3_file) followed by the file the program's layer opened below it.
// Every method passes through to that file but xSync, which the test gives.
#pragma once

#include <sqlite3.h>

#include <cstddef>

namespace tq::testing {

// Head is the layer's own record; its rounded size is where the file below starts.
template <typename Head>
struct WatchedFile {
  // Rounds sizeof(Head) up to a multiple of 16 by adding 15 and clearing the low four bits: 24
  // gives 32, 32 stays 32. The code that opens a file must place the lower file at this same
  // offset.
  static constexpr std::size_t kHeadSize = (sizeof(Head) + 15) & ~static_cast<std::size_t>(15);
  // Steps kHeadSize bytes past the layer's record to reach the file the program's layer opened.
  static sqlite3_file* Below(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeadSize);
  }
};

// Sync is a template argument, so each test gets its own method table with its own xSync; every
// other entry forwards.
template <typename Head, int (*Sync)(sqlite3_file*, int)>
struct WatchedMethods : WatchedFile<Head> {
  using WatchedFile<Head>::Below;
  // Closes only the file below; the record itself is part of the memory SQLite gave for the whole
  // file.
  static int Close(sqlite3_file* f) { return Below(f)->pMethods->xClose(Below(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Below(f)->pMethods->xRead(Below(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return Below(f)->pMethods->xWrite(Below(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Below(f)->pMethods->xTruncate(Below(f), n); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Below(f)->pMethods->xFileSize(Below(f), n); }
  static int Lock(sqlite3_file* f, int l) { return Below(f)->pMethods->xLock(Below(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Below(f)->pMethods->xUnlock(Below(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* o) { return Below(f)->pMethods->xCheckReservedLock(Below(f), o); }
  static int FileControl(sqlite3_file* f, int op, void* a) { return Below(f)->pMethods->xFileControl(Below(f), op, a); }
  static int SectorSize(sqlite3_file* f) { return Below(f)->pMethods->xSectorSize(Below(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Below(f)->pMethods->xDeviceCharacteristics(Below(f)); }
  static int ShmMap(sqlite3_file* f, int r, int s, int e, void volatile** o) {
    return Below(f)->pMethods->xShmMap(Below(f), r, s, e, o);
  }
  static int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Below(f)->pMethods->xShmLock(Below(f), o, n, fl); }
  static void ShmBarrier(sqlite3_file* f) { Below(f)->pMethods->xShmBarrier(Below(f)); }
  static int ShmUnmap(sqlite3_file* f, int d) { return Below(f)->pMethods->xShmUnmap(Below(f), d); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Below(f)->pMethods->xFetch(Below(f), o, n, p); }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Below(f)->pMethods->xUnfetch(Below(f), o, p); }
  // Version 3, so SQLite may call the Shm and Fetch entries too. The order follows
  // sqlite3_io_methods, with Sync in the xSync slot.
  static constexpr sqlite3_io_methods kMethods = {
      3,         Close,       Read,    Write,      Truncate, Sync,  FileSize,  Lock,    Unlock, CheckReservedLock,
      FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
  };
};

}  // namespace tq::testing
