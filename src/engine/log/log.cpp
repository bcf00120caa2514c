/*
 * Keeps recent log lines in memory for searching and echoes them to stderr. Info, Warning and
 * Error all go through Write, which stores a line and then prints it under one mutex, so both
 * places see the same order. The echo settings affect printing only: a line below the echo level
 * is still stored.
 */
#include "engine/log/log.h"

#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {

constexpr size_t kMaxLines = 1000;

// Lines may come from any thread (a worker opening the store, say).
struct State {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};

State& S() {
    static State state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace

void Write(LogLevel level, std::string_view tag, std::string_view text) {
    State& s = S();
    const std::lock_guard lock(s.mutex);
    try {
        // Dropping half at once makes the costly shift of the remaining lines rare: at 1000 lines
        // the oldest 500 go, and the new one makes 501.
        if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
        s.lines.push_back({level, std::string(tag), std::string(text)});
    } catch (...) {
        // Out of memory while logging: the line still goes to stderr below.
    }
    if (s.echo && level >= s.echoLevel) {
        // The views need not end in a null character, so their lengths are passed as precisions.
        std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(text.size()), text.data());
    }
}

void Info(std::string_view tag, std::string_view text) {
    Write(LogLevel::Info, tag, text);
}
void Warning(std::string_view tag, std::string_view text) {
    Write(LogLevel::Warning, tag, text);
}
void Error(std::string_view tag, std::string_view text) {
    Write(LogLevel::Error, tag, text);
}

const std::vector<LogLine>& Lines() {
    return S().lines;
}
void Clear() {
    const std::lock_guard lock(S().mutex);
    S().lines.clear();
}

// Searches only the lines still kept, so an old message may have been dropped. An empty fragment
// matches any line.
bool Contains(std::string_view fragment) {
    const std::lock_guard lock(S().mutex);
    for (const LogLine& l : S().lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Contains(LogLevel level, std::string_view fragment) {
    const std::lock_guard lock(S().mutex);
    for (const LogLine& l : S().lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void SetEcho(bool echo) {
    const std::lock_guard lock(S().mutex);
    S().echo = echo;
}
void SetEchoLevel(LogLevel level) {
    const std::lock_guard lock(S().mutex);
    S().echoLevel = level;
}

}  // namespace engine::log
