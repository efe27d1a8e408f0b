// Two stations storing orders at once on one folder reached through shares
// that pass the byte-range locks between them or not (bindfs mounts of one
// folder, one per station; mounts forwarding every lock as their own
// process's): every order a station is told it stored is stored under its
// number with that station's client, and where the locks do not pass the
// station that came second refuses with the message (at its start, as the
// program's start joins the folder before reading it), before anything is
// stored; where they pass for the stations' files but not as the tables
// need them (forwarded as the mount's own), every station refuses at its
// start; a station stopped long enough to be taken for dead (inside a
// commit or between two) reads and changes nothing once it goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>

#include <QString>

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "issuing/order_window.h"
#include "platform/data/locks.h"
#include "platform/data/schema.h"
#include "platform/data/share_check.h"
#include "platform/data/table.h"
#include "platform/data/text_order.h"
#include "platform/system/settings.h"
#include "testing/bind_mount.h"
#include "testing/child_process.h"
#include "testing/fixture.h"

namespace tq::issuing {
namespace {

namespace fs = std::filesystem;
using tq::testing::BindMount;
using tq::testing::ChildProcess;

constexpr int kRounds = 20;
constexpr char kRefusal[] = "não repassa os bloqueios de arquivo entre as estações";
// A station taken for dead while it was stopped, refused once it goes on.
constexpr char kTakenForDead[] = "deixou de guardar o bloqueio desta estação";
// An order stored, a read after its commit refused: told stored, then why.
constexpr char kStoredThen[] = "A ordem de serviço foi gravada com o número ";

// The words of a refusal of the folder's stations.
bool StationsRefusal(const std::string& box) {
  return box.find(kRefusal) != std::string::npos || box.find(kTakenForDead) != std::string::npos;
}
// A refusal that says nothing was stored (a Gravar refused at a read says it first).
bool SaysNothingStored(const std::string& box) {
  return box.find("nada foi gravado") != std::string::npos || box.find("Nada foi gravado") != std::string::npos;
}

// How a station reaches the folder.
enum class Way { Folder, MountA, MountB, Forwarding, ForwardingB };

struct Told {
  int station;  // 1 or 2
  std::string number;
  std::vector<std::string> boxes;
  bool idle = false;  // Gravar could not be pressed (a Novo refused left no order to store)
};

class ShareLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = BindMount::Unavailable()) GTEST_SKIP() << "not run: " << *why;
    folder_ = std::make_unique<tq::testing::FixtureFolder>();
    tq::testing::SeedRegistrations();
    tq::testing::SeedOrders();
    // Every table of the office's folder, then it is set up.
    for (const tq::data::TableDef* def : tq::data::AllTables()) {
      if (def->scratch) continue;
      tq::data::Table t("Tramelquin2007", def->name);
      t.Open();
    }
  }
  fs::path Root() const { return folder_->folder().root(); }

  // A copy of the seeded folder, as a server holds it (its table files only:
  // this test program is no station of it).
  fs::path Server(const std::string& run) const {
    const fs::path server = Root() / run / "servidor" / "Tramelquin2007";
    fs::create_directories(server);
    for (const auto& e : fs::directory_iterator(folder_->folder().dataDir()))
      if (e.is_regular_file() && e.path().extension() == ".db") fs::copy_file(e.path(), server / e.path().filename());
    return server;
  }
  // The settings of a station whose drive C holds the folder as `c`.
  fs::path Settings(const std::string& run, const std::string& station, const fs::path& c) const {
    tq::sys::Settings s = tq::sys::Settings::Load(folder_->folder().configPath());
    s.Set("drives", "C", c.string());
    const fs::path path = Root() / run / (station + ".conf");
    s.Save(path);
    return path;
  }
  static std::unique_ptr<ChildProcess> Station(const fs::path& settings, const std::vector<std::string>& args) {
    const std::string kept = ::getenv("TRAMELQUIN_CONFIG");
    ::setenv("TRAMELQUIN_CONFIG", settings.c_str(), 1);
    auto child = std::make_unique<ChildProcess>(TQ_ORDER_STATION, args);
    ::setenv("TRAMELQUIN_CONFIG", kept.c_str(), 1);
    return child;
  }
  static void Send(ChildProcess& s, const std::string& line) { s.WriteLine(line); }
  static Told Answer(ChildProcess& s, int station) {
    Told told{station, "", {}};
    const std::string stored = s.ReadLine().value_or("<nothing>");
    if (stored == "idle") {
      told.idle = true;
      return told;
    }
    EXPECT_EQ(stored.rfind("stored ", 0), 0u) << stored;
    if (stored.rfind("stored ", 0) == 0) told.number = stored.substr(7);
    for (std::string line; (line = s.ReadLine().value_or("end")) != "end";)
      told.boxes.push_back(line.rfind("box ", 0) == 0 ? line.substr(4) : line);
    return told;
  }

  std::unique_ptr<tq::testing::FixtureFolder> folder_;
};

