// Whole-file writes that can never leave a half-written file: after a crash the file holds either
// its old content or the new one.
#pragma once
#include <string>
#include <string_view>

namespace tr {

// Writes `data` to a temporary file in the same folder, syncs it, renames it over `path` and syncs
// the folder. Returns false with the reason in `*error` when it could not; `path` is untouched then.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

// Moves a damaged file out of the way as it is, to `path` + ".damaged-" + the local time (made
// unique), as the settings store keeps its damaged database. The new name goes to `*aside`.
bool SetFileAside(const std::string& path, std::string* aside, std::string* error = nullptr);

// Removes the temporary files that a write killed between its write and its rename leaves in
// `folder` (".NAME.tmp-XXXXXX", and "NAME.part-XXXXXX" of downloads). Returns how many went.
int RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace tr
