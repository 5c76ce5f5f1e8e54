// The sweep: which calls are made, when a solution is known to exist, and
// which pairs of answers contradict each other. The rules are written out in
// docs/coverage.md (section "Definitions"), generated from rule_text().
#pragma once

#include "exports.hpp"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace coverage {

// Relative tolerances of the checks.
constexpr double kTemperatureTolerance = 2e-5;   // BUBZEOT/BUBTZEOT/DEWZEOT/TLZEOT against a reference T
constexpr double kPressureTolerance = 1e-5;      // PLZEOT against a reference P
constexpr double kRoundTripTolerance = 1e-5;     // THZEOT/TSZEOT against HTZEOT's T
constexpr double kSearchClosingWidth = 1e-6;     // relative width of the THZEOT/TSZEOT bracket
constexpr double kTrivialGap = 0.005;            // liquid and vapour volumes within 0.5 %: trivial
constexpr double kDistinctPhases = 0.05;         // ... unless a mole fraction differs by more
constexpr double kCriticalGap = 0.05;            // reference volumes within 5 %: critical region
constexpr double kFlashTmin = 13.15;             // range of the enthalpy and entropy searches
constexpr double kFlashTmax = 523.15;

// The temperatures an export searches: a reference outside them is counted
// apart ("outside range"), not as a solution the export should find.
// DEWZEOT: 23.15-563.15 K (code 4); BUBZEOT: 13.15-573.15 K (code 3); the
// other saturation solvers start no lower than 13.15 K.
struct SearchRange {
    double low, high;
};
SearchRange search_range(Export e);

enum class Contradiction {
    temperature_off,      // T differs from the reference T
    pressure_off,         // P differs from the reference P
    pure_sides_differ,    // a pure component's bubble and dew points differ
    bubble_above_dew,     // bubble temperature above the dew temperature
    trivial_success,      // success with liquid and vapour volumes within 0.5 %
    outside_search_range, // BUBTZEOT answer outside [T0 - dT, T0 + dT]
    one_phase_inside,     // flash single-phase strictly between bubble and dew T
    wrong_phase_outside,  // flash not liquid below the bubble T / not vapour above the dew T
    vapour_fraction_jump, // flash vapour fraction discontinuous in T across the region
    round_trip,           // THZEOT/TSZEOT T differs from HTZEOT's T
    not_rising,           // HTZEOT: H or S at a higher T not above the value at a lower T
    second_liquid,        // one of the flash or bubble kinds at a liquid unstable against a second liquid
    count
};
constexpr int kContradictionCount = static_cast<int>(Contradiction::count);
const char* contradiction_name(Contradiction c);   // short column label
const char* contradiction_rule(Contradiction c);   // one sentence
// A kind that involves the answers of one export only (no other export's
// reference): trivial success, outside search range, pure bubble != dew. The
// short form requires none of them.
bool self_contained(Contradiction c);

// Where a kind is counted: as a contradiction between two exports, or apart
// (a liquid that would split into two liquids, which the library does not
// compute; HTZEOT's own H or S not rising with T, one export's own values).
enum class KindGroup { between_exports, second_liquid, model_own_values };
KindGroup kind_group(Contradiction c);
constexpr int kApartGroups = 2;  // second_liquid, model_own_values
inline int apart_index(KindGroup g) { return static_cast<int>(g) - 1; }

struct Example {
    double score = 0.0;  // larger is worse
    std::string text;
};

// The worst few examples of one kind.
struct Worst {
    std::vector<Example> top;
    void add(double score, std::string text);
};

struct Tally {
    long exists = 0;       // calls where another export shows that a solution exists
    long exists_ok = 0;    // ... and this one succeeded
    long critical = 0;     // calls left out: reference state in the critical region
    long critical_ok = 0;
    long outside_range = 0;  // calls left out: reference T outside the range the export searches
    long outside_range_ok = 0;
    long other_roots = 0;  // answers that differ from the reference but are themselves confirmed
    std::array<long, kContradictionCount> contradictions{};
    std::vector<std::string> failures;  // examples: failed where a solution exists
    std::map<int, long> failure_codes;  // code -> failures where a solution exists
};

struct MixtureSummary {
    std::string system;
    std::string composition;
    double T_lo = 0, T_hi = 0;   // PLZEOT scan range, K
    double P_max = 0;            // highest saturation pressure found, Pa
    int grid_pressures = 0;
    int envelope_pressures = 0;  // pressures with bubble and dew points for the flash check
};

struct Options {
    bool short_run = false;
    bool list = false;  // print every contradiction and failure where a solution exists to stderr
};

struct Results {
    Caller caller;
    std::array<Tally, kExportCount> tally;
    // worst[export][kind]
    std::array<std::array<Worst, kContradictionCount>, kExportCount> worst;
    std::vector<MixtureSummary> mixtures;
    int components = 0;           // pure components swept
    int reduced_temperatures = 0; // per component
    int systems = 0;
    double seconds = 0.0;
    bool short_run = false;
    // Contradictions per system (a pure component is its own system), by export.
    std::map<std::string, std::array<long, kExportCount>> per_system;
    // The kinds counted apart per system, all exports together, by apart_index.
    std::map<std::string, std::array<long, kApartGroups>> per_system_apart;
    long contradictions_total() const;
    long self_contained_total() const;
};

Results run_sweep(const Options& options);

// The definitions the sweep applies, as Markdown paragraphs.
std::string rule_text();

}  // namespace coverage
