// Refusal of calls outside the contract of the exports, before anything is
// touched or solved.
#pragma once

#include "interface/export_frame.hpp"

namespace zeot {

// 0 when the arguments the export reads are inside the contract, otherwise
// the ZEOT_ERR_REFUSED_* code of the first violation found.
int check_export_arguments(const ExportArgs& args);

}  // namespace zeot