// COMANDA -> CODCLI of the server's order file, and its integrity check.
std::map<std::string, std::string> StoredOrders(const fs::path& server, std::string& integrity) {
  std::map<std::string, std::string> orders;
  sqlite3* db = nullptr;
  sqlite3_open_v2((server / "tbordem.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  tq::data::RegisterTextOrder(db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  integrity.clear();
  while (sqlite3_step(st) == SQLITE_ROW) integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT COMANDA, CODCLI FROM tbordem", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    orders[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return orders;
}

// What the stations were told, against what the server's file holds: each
// answer stored (perhaps under the next free number; or stored, then a read
// refused, said after) or refused with the message, nothing else said; every
// number told stored to one station only, stored under it with that
// station's client; no row no station was told of.
struct Outcome {
  std::map<std::string, int> storedBy;  // number -> station told it stored it
  int stored[3] = {}, refused[3] = {};
  std::string integrity;
  size_t orders = 0;  // stored since the seed
  int lost = 0;       // told stored, and missing or under another client
  int toldToBoth = 0;  // numbers told stored to both stations
};
Outcome Check(const std::vector<Told>& told, const fs::path& server, const std::string (&clientOf)[3]) {
  Outcome out;
  for (const Told& t : told) {
    if (t.idle) continue;
    bool refusal = false, storedThen = false, other = false;
    for (const std::string& box : t.boxes) {
      if (StationsRefusal(box) && SaysNothingStored(box))
        refusal = true;
      else if (box.rfind(kStoredThen + t.number + ".", 0) == 0)
        storedThen = true;
      else if (storedThen && StationsRefusal(box) && box.find(" não foi lida") != std::string::npos)
        continue;  // what it could not read after
      else if (box.find(" já foi gravado em outra ordem de serviço. Esta ordem foi gravada com o número ") ==
               std::string::npos)
        other = true;
    }
    EXPECT_FALSE(other) << "station " << t.station << " was told: " << t.boxes.front();
    EXPECT_FALSE(refusal && storedThen) << "station " << t.station << " told both stored and not";
    if (refusal) ++out.refused[t.station];
    if (refusal || other) continue;
    ++out.stored[t.station];
    const bool once = out.storedBy.emplace(t.number, t.station).second;
    out.toldToBoth += !once;
    EXPECT_TRUE(once) << "number " << t.number << " told stored to both stations";
  }
  const std::map<std::string, std::string> orders = StoredOrders(server, out.integrity);
  EXPECT_EQ(out.integrity, "ok");
  for (const auto& [number, station] : out.storedBy) {
    auto it = orders.find(number);
    if (it == orders.end()) {
      ++out.lost;
      ADD_FAILURE() << "order " << number << " told stored to station " << station << " is missing";
      continue;
    }
    out.lost += it->second != clientOf[station];
    EXPECT_EQ(it->second, clientOf[station]) << "order " << number << " told stored to station " << station;
  }
  out.orders = orders.size() - 5;
  EXPECT_EQ(out.orders, out.storedBy.size()) << "rows stored that no station was told of";
  return out;
}

TEST_F(ShareLocksTest, EveryOrderToldStoredIsStoredOrTheSecondStationRefuses) {
  struct Case {
    const char* what;
    Way first, second;
    const char* secondPlays;  // the second station is another computer (judged by its beat); "": this one
    bool atOnce;              // both begin together (else the first stores one order alone)
    bool locksPass;
    // Every station refused at its start: the share lets a table's lock go
    // once another program of the computer closes the file, or takes every
    // program's locks as one program's.
    bool refusedAtStart = false;
  };
  const Case cases[] = {
      {"one folder, no share", Way::Folder, Way::Folder, "", false, true},
      {"one bindfs mount for both", Way::MountA, Way::MountA, "", false, true},
      {"two bindfs mounts of one folder", Way::MountA, Way::MountB, "", false, false},
      {"two bindfs mounts, the second station another computer", Way::MountA, Way::MountB, "outra-estacao", false,
       false},
      {"two bindfs mounts, both stations beginning at once", Way::MountA, Way::MountB, "", true, false},
      {"two bindfs mounts, at once, the second another computer", Way::MountA, Way::MountB, "outra-estacao", true,
       false},
      {"one bindfs mount forwarding the locks as its own", Way::Forwarding, Way::Forwarding, "", false, false, true},
      {"one mount forwarding the locks, the second another computer", Way::Forwarding, Way::Forwarding,
       "outra-estacao", false, false, true},
      // Two computers, each mounting the share with its lock forwarding: the
      // stations' own locks pass between them, the tables' do not hold.
      {"two mounts forwarding the locks, one per station", Way::Forwarding, Way::ForwardingB, "outra-estacao", false,
       false, true},
  };
  const std::string clientOf[3] = {"", "000001", "000002"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = "run" + std::to_string(++n);
    if (c.first == Way::Forwarding || c.second == Way::Forwarding)
      if (const auto why = BindMount::ForwardingUnavailable()) {
        std::cout << "[share] " << c.what << ": not run: " << *why << std::endl;
        continue;
      }
    const fs::path server = Server(run);
    std::vector<std::unique_ptr<BindMount>> mounts;
    std::map<Way, fs::path> drive;
    drive[Way::Folder] = server.parent_path();
    for (Way w : {c.first, c.second}) {
      if (drive.count(w)) continue;
      const fs::path c_ =
          Root() / run / (w == Way::MountA ? "a" : w == Way::MountB ? "b" : w == Way::Forwarding ? "f" : "g");
      mounts.push_back(
          std::make_unique<BindMount>(server, c_ / "Tramelquin2007", w == Way::Forwarding || w == Way::ForwardingB));
      drive[w] = c_;
    }
    // Station 1, then station 2 (or both at once); each joins the folder as
    // the program's start does, before it reads anything there.
    std::unique_ptr<ChildProcess> station[3];
    bool running[3] = {false, true, true};
    int asked[3] = {};  // orders each station was asked to store
    std::vector<Told> told;
    station[1] = Station(Settings(run, "um", drive[c.first]), {});
    auto novo = [&](int s) {
      Send(*station[s], "novo");
      const std::string answer = station[s]->ReadLine().value_or("<nothing>");
      if (answer.rfind("refused ", 0) == 0) {
        told.push_back({s, "", {answer.substr(8)}});
        running[s] = false;
        return;
      }
      EXPECT_EQ(answer.rfind("proposed ", 0), 0u) << answer;
    };
    if (!c.atOnce) {
      novo(1);
      if (running[1]) {
        Send(*station[1], "gravar " + clientOf[1]);
        ++asked[1];
        told.push_back(Answer(*station[1], 1));
      }
    }
    std::vector<std::string> secondArgs;
    if (*c.secondPlays) secondArgs.push_back(c.secondPlays);
    station[2] = Station(Settings(run, "dois", drive[c.second]), secondArgs);
    for (int round = 0; round < kRounds; ++round) {
      for (int s : {1, 2})
        if (running[s]) novo(s);
      for (int s : {1, 2})
        if (running[s]) {
          Send(*station[s], "gravar " + clientOf[s]);
          ++asked[s];
        }
      for (int s : {1, 2})
        if (running[s]) told.push_back(Answer(*station[s], s));
    }
    for (int s : {1, 2}) {
      Send(*station[s], "quit");
      station[s]->Wait();
    }

    const Outcome o = Check(told, server, clientOf);
    const int(&stored)[3] = o.stored;
    const int(&refused)[3] = o.refused;
    if (c.refusedAtStart) {
      EXPECT_EQ(stored[1] + stored[2], 0) << "a station stored";
      EXPECT_GT(refused[1], 0) << "the first station was not refused";
      EXPECT_GT(refused[2], 0) << "the second station was not refused";
    } else if (c.locksPass) {
      EXPECT_EQ(refused[1] + refused[2], 0);
      EXPECT_EQ(stored[1] + stored[2], static_cast<int>(told.size()));
    } else if (c.atOnce) {
      EXPECT_TRUE(stored[1] == 0 || stored[2] == 0) << "both stations stored";
      EXPECT_GT(refused[1] + refused[2], 0) << "neither station refused";
    } else {
      EXPECT_EQ(stored[2], 0) << "the second station stored";
      EXPECT_GT(refused[2], 0) << "the second station was not refused";
    }
    // The station let in stores every order it was asked to: a station
    // refused meanwhile stops nothing of it.
    for (int s : {1, 2})
      if (stored[s] > 0) EXPECT_EQ(stored[s], asked[s]) << "station " << s << " was let in and stored only some";
    std::cout << "[share] " << c.what << ": " << told.size() << " answers; station 1 told stored " << stored[1]
              << ", refused " << refused[1] << "; station 2 told stored " << stored[2] << ", refused "
              << refused[2] << "; " << o.orders << " orders stored; integrity " << o.integrity << std::endl;
  }
}


// A station's file left in the folder `server` (no process holds its lock):
// made whole under another name, then put in place, as a station makes it.
void LeaveStationFile(const fs::path& server, char digit, const std::string& station, const std::string& host,
                      bool earlierBoot) {
  const fs::path stations = server / tq::data::kStationsFolder;
  fs::create_directories(stations);
  const fs::path file = stations / std::string(32, digit), made = stations / ".nova-teste";
  std::ofstream(made) << "Tramelquin Advanced: uma estação\nstation=" << station << "\nhost=" << host
                      << "\npid=4242\nstart=9\nbeat=7\n";
  if (earlierBoot) {
    // Last changed a day ago, before this computer booted.
    timespec wall{}, boot{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    const timespec before{wall.tv_sec - boot.tv_sec - 86400, 0};
    const timespec both[2] = {before, before};
    ::utimensat(AT_FDCWD, made.c_str(), both, 0);
  }
  fs::rename(made, file);
}

// The station id of another boot of this computer.
std::string OtherBootOfThisComputer() {
  const std::string here = tq::data::detail::ThisStation();
  const size_t slash = here.find('/');
  return "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d" + (slash == std::string::npos ? "/pid" : here.substr(slash));
}

// A station that starts on a folder where another station's file was left
// (its station gone: a computer switched off, a program killed) stores at
// once and is asked nothing where the folder shows that station gone: on a
// local disk (the locks pass; after the silence), a file this computer left
// at an earlier boot (on a local disk at once; through a mount that may keep
// the locks, after the silence). Only where nothing can show it (another
// computer's file, through such a mount) is the user asked, once: Sim
// stores, Não ends the start.
TEST_F(ShareLocksTest, AGoneStationsFileStopsNothingWhereTheFolderShowsItGone) {
  struct Case {
    const char* what;
    Way way;
    bool thisComputer;  // the file is of this computer's earlier boot; else another computer's
    const char* answer;  // "--sim", or "" (Não)
    int asked;
    bool stores;
  };
  const Case cases[] = {
      {"another computer's file, on a local disk", Way::Folder, false, "", 0, true},
      {"this computer's file of an earlier boot, on a local disk", Way::Folder, true, "", 0, true},
      {"this computer's file of an earlier boot, through a FUSE mount", Way::MountA, true, "", 0, true},
      {"another computer's file through a FUSE mount, said turned off", Way::MountA, false, "--sim", 1, true},
      {"another computer's file through a FUSE mount, said not turned off", Way::MountA, false, "", 1, false},
  };
  const std::string host = tq::data::detail::ThisHostName();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = "gone" + std::to_string(++n);
    const fs::path server = Server(run);
    LeaveStationFile(server, 'c', c.thisComputer ? OtherBootOfThisComputer() : "outra-estacao",
                     c.thisComputer ? host : "CAIXA-3", c.thisComputer);
    std::unique_ptr<BindMount> mount;
    fs::path drive = server.parent_path();
    if (c.way == Way::MountA) {
      drive = Root() / run / "a";
      mount = std::make_unique<BindMount>(server, drive / "Tramelquin2007", false);
    }
    std::vector<std::string> args;
    if (*c.answer) args.push_back(c.answer);
    const std::unique_ptr<ChildProcess> station = Station(Settings(run, "um", drive), args);
    Send(*station, "novo");
    const std::string proposed = station->ReadLine().value_or("<nothing>");
    if (c.stores) {
      EXPECT_EQ(proposed.rfind("proposed ", 0), 0u) << proposed;
      Send(*station, "gravar 000001");
      const Told told = Answer(*station, 1);
      EXPECT_TRUE(told.boxes.empty()) << told.boxes.front();
      EXPECT_FALSE(fs::exists(server / tq::data::kStationsFolder / std::string(32, 'c'))) << "its file stays";
    } else {
      EXPECT_NE(proposed.find("mas não foi dada por encerrada"), std::string::npos) << proposed;
      EXPECT_TRUE(fs::exists(server / tq::data::kStationsFolder / std::string(32, 'c'))) << "its file was removed";
    }
    Send(*station, "perguntas");
    EXPECT_EQ(station->ReadLine().value_or("<nothing>"), "perguntas " + std::to_string(c.asked));
    for (std::string line; (line = station->ReadLine().value_or("end")) != "end";)
      EXPECT_NE(line.find("A estação \"CAIXA-3\" (processo 4242)"), std::string::npos) << line;
    Send(*station, "quit");
    station->Wait();
    std::string integrity;
    EXPECT_EQ(StoredOrders(server, integrity).size(), c.stores ? 6u : 5u);
  }
}

// A station whose start was refused (the user said a silent station was not
// turned off) leaves the folder at once, though it runs on: a station
// started after it through another mount, told the silent station was
// turned off, stores every order it is asked to.
TEST_F(ShareLocksTest, AStartRefusedByNaoLeavesTheFolderToTheStationLetIn) {
  const std::string run = "naoinicio";
  const fs::path server = Server(run);
  LeaveStationFile(server, 'c', "outra-estacao", "CAIXA-3", false);
  BindMount a(server, Root() / run / "a" / "Tramelquin2007", false);
  BindMount b(server, Root() / run / "b" / "Tramelquin2007", false);
  const std::unique_ptr<ChildProcess> refused = Station(Settings(run, "um", Root() / run / "a"), {});
  Send(*refused, "novo");
  const std::string said = refused->ReadLine().value_or("<nothing>");
  ASSERT_NE(said.find("mas não foi dada por encerrada"), std::string::npos) << said;
  const std::unique_ptr<ChildProcess> letIn = Station(Settings(run, "dois", Root() / run / "b"), {"--sim"});
  constexpr int kOrders = 3;
  for (int i = 0; i < kOrders; ++i) {
    SCOPED_TRACE(i);
    Send(*letIn, "novo");
    const std::string proposed = letIn->ReadLine().value_or("<nothing>");
    ASSERT_EQ(proposed.rfind("proposed ", 0), 0u) << proposed;
    Send(*letIn, "gravar 000001");
    const Told told = Answer(*letIn, 2);
    EXPECT_TRUE(told.boxes.empty()) << told.boxes.front();
  }
  Send(*letIn, "quit");
  letIn->Wait();
  Send(*refused, "quit");
  refused->Wait();
  std::string integrity;
  EXPECT_EQ(StoredOrders(server, integrity).size(), 5u + kOrders);
  EXPECT_EQ(integrity, "ok");
}

// A station silent since after this one started, through a mount that may
// keep the locks: the order's Gravar asks once; said not turned off, that
// Gravar and the next store nothing and the next asks nothing, until the
// silent station's file goes.
TEST_F(ShareLocksTest, AfterNaoTheNextGravarIsRefusedWithoutAQuestion) {
  const fs::path server = Server("nao");
  BindMount mount(server, Root() / "nao" / "a" / "Tramelquin2007", false);
  const std::unique_ptr<ChildProcess> station = Station(Settings("nao", "um", Root() / "nao" / "a"), {});
  Send(*station, "novo");
  ASSERT_EQ(station->ReadLine().value_or("<nothing>").rfind("proposed ", 0), 0u);
  LeaveStationFile(server, 'c', "outra-estacao", "CAIXA-3", false);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "the first Gravar" : "the next Gravar");
    Send(*station, "gravar 000001");
    const Told told = Answer(*station, 1);
    ASSERT_EQ(told.boxes.size(), 1u);
    EXPECT_NE(told.boxes[0].find("mas não foi dada por encerrada"), std::string::npos) << told.boxes[0];
    EXPECT_NE(told.boxes[0].find("nada foi gravado"), std::string::npos) << told.boxes[0];
  }
  Send(*station, "perguntas");
  EXPECT_EQ(station->ReadLine().value_or("<nothing>"), "perguntas 1");
  for (std::string line; (line = station->ReadLine().value_or("end")) != "end";) {
  }
  fs::remove(server / tq::data::kStationsFolder / std::string(32, 'c'));
  Send(*station, "gravar 000001");
  const Told told = Answer(*station, 1);
  EXPECT_TRUE(told.boxes.empty()) << told.boxes.front();
  Send(*station, "quit");
  station->Wait();
  std::string integrity;
  EXPECT_EQ(StoredOrders(server, integrity).size(), 6u);
  EXPECT_EQ(integrity, "ok");
}

