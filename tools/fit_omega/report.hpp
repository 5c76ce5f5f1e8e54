// The generated outputs of the fitting tool: the coefficient table of the
// data bank (src/databank/omega_rows.cpp), the accuracy report
// (docs/accuracy.md) and its plot (docs/accuracy.svg).
#pragma once

#include <string>
#include <vector>

#include "omega_fit.hpp"
#include "reference_data.hpp"
#include "saturation_deviations.hpp"

namespace zeot::fit {

// Everything the outputs need to know about one identifier.
struct ComponentResult {
    int id = 0;
    std::string name;
    RowRule rule;
    Row row{};                          // as the table prints it
    std::vector<std::string> row_text;  // the 30 printed coefficients
    std::vector<PointDeviation> deviations;
    RowBehaviour behaviour;
    std::string fit_notes;
    int points = 0;
    double T_min = 0.0, T_max = 0.0, Tr_min = 0.0, Tr_max = 0.0;
    std::string source;  // where the reference data come from
};

// Relative paths of the outputs inside the repository.
constexpr const char* kRowsPath = "src/databank/omega_rows.cpp";
constexpr const char* kReportPath = "docs/accuracy.md";
constexpr const char* kPlotPath = "docs/accuracy.svg";

std::string rows_source(const std::vector<ComponentResult>& results);
std::string accuracy_report(const std::vector<ComponentResult>& results);
std::string accuracy_plot(const std::vector<ComponentResult>& results);

}  // namespace zeot::fit
