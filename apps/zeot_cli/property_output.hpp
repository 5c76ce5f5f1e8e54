// The derived properties of a state (zeot::properties) in the tool's three
// forms: rows of the state table, a JSON member, CSV columns.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "json_writer.hpp"
#include "zeot/zeot.hpp"

namespace zeot::cli {

// The derived properties as a second table: one column per phase and one for
// the two-phase quantities of the state.
void print_derived(std::FILE* out, const Mixture& mixture, const State& s,
                   const DerivedProperties& d);

// The derived properties as the member "properties" (to be written inside an
// open object), and their units as "properties_units".
void write_derived_json(JsonWriter& w, const Mixture& mixture, const DerivedProperties& d);

// CSV columns of the derived properties; cells empty where d is empty (a
// failed point) or a quantity does not apply.
std::vector<std::string> csv_derived_header(const Mixture& mixture);
std::vector<std::string> csv_derived_cells(const Mixture& mixture,
                                           const std::optional<DerivedProperties>& d);

}  // namespace zeot::cli
