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

}  // namespace zeot
