// Logging: levels, to stderr and to a log file in the persistent folder.
#pragma once
#include <spdlog/spdlog.h>
#include <string>

namespace tr::log {

// Opens the log file in `folder` (empty: stderr only). Safe to call again; the last call wins.
void Init(const std::string& folder, spdlog::level::level_enum level = spdlog::level::info);
// Stops file logging and returns to stderr only.
void Shutdown();

template <class... A> void Debug(spdlog::format_string_t<A...> f, A&&... a) { spdlog::debug(f, std::forward<A>(a)...); }
template <class... A> void Info(spdlog::format_string_t<A...> f, A&&... a) { spdlog::info(f, std::forward<A>(a)...); }
template <class... A> void Warn(spdlog::format_string_t<A...> f, A&&... a) { spdlog::warn(f, std::forward<A>(a)...); }
template <class... A> void Error(spdlog::format_string_t<A...> f, A&&... a) { spdlog::error(f, std::forward<A>(a)...); }

}  // namespace tr::log
