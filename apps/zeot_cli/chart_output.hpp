// Pieces the chart commands (envelope, critical, pxy, txy) share: the label
// of a mixture for titles and messages, a CSV line, and the write of a file.
#pragma once

#include <string>
#include <vector>

#include "zeot/zeot.hpp"

namespace zeot::cli {

// "methane 0.5 + ethane 0.5": names and mole fractions (%g).
std::string mixture_label(const Mixture& mixture);

// The cells joined by commas (quoted where they need it), with a newline.
std::string csv_line(const std::vector<std::string>& cells);

// Writes text to path; UsageError naming the option when it cannot.
void write_file(const std::string& path, const std::string& text, const std::string& option);

}  // namespace zeot::cli
