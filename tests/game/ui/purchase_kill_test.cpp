// Purchases made from the real panels, with the program killed at every write it makes to the
// settings store on the way: after each kill the player has either not paid, or paid and got what
// was bought (or, where the ownership file is written first, got it without paying). Never paid
// for nothing.
#include "engine/storage/key_value_store.h"
#include "game/progression/develop_manager.h"
#include "game/ui/main_panel.h"
#include "tests/game/ui/garage_world.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tr::test {
namespace {

// A file system for SQLite that passes everything to the real one and kills the process just before
// its `killAt`-th write, as a phone's power or the system's task killer would.
namespace killvfs {
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
int g_writes = 0, g_killAt = 0;

struct File {
  sqlite3_file base;      // must come first: SQLite sees this
  sqlite3_file* real;     // the real file, allocated right after this struct
};
sqlite3_io_methods g_methods;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  if (g_killAt > 0 && ++g_writes >= g_killAt) raise(SIGKILL);
  return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  if (!file->real->pMethods) {
    f->pMethods = nullptr;
    return rc;
  }
  // Our methods are the real ones but for the write (the version and every call stay the same).
  g_methods = *file->real->pMethods;
  g_methods.xClose = [](sqlite3_file* x) { return Real(x)->pMethods->xClose(Real(x)); };
  g_methods.xRead = [](sqlite3_file* x, void* p, int n, sqlite3_int64 at) {
    return Real(x)->pMethods->xRead(Real(x), p, n, at);
  };
  g_methods.xWrite = Write;
  g_methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) { return Real(x)->pMethods->xTruncate(Real(x), size); };
  g_methods.xSync = [](sqlite3_file* x, int flags) { return Real(x)->pMethods->xSync(Real(x), flags); };
  g_methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) { return Real(x)->pMethods->xFileSize(Real(x), size); };
  g_methods.xLock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xLock(Real(x), l); };
  g_methods.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xUnlock(Real(x), l); };
  g_methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
    return Real(x)->pMethods->xCheckReservedLock(Real(x), out);
  };
  g_methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
    return Real(x)->pMethods->xFileControl(Real(x), op, arg);
  };
  g_methods.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
  g_methods.xDeviceCharacteristics = [](sqlite3_file* x) {
    return Real(x)->pMethods->xDeviceCharacteristics(Real(x));
  };
  g_methods.xShmMap = [](sqlite3_file* x, int pg, int sz, int extend, void volatile** out) {
    return Real(x)->pMethods->xShmMap(Real(x), pg, sz, extend, out);
  };
  g_methods.xShmLock = [](sqlite3_file* x, int off, int n, int flags) {
    return Real(x)->pMethods->xShmLock(Real(x), off, n, flags);
  };
  g_methods.xShmBarrier = [](sqlite3_file* x) { Real(x)->pMethods->xShmBarrier(Real(x)); };
  g_methods.xShmUnmap = [](sqlite3_file* x, int del) { return Real(x)->pMethods->xShmUnmap(Real(x), del); };
  g_methods.xFetch = [](sqlite3_file* x, sqlite3_int64 at, int n, void** out) {
    return Real(x)->pMethods->xFetch(Real(x), at, n, out);
  };
  g_methods.xUnfetch = [](sqlite3_file* x, sqlite3_int64 at, void* p) {
    return Real(x)->pMethods->xUnfetch(Real(x), at, p);
  };
  f->pMethods = &g_methods;
  return rc;
}

// Made the default in the child process only: the test process itself never writes through it.
void Install(int killAt) {
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = *g_real;
  g_vfs.zName = "killvfs";
  g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
  g_vfs.xOpen = Open;
  sqlite3_vfs_register(&g_vfs, 1);
  g_writes = 0;
  g_killAt = killAt;
}
}  // namespace killvfs

struct Balance {
  int coins = 0, diamonds = 0;
  bool operator==(const Balance&) const = default;
};

