// Refusal of calls outside the contract of the exports, before anything is
// touched or solved.
#pragma once

#include <cstdint>

#include "interface/export_frame.hpp"

namespace zeot {

// 0 when the arguments the export reads are inside the contract, otherwise
// the ZEOT_ERR_REFUSED_* code of the first violation found.
int check_export_arguments(const ExportArgs& args);

// The checks of the exports on the mixture of a zeot_ C function (int32
// identifiers): 0, or the ZEOT_ERR_REFUSED_* code of the first violation
// (N, then the identifiers, then the amounts and their sum).
std::int32_t c_mixture_refusal(std::int32_t n, const std::int32_t* ids, const double* z);

}  // namespace zeot
