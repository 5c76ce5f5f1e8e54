// The states of a refrigeration cycle: the calculations of the exports run
// on one model state that belongs to the cycle calculation (reset before
// every state, so each answer is bit for bit that of the calculation alone),
// with the failure of any of them turned into an Error that names the state.
#pragma once

#include <memory>
#include <string>

#include "model/pair_overrides.hpp"
#include "zeot/zeot.hpp"

namespace zeot {

struct OwnState;

namespace cycle_detail {

// What a cycle reads of one answer (the result vector's slots).
struct StateValues {
    double T = 0.0;                // K, slot 2
    double P = 0.0;                // Pa, slot 1
    double h = 0.0;                // J/mol, mixture, slot 25
    double s = 0.0;                // J/(mol K), mixture, slot 26
    double vapour_fraction = 0.0;  // slot 4
    double density = 0.0;          // kg/m3, mixture, slot 27
    double molar_mass = 0.0;       // kg/mol, slot 29
    double h_liquid = 0.0;         // J/mol, slot 5 (a liquid reported)
    double h_vapour = 0.0;         // J/mol, slot 6
    double s_liquid = 0.0;         // J/(mol K), slot 7
    double s_vapour = 0.0;         // J/(mol K), slot 8
    double v_liquid = 0.0;         // m3/mol, slot 11 / 1000
    double v_vapour = 0.0;         // m3/mol, slot 12 / 1000
};

// Which saturation point.
enum class Saturation { dew, bubble };

class StateSolver {
public:
    explicit StateSolver(const Mixture& mixture);
    ~StateSolver();
    StateSolver(const StateSolver&) = delete;
    StateSolver& operator=(const StateSolver&) = delete;

    // Each solves one state or throws Error with the calculation's code and
    // a sentence naming `what` (the state of the cycle), the given values
    // and the library's sentence.
    StateValues at_tp(double T, double P, const char* what);
    StateValues at_ph(double P, double h, const char* what);
    StateValues at_ps(double P, double s, const char* what);
    StateValues saturation_pressure(double T, Saturation side, const char* what);
    StateValues saturation_temperature(double P, Saturation side, const char* what);

private:
    StateValues run(int calculation, double T, double P, double H, double S, double L,
                    const char* what);

    const Mixture& mixture_;
    std::unique_ptr<OwnState, void (*)(OwnState*)> state_;
    PairOverrides overrides_;
    const PairOverrides* pairs_ = nullptr;
};

// "vapour_compression: " + text, the prefix of every message of the cycle.
std::string cycle_message(const std::string& text);

// A value printed for a message ("%.6g").
std::string number(double v);

}  // namespace cycle_detail
}  // namespace zeot
