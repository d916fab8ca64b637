// Whole-file writes that can never leave a half-written file: after a crash the file holds either
// its old content or the new one.
#pragma once
#include <string>
#include <string_view>

namespace tr {

// Writes `data` to a temporary file in the same folder, syncs it, renames it over `path` and syncs
// the folder. Returns false with the reason in `*error` when it could not; `path` is untouched then.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace tr
