// Two stations storing orders at once on one folder reached through shares
// that pass the byte-range locks between them or not (bindfs mounts of one
// folder, one per station; one mount forwarding every lock as its own
// process's): every order a station is told it stored is stored under its
// number with that station's client, and where the locks do not pass the
// station that came second refuses with the message (at its start, as the
// program's start joins the folder before reading it), before anything is
// stored; a station stopped long enough to be taken for dead (inside a
// commit or between two) reads and changes nothing once it goes on.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>

#include <QString>

#include <chrono>
#include <csignal>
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
#include "platform/data/schema.h"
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

// How a station reaches the folder.
enum class Way { Folder, MountA, MountB, Forwarding };

struct Told {
  int station;  // 1 or 2
  std::string number;
  std::vector<std::string> boxes;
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
// answer stored (perhaps under the next free number) or refused with the
// message, nothing else said; every number told stored to one station only,
// stored under it with that station's client; no row no station was told of.
struct Outcome {
  std::map<std::string, int> storedBy;  // number -> station told it stored it
  int stored[3] = {}, refused[3] = {};
  std::string integrity;
  size_t orders = 0;  // stored since the seed
};
Outcome Check(const std::vector<Told>& told, const fs::path& server, const std::string (&clientOf)[3]) {
  Outcome out;
  for (const Told& t : told) {
    bool refusal = false, other = false;
    for (const std::string& box : t.boxes) {
      if ((box.find(kRefusal) != std::string::npos || box.find(kTakenForDead) != std::string::npos) &&
          box.find("nada foi gravado") != std::string::npos)
        refusal = true;
      else if (box.find(" já foi gravado em outra ordem de serviço. Esta ordem foi gravada com o número ") ==
               std::string::npos)
        other = true;
    }
    EXPECT_FALSE(other) << "station " << t.station << " was told: " << t.boxes.front();
    if (refusal) ++out.refused[t.station];
    if (refusal || other) continue;
    ++out.stored[t.station];
    EXPECT_TRUE(out.storedBy.emplace(t.number, t.station).second)
        << "number " << t.number << " told stored to both stations";
  }
  const std::map<std::string, std::string> orders = StoredOrders(server, out.integrity);
  EXPECT_EQ(out.integrity, "ok");
  for (const auto& [number, station] : out.storedBy) {
    auto it = orders.find(number);
    if (it == orders.end()) {
      ADD_FAILURE() << "order " << number << " told stored to station " << station << " is missing";
      continue;
    }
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
      {"one bindfs mount forwarding the locks as its own", Way::Forwarding, Way::Forwarding, "", false, false},
      {"one mount forwarding the locks, the second another computer", Way::Forwarding, Way::Forwarding,
       "outra-estacao", false, false},
  };
  const std::string clientOf[3] = {"", "000001", "000002"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string run = "run" + std::to_string(++n);
    const fs::path server = Server(run);
    std::vector<std::unique_ptr<BindMount>> mounts;
    std::map<Way, fs::path> drive;
    drive[Way::Folder] = server.parent_path();
    for (Way w : {c.first, c.second}) {
      if (drive.count(w)) continue;
      const fs::path c_ = Root() / run / (w == Way::MountA ? "a" : w == Way::MountB ? "b" : "f");
      mounts.push_back(std::make_unique<BindMount>(server, c_ / "Tramelquin2007", w == Way::Forwarding));
      drive[w] = c_;
    }
    // Station 1, then station 2 (or both at once); each joins the folder as
    // the program's start does, before it reads anything there.
    std::unique_ptr<ChildProcess> station[3];
    bool running[3] = {false, true, true};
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
        if (running[s]) Send(*station[s], "gravar " + clientOf[s]);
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
    if (c.locksPass) {
      EXPECT_EQ(refused[1] + refused[2], 0);
      EXPECT_EQ(stored[1] + stored[2], static_cast<int>(told.size()));
    } else if (c.atOnce) {
      EXPECT_TRUE(stored[1] == 0 || stored[2] == 0) << "both stations stored";
      EXPECT_GT(refused[1] + refused[2], 0) << "neither station refused";
    } else {
      EXPECT_EQ(stored[2], 0) << "the second station stored";
      EXPECT_GT(refused[2], 0) << "the second station was not refused";
    }
    std::cout << "[share] " << c.what << ": " << told.size() << " answers; station 1 told stored " << stored[1]
              << ", refused " << refused[1] << "; station 2 told stored " << stored[2] << ", refused "
              << refused[2] << "; " << o.orders << " orders stored; integrity " << o.integrity << std::endl;
  }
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
// sync, after the order went in and before the commit), between two orders,
// or before its first order. Station 2, starting meanwhile through the other
// mount (on this computer or as another one), is asked about the silent
// station 1, told it was turned off, and stores orders. Station 1, going on,
// reads and changes nothing more: every order either station was told it
// stored is stored under its number with that station's client, no number
// is told to both, no order is stored that no station was told of, and the
// file is sound. One test for each second station (each its own ctest
// entry): on this computer, or as another one.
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
  };
  const Stop stops[] = {
      {"at the journal's first sync", "pausa-diario", true, true},
      {"at the commit's last sync", "pausa-tabela", true, true},
      {"after the order went in, before its commit", "pausa", true, true},
      {"between two orders", "pausa-agora", false, true},
      {"before its first order", "pausa-agora", false, false},
  };
  const std::string clientOf[3] = {"", "000001", "000002"};
  int n = 0;
  const char* const secondPlays = GetParam() ? "outra-estacao" : "";
  for (const Stop& stop : stops) {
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
      novo(1);
    }
    Send(*station[1], stop.arm);
    ASSERT_EQ(station[1]->ReadLine().value_or("<nothing>"), stop.inWrite ? "armed" : "stopping");
    if (stop.inWrite) Send(*station[1], "gravar " + clientOf[1]);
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
    for (std::string line; (line = station[2]->ReadLine().value_or("end")) != "end";)
      EXPECT_NE(line.find("(processo " + std::to_string(station[1]->pid()) + ")"), std::string::npos) << line;
    std::this_thread::sleep_until(stoppedAt + StopLength());
    ::kill(station[1]->pid(), SIGCONT);
    if (stop.inWrite) {
      told.push_back(Answer(*station[1], 1));
      EXPECT_NE(told.back().boxes.size(), 0u) << "station 1 went on without a word";
    }
    for (int round = 0; round < 2; ++round)
      for (int s : {1, 2}) {
        novo(s);
        gravar(s);
      }
    for (int s : {1, 2}) {
      Send(*station[s], "quit");
      station[s]->Wait();
    }
    const Outcome o = Check(told, server, clientOf);
    EXPECT_EQ(o.stored[1], stop.firstOrder ? 1 : 0) << "station 1 stored after it was taken for dead";
    EXPECT_GE(o.stored[2], 2) << "station 2 did not store while station 1 stood still";
    std::cout << "[share] stopped " << stop.what << (*secondPlays ? " (station 2 another computer)" : "") << ": "
              << told.size() << " answers; station 1 told stored " << o.stored[1] << ", refused " << o.refused[1]
              << "; station 2 told stored " << o.stored[2] << ", refused " << o.refused[2] << "; " << o.orders
              << " orders stored; integrity " << o.integrity << std::endl;
  }
}

}  // namespace
}  // namespace tq::issuing
