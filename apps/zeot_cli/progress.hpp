// Progress of a sweep on standard error: "label  37/120  31%". It appears
// only once the sweep has run for more than a second, and by default only
// when standard error is a terminal (the line is redrawn in place); standard
// output is never touched.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

namespace zeot::cli {

enum class ProgressMode { automatic, always, never };

class Progress {
public:
    Progress(std::string label, std::size_t total, ProgressMode mode);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void update(std::size_t done);
    // Adds to the total when a sweep learns it has more to do.
    void extend(std::size_t more) { total_ += more; }
    void set_total(std::size_t total) { total_ = total; }
    // Clears the line (on a terminal) or ends it; called by the destructor.
    void finish();

private:
    std::string label_;
    std::size_t total_;
    bool enabled_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace zeot::cli