// Whether a process is stopped (by a signal), as /proc tells.
bool Stopped(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// How long the stopped station stays stopped at least, in seconds: past the
// silence by default (TQ_TEST_STOP_SECONDS sets a longer stop).
std::chrono::seconds StopLength() {
  const char* set = ::getenv("TQ_TEST_STOP_SECONDS");
  const long long s = set ? std::atoll(set) : 0;
  return std::chrono::seconds(s > 0 ? s : 6);
}

// Two mounts that do not pass the locks; station 1 stops (a suspended
// laptop, a stalled share), the stop armed from inside it: inside the
// commit of an order (at the journal's first sync, at the table file's
// sync, after the order went in and before the commit, right after the
// commit's journal was removed), between two orders, or before its first
// order. Station 2, starting meanwhile through the other mount (on this
// computer or as another one), is asked about the silent station 1, told it
// was turned off, and stores orders. Station 1, going on, reads and changes
// nothing more while station 2 runs (an order whose commit was durable is
// told stored, once; each read refused says what it did not read, never that
// nothing was stored); once station 2 quits, station 1 is let in again and
// stores an order, reading the folder as it is (not as its mount kept it):
// every order either station was told it stored is stored under its number
// with that station's client, no number is told to both, no order is stored
// that no station was told of, and the file is sound.
// One test for each second station (each its own ctest entry): on this
// computer, or as another one.
class StoppedStationTest : public ShareLocksTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(SecondStation, StoppedStationTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AnotherComputer" : "ThisComputer");
                         });

