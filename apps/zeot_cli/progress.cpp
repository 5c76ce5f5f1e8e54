/*
 * Draws a throttled progress line on standard error. The constructor decides once whether drawing
 * is enabled, update drops calls that come too early or too close together, and finish erases a
 * terminal line that was drawn.
 */
#include "progress.hpp"

#include <cstdio>

#include <unistd.h>

namespace zeot::cli {

namespace {

constexpr auto kDelay = std::chrono::seconds(1);
// On a terminal the line is redrawn at most ten times a second; elsewhere
// (a log file) one line every two seconds.
constexpr auto kTerminalInterval = std::chrono::milliseconds(100);
constexpr auto kLogInterval = std::chrono::seconds(2);

}  // namespace

Progress::Progress(std::string label, std::size_t total, ProgressMode mode)
    : label_(std::move(label)),
      total_(total),
      terminal_(isatty(fileno(stderr)) != 0),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_) {
    // Set in the body because enabled_ is declared before terminal_, so an initialiser would read
    // terminal_ too early.
    enabled_ = mode == ProgressMode::always || (mode == ProgressMode::automatic && terminal_);
}

Progress::~Progress() { finish(); }

void Progress::update(std::size_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kDelay) return;
    // The first draw and one with done at or past the total skip the interval, but not the
    // starting delay.
    if (shown_ && now - last_draw_ < (terminal_ ? kTerminalInterval : kLogInterval) &&
        done < total_) {
        return;
    }
    last_draw_ = now;
    shown_ = true;
    // An empty sweep counts as complete, which avoids dividing by zero.
    const double pct = total_ == 0 ? 100.0 : 100.0 * static_cast<double>(done) /
                                                 static_cast<double>(total_);
    std::fprintf(stderr, "%s%s  %zu/%zu  %3.0f%%%s", terminal_ ? "\r\033[K" : "", label_.c_str(),
                 done, total_, pct, terminal_ ? "" : "\n");
    std::fflush(stderr);
}

void Progress::finish() {
    if (!shown_) return;
    // Makes a second call, such as the destructor's, do nothing.
    shown_ = false;
    if (terminal_) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace zeot::cli