// The real game scene, built inside the child process (its host threads must be the child's own).
class ChildWorld : public GarageWorld {
 public:
  void TestBody() override {}
  // The game as it starts, then the settings store and data folder of the parent's test.
  void Start(const std::string& dataDir) {
    SetUp();
    std::filesystem::remove_all(dir.path());  // the child never gets to tidy up
    paths::SetPersistentData(dataDir);
  }
  // The garage opened on vehicle `id`, its buy button tapped.
  bool BuyInGarage(int id) {
    Open("CaragePanel");
    carousel().MoveToTarget(id);
    Frame();
    return Shown(garage->buyBtn) && garage->buyBtn->Click();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

struct Purchase {
  const char* name;
  Balance start;
  // Taps through the panels to buy it; false when the button to tap was not there.
  std::function<bool(ChildWorld&)> buy;
  int price;  // in coins or diamonds, as `inDiamonds` says
  bool inDiamonds;
  // What the player got, read back from the store and the ownership file after the kill.
  std::function<bool(const KeyValueStore&, const std::string& vehiclesFile)> got;
  friend void PrintTo(const Purchase& p, std::ostream* os) { *os << p.name; }
};

class PurchaseKill : public ::testing::TestWithParam<Purchase> {
 protected:
  std::string storeFile() const { return dir.File(KeyValueStore::kFileName); }

  // In a child process: the game, the purchase tapped on its panels, a few frames run; killed just
  // before the store's `killAt`-th write to the disk. Returns how the child ended.
  int RunChild(int killAt) {
    pid_t child = fork();
    if (child == 0) {
      ChildWorld w;
      w.Start(dir.path());
      killvfs::Install(0);
      auto store = std::make_unique<KeyValueStore>(storeFile());
      Prefs::Use(store.get());
      CurrencyManager::SetCoinCount(GetParam().start.coins);
      CurrencyManager::SetDiamondCount(GetParam().start.diamonds);
      w.Frames(2);  // the balance is on the disk before the tap
      killvfs::g_writes = 0;
      killvfs::g_killAt = killAt;
      if (!GetParam().buy(w)) _exit(3);
      w.Frames(5);
      Prefs::Use(nullptr);
      store.reset();  // the program's exit
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  TempDir dir;
};

TEST_P(PurchaseKill, NeverPaysForNothing) {
  const Purchase& p = GetParam();
  const std::string vehicles = dir.File("VehiclesSave");
  const std::string before = ReadAll(vehicles);
  bool finished = false;
  for (int killAt = 1; killAt < 200 && !finished; ++killAt) {
    for (const char* f : {"", "-wal", "-shm"}) std::remove((storeFile() + f).c_str());
    std::ofstream(vehicles, std::ios::binary | std::ios::trunc) << before;
    const int status = RunChild(killAt);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the button to buy it was not shown";
    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "child ended with " << status;

    KeyValueStore after(storeFile());
    ASSERT_TRUE(after.setAside().empty()) << "killed at write " << killAt << ": the store was damaged";
    const Balance now{after.GetInt(CurrencyManager::kCoinKey), after.GetInt(CurrencyManager::kDiamondKey)};
    Balance paid = p.start;
    (p.inDiamonds ? paid.diamonds : paid.coins) -= p.price;
    const bool got = p.got(after, ReadAll(vehicles));
    SCOPED_TRACE(std::string("killed at write ") + std::to_string(killAt) + (finished ? " (never: it ran to the end)" : ""));
    if (finished) {
      EXPECT_TRUE(got && now == paid) << "coins " << now.coins << ", diamonds " << now.diamonds;
    } else {
      EXPECT_TRUE(now == p.start || (got && now == paid))
          << "coins " << now.coins << ", diamonds " << now.diamonds << (got ? ", got it" : ", did not get it");
    }
  }
  EXPECT_TRUE(finished) << "the purchase never ran to its end";
}

bool OwnsVehicle(const std::string& file, int id, const std::string& name) {
  return file.find(std::to_string(id) + "," + name + ",0,0,") != std::string::npos;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PurchaseKill,
    ::testing::Values(
        Purchase{"CoinValueUpgrade", {500, 0},
                 [](ChildWorld&) { return MainPanel::Get()->coinValueBtnCoinBuy->Click(); }, 100, false,
                 [](const KeyValueStore& s, const std::string&) { return s.GetInt(DevelopManager::kCoinLevelKey) == 1; }},
        Purchase{"FlipBoostUpgrade", {500, 0},
                 [](ChildWorld&) { return MainPanel::Get()->filpBoostBtnCoinBuy->Click(); }, 100, false,
                 [](const KeyValueStore& s, const std::string&) { return s.GetInt(DevelopManager::kBoostLevelKey) == 1; }},
        Purchase{"VehicleForCoins", {1600, 0},
                 [](ChildWorld& w) { return w.BuyInGarage(1); },
                 1500, false,
                 [](const KeyValueStore&, const std::string& f) { return OwnsVehicle(f, 1, "Blue Bolt"); }},
        Purchase{"VehicleForDiamonds", {0, 70},
                 [](ChildWorld& w) { return w.BuyInGarage(3); },
                 60, true,
                 [](const KeyValueStore&, const std::string& f) { return OwnsVehicle(f, 3, "Springer"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tr::test