TEST_P(StoppedStationTest, AStationStoppedAndTakenForDeadChangesNothingOnceItGoesOn) {
  struct Stop {
    const char* what;
    const char* arm;  // the command that stops it
    bool inWrite;     // inside the write of its second order (else after its answer)
    bool firstOrder;  // it stored an order before
    bool durable = false;  // stopped once that write's commit was durable: it is told stored
    // Inside the Novo of its second order, once it proposed a number: going
    // on, the Novo is refused and the window is as it was (no Gravar on that
    // number, which station 2 may have stored meanwhile, even once station 2
    // quit and station 1 is let in again).
    bool inNovo = false;
  };
  const Stop stops[] = {
      {"at the journal's first sync", "pausa-diario", true, true},
      {"at the commit's last sync", "pausa-tabela", true, true},
      {"after the order went in, before its commit", "pausa", true, true},
      {"between two orders", "pausa-agora", false, true},
      {"before its first order", "pausa-agora", false, false},
      {"right after the order journal's removal", "pausa-remocao", true, true, true},
      {"inside Novo, after its proposal", "pausa-novo", false, true, false, true},
  };
  const std::string clientOf[3] = {"", "000001", "000002"};
  int n = 0;
  for (const Stop& stop : stops) {
    {
      const char* const secondPlays = GetParam() ? "outra-estacao" : "";
      SCOPED_TRACE(std::string(stop.what) + (*secondPlays ? ", the second station another computer" : ""));
      const std::string run = "pausa" + std::to_string(++n);
      const fs::path server = Server(run);
      BindMount a(server, Root() / run / "a" / "Tramelquin2007", false);
      BindMount b(server, Root() / run / "b" / "Tramelquin2007", false);
      std::unique_ptr<ChildProcess> station[3];
      station[1] = Station(Settings(run, "um", Root() / run / "a"), {});
      std::vector<Told> told;
      auto novo = [&](int s) {
        Send(*station[s], "novo");
        const std::string answer = station[s]->ReadLine().value_or("<nothing>");
        EXPECT_EQ(answer.rfind("proposed ", 0), 0u) << answer;
      };
      auto gravar = [&](int s) {
        Send(*station[s], "gravar " + clientOf[s]);
        told.push_back(Answer(*station[s], s));
      };
      novo(1);
      if (stop.firstOrder) {
        gravar(1);
        if (!stop.inNovo) novo(1);
      }
      Send(*station[1], stop.arm);
      ASSERT_EQ(station[1]->ReadLine().value_or("<nothing>"), stop.inWrite || stop.inNovo ? "armed" : "stopping");
      if (stop.inWrite) Send(*station[1], "gravar " + clientOf[1]);
      if (stop.inNovo) Send(*station[1], "novo");
      for (int i = 0; i < 500 && !Stopped(station[1]->pid()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_TRUE(Stopped(station[1]->pid())) << "station 1 did not stop";
      const auto stoppedAt = std::chrono::steady_clock::now();
      // Station 2 starts while station 1 stands still; told that the silent
      // station was turned off, it stores.
      std::vector<std::string> args = {"--sim"};
      if (*secondPlays) args.push_back(secondPlays);
      station[2] = Station(Settings(run, "dois", Root() / run / "b"), args);
      novo(2);
      gravar(2);
      novo(2);
      gravar(2);
      Send(*station[2], "perguntas");
      const std::string asked = station[2]->ReadLine().value_or("<nothing>");
      EXPECT_EQ(asked, "perguntas 1") << "station 2 was not asked once about the silent station";
      // Named as another computer's station, or as a program of this one
      // (each question the station says as "pergunta <text>").
      const std::string pid = std::to_string(station[1]->pid());
      const std::string named =
          *secondPlays ? "pergunta A estação \"" : "pergunta O sistema aberto neste mesmo computador como processo " + pid + ",";
      for (std::string line; (line = station[2]->ReadLine().value_or("end")) != "end";) {
        EXPECT_EQ(line.rfind(named, 0), 0u) << line;
        if (*secondPlays) EXPECT_NE(line.find("(processo " + pid + ")"), std::string::npos) << line;
      }
      std::this_thread::sleep_until(stoppedAt + StopLength());
      ::kill(station[1]->pid(), SIGCONT);
      if (stop.inNovo) {
        // Its Novo refused at the read after the proposal, and said so.
        EXPECT_EQ(station[1]->ReadLine().value_or("<nothing>").rfind("proposed ", 0), 0u);
        Send(*station[1], "caixas");
        std::vector<std::string> boxes;
        for (std::string line; (line = station[1]->ReadLine().value_or("end")) != "end";) boxes.push_back(line);
        ASSERT_EQ(boxes.size(), 1u) << "station 1 went on without a word, or said more";
        EXPECT_TRUE(StationsRefusal(boxes[0]) && boxes[0].find("/tbordem.db\" não foi lida") != std::string::npos)
            << boxes[0];
        // Station 2 quits: station 1, let in again, has no order to store
        // until its next Novo, whatever number it showed.
        Send(*station[2], "quit");
        station[2]->Wait();
        Send(*station[1], "gravar " + clientOf[1]);
        EXPECT_EQ(station[1]->ReadLine().value_or("<nothing>"), "idle") << "Gravar was on after a refused Novo";
        novo(1);
        gravar(1);
        Send(*station[1], "quit");
        station[1]->Wait();
        const Outcome o = Check(told, server, clientOf);
        EXPECT_EQ(o.stored[1], 2) << "station 1 stored after its Novo was refused, or not once let in again";
        EXPECT_EQ(o.stored[2], 2) << "station 2 did not store while station 1 stood still";
        std::cout << "[share] stopped " << stop.what << (*secondPlays ? " (station 2 another computer)" : "")
                  << ": station 1 told stored " << o.stored[1] << "; station 2 told stored " << o.stored[2] << "; "
                  << o.orders << " orders stored; lost " << o.lost << "; told to both " << o.toldToBoth
                  << "; integrity " << o.integrity << std::endl;
        continue;
      }
      if (stop.inWrite) {
        told.push_back(Answer(*station[1], 1));
        EXPECT_NE(told.back().boxes.size(), 0u) << "station 1 went on without a word";
      }
      if (stop.durable) {
        // The window shows the order stored: there is no Gravar to press again.
        Send(*station[1], "gravar " + clientOf[1]);
        EXPECT_EQ(station[1]->ReadLine().value_or("<nothing>"), "idle") << "the stored order could be stored again";
      }
      // A look-up, refused: it says what it did not read.
      Send(*station[1], "consulta 0000000001");
      const std::string lookup = station[1]->ReadLine().value_or("<nothing>");
      EXPECT_TRUE(lookup.rfind("error ", 0) == 0 && StationsRefusal(lookup) &&
                  lookup.find("/tbordem.db\" não foi lida") != std::string::npos)
          << lookup;
      EXPECT_FALSE(SaysNothingStored(lookup)) << lookup;
      for (int round = 0; round < 2; ++round)
        for (int s : {1, 2}) {
          novo(s);
          gravar(s);
        }
      // Station 2 quits: station 1, let in again, stores from the folder as
      // it is now.
      Send(*station[2], "quit");
      station[2]->Wait();
      novo(1);
      gravar(1);
      Send(*station[1], "quit");
      station[1]->Wait();
      const Outcome o = Check(told, server, clientOf);
      EXPECT_EQ(o.stored[1], (stop.firstOrder ? 1 : 0) + (stop.durable ? 1 : 0) + 1)
          << "station 1 stored after it was taken for dead, was not told of an order it stored, or did not store "
             "once let in again";
      EXPECT_GE(o.stored[2], 2) << "station 2 did not store while station 1 stood still";
      std::cout << "[share] stopped " << stop.what << (*secondPlays ? " (station 2 another computer)" : "") << ": "
                << told.size() << " answers; station 1 told stored " << o.stored[1] << ", refused " << o.refused[1]
                << "; station 2 told stored " << o.stored[2] << ", refused " << o.refused[2] << "; " << o.orders
                << " orders stored; lost " << o.lost << "; told to both " << o.toldToBoth << "; integrity "
                << o.integrity << std::endl;
    }
  }
}

}  // namespace
}  // namespace tq::issuing
