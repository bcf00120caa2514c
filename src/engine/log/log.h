#pragma once
// The platform log: information, warning and error lines with a subsystem tag.
//
// Lines go to stderr (unless muted) and to an in-memory record that tests read. Logging never throws, and
// any thread may log.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

namespace log {

void Info(std::string_view tag, std::string_view text);
void Warning(std::string_view tag, std::string_view text);
void Error(std::string_view tag, std::string_view text);
void Write(LogLevel level, std::string_view tag, std::string_view text);

// The record of lines written since the last Clear (at most the last 1000), to read while no other thread
// logs.
const std::vector<LogLine>& Lines();
void Clear();
// True when some recorded line contains `fragment` (at `level`, if one is given).
bool Contains(std::string_view fragment);
bool Contains(LogLevel level, std::string_view fragment);

// Mutes or unmutes the copy to stderr; the record is kept either way.
void SetEcho(bool echo);
// Only lines of this level or above reach stderr (the record keeps all).
void SetEchoLevel(LogLevel level);

}  // namespace log
}  // namespace engine
