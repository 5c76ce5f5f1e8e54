// A model header that reaches a layer above it: the include-layer check must
// refuse this tree.
#pragma once

#include "model/model.hpp"
#include "flash/flash_solvers.hpp"
