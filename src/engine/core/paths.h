// Where the game's files live: packaged assets (read-only) and the persistent data folder.
#pragma once
#include <string>

namespace tr::paths {

// The packaged assets folder: $TR_ASSETS, else "assets" next to the program, else the source tree's.
const std::string& Assets();
void SetAssets(const std::string& dir);
// The persistent data folder: set from the command line, else $XDG_DATA_HOME/tumblerally,
// else ~/.local/share/tumblerally. Created on first use.
const std::string& PersistentData();
void SetPersistentData(const std::string& dir);
// The folder the running program lives in.
std::string ProgramDir();

}  // namespace tr::paths
