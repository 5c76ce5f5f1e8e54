// The report of a sweep: the plain-text summary on stdout and the Markdown
// page (docs/coverage.md).
#pragma once

#include "sweep.hpp"

#include <iosfwd>
#include <string>

namespace coverage {

void print_text(std::ostream& out, const Results& r);
// The page; command is the command line that produced it.
std::string markdown(const Results& r, const std::string& command);

}  // namespace coverage
