// Pieces of the C++ interface shared by its source files (not part of the
// public header).
#pragma once

#include <string>
#include <string_view>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {

// The form in which component names are compared: lower case, with blanks,
// hyphens and underscores dropped ("n-Butane" and "nbutane" give one key).
std::string name_key(std::string_view name);

// evaluate(in) without exceptions: fills s and returns 0, or returns the
// library's code of a failed call.
int evaluate_into(const Input& in, State& s);

}  // namespace zeot
