// The three forms of a State the tool writes: a table for people, a JSON
// object, and CSV columns for sweeps.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "json_writer.hpp"
#include "zeot/zeot.hpp"

namespace zeot::cli {

// The basis of the printed enthalpy, entropy and heat capacities: per mole
// (J/mol, J/(mol K), the default) or per kilogram (J/kg, J/(kg K)).
enum class Basis { molar, mass };

// A few words on what the calculation found ("two phases", "bubble point").
std::string phase_summary(const State& s);

// The state as a table: given and found values with units, the phase split,
// one column per phase and one for the mixture.
void print_state(std::FILE* out, const Mixture& mixture, const State& s,
                 Basis basis = Basis::molar);

// The mixture as [{"id", "name", "fraction"}, ...] under key.
void write_mixture_json(JsonWriter& w, const std::string& key, const Mixture& mixture);

// The fields of a state (to be written inside an open object): the molar
// values and, with the suffix _mass, the per-mass ones.
void write_state_fields(JsonWriter& w, const Mixture& mixture, const State& s);

// The units of the state's fields, as a "units" member.
void write_units_json(JsonWriter& w);

// CSV columns of one state: the header names, and a row (empty cells for a
// phase that is not reported).
std::vector<std::string> csv_state_header(const Mixture& mixture, Basis basis = Basis::molar);
std::vector<std::string> csv_state_cells(const State& s, Basis basis = Basis::molar);

// A CSV cell: quoted when it holds a comma, quote or line break.
std::string csv_cell(const std::string& s);
// Numbers in CSV and tables: 10 significant digits.
std::string format_number(double v);

}  // namespace zeot::cli
