/*
 * Builds one spdlog logger over stderr and an optional log file and makes it the default, which
 * the templates in log.h write to.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>
#include <vector>

namespace tr::log {

void Init(const std::string& folder, spdlog::level::level_enum level) {
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  if (!folder.empty()) {
    std::error_code ec;
    // The error is not looked at here, since a missing folder shows up when the file is opened.
    std::filesystem::create_directories(folder, ec);
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(folder + "/tumblerally.log", true));
    } catch (const spdlog::spdlog_ex& e) {
      // A read-only folder must not stop the game; stderr still works.
      fprintf(stderr, "log: cannot open log file in %s: %s\n", folder.c_str(), e.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>("tr", sinks.begin(), sinks.end());
  logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
  logger->set_level(level);
  // Debug lines may stay buffered until a line of info or higher is logged.
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
}

// The new default logger has no file sink, and its level is back at info.
void Shutdown() { Init(""); }

}  // namespace tr::log
