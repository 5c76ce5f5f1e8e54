// zeot: thermodynamic properties and phase equilibria of fluid mixtures.
//
// C++ interface (C++17; with C++20 the batch evaluation also takes a
// std::span). It runs the same solvers as the C exports of zeot.h
// and reports the same numbers, but
//   - components are named (data-bank names or common aliases, any case) or
//     given by identifier;
//   - every argument and every result is in SI units: K, Pa, J/mol,
//     J/(mol K), m3/mol, kg/m3, mol/m3, kg/mol, Pa s, W/(m K), N/m, with
//     per-mass values next to the molar ones (J/kg, J/(kg K));
//   - compositions are amounts, normalised to mole fractions (or mass
//     fractions through Mixture::from_mass_fractions);
//   - arguments clearly not meant (T outside 1..5000 K, P outside 1 Pa..1 GPa)
//     are refused with a message naming the argument and its unit;
//   - results are a State with named fields instead of 80 slots;
//   - a failure throws zeot::Error with the library's code and its message;
//   - every call owns its own model state: calls are reentrant and calls from
//     different threads run in parallel (the C exports' process-wide lock is
//     not taken).
//
// Relation to the result vector of the C exports (slot k = res[k - 1]): each
// State field is the slot's double itself, or the slot's double converted by
// exactly one documented operation (for example molar_volume = slot 11 / 1000,
// an L/mol value divided by 1000 to give m3/mol). Fields in units the slot
// already has are copied unchanged.
//
// Example:
//   zeot::Mixture mix({{"methane", 0.5}, {"ethane", 0.5}});
//   zeot::State s = zeot::flash_tp(mix, 200.0, 2.0e6);
//   double beta = s.vapour_fraction;         // mol vapour / mol mixture
//   double rho_l = s.liquid.density;         // kg/m3
//
// Only standard-library types appear here; nothing of the library's internal
// headers is needed to use it.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L
#include <span>
#endif

namespace zeot {

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

// Codes of the C++ layer itself, for input it cannot even hand to the solvers.
// All other codes are the library's (ZEOT_ERR_* in zeot.h: 3..300 for solver
// failures, 500..507 for refused input, 510 for a non-finite answer).
enum ApiErrorCode : int {
    kErrorUnknownComponent = 600,  // a name that is no data-bank name, alias or identifier
    kErrorMixtureSyntax = 601,     // mixture text that does not read as "name=fraction,..."
    kErrorPairData = 602,          // interaction parameters refused, or a file of them that
                                   // cannot be read or written
};

// Thrown by every function of this interface on failure.
//   code(): the library's code as the C exports report it in slot 4 (for
//           example 58 for a flash that did not converge, 504 for a pressure
//           that is not finite and positive), or one of ApiErrorCode.
//           Codes 500..509 and the ApiErrorCode values refuse input; every
//           other code is a failure of a solver.
//   what(): for a solver failure, exactly the sentence zeot_error_message(code)
//           returns. For the refusals of this interface a sentence naming
//           the offending input: the component and its amount (506, 507),
//           the argument, its value and its unit (503, 504 for an argument
//           outside its range, see the calculations), the unknown name with
//           the closest names of the data bank (kErrorUnknownComponent) or
//           the malformed text (kErrorMixtureSyntax).
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message);
    // An error with the library's sentence for code.
    explicit Error(int code);
    int code() const noexcept { return code_; }

private:
    int code_;
};

// The library's sentence for a code (the same text as zeot_error_message;
// unknown codes get a sentence saying so).
std::string error_message(int code);

// ---------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------

// Number of data-bank entries (identifiers 1..48) and the largest mixture.
inline constexpr int kDataBankSize = 48;
inline constexpr int kMaxMixtureSize = 20;

// One data-bank entry, in SI units.
struct ComponentInfo {
    int id = 0;                        // identifier 1..48
    std::string name;                  // data-bank name ("methane"); "" for ids 40 and 41
    std::vector<std::string> aliases;  // other accepted names ("C1", "CH4"), as written
    double critical_temperature = 0.0; // K
    double critical_pressure = 0.0;    // Pa (stored atm * 101325)
    double molar_mass = 0.0;           // kg/mol (stored g/mol / 1000)
    double boiling_temperature = 0.0;  // K, normal boiling point (ideal-gas reference)
    double vaporisation_enthalpy = 0.0;// J/mol at the boiling point (stored cal/mol * 4.1868)
    double riedel_factor = 0.0;        // Riedel's alpha_c, dimensionless
    double parachor = 0.0;             // Macleod-Sugden parachor, (cm3/mol)(dyn/cm)^(1/4)
};

// The 48 entries of the data bank, in identifier order.
std::vector<ComponentInfo> components();

// The entry of identifier id (1..48); throws Error(501) otherwise.
ComponentInfo component(int id);

// Identifier of a component name. Accepted, case-insensitive and with blanks,
// hyphens and underscores ignored ("N-Butane", "nbutane"): the data-bank name
// ("n-butane"), an alias ("nC4", "CO2", "H2O", "MeOH", ...; ComponentInfo
// lists them), or the identifier itself written as "13", "#13" or "id13"
// (the only way to name the unnamed ids 40 and 41; an identifier form
// outside 1..48 throws Error(501)).
// Throws Error(kErrorUnknownComponent) for anything else, with a message
// that suggests the closest data-bank names and aliases (edit distance of
// their compared forms), if any is close: "Did you mean 'methane'?".
int component_id(std::string_view name);

// The data-bank name of identifier id, or "#40" / "#41" for the unnamed
// entries; throws Error(501) for an identifier outside 1..48.
std::string component_name(int id);

// ---------------------------------------------------------------------------
// Mixture
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Interaction parameters of a mixture
//
// A Mixture carries the model's binary data as values a caller can read,
// override and add: the pair factor of every pair, the special pairs (an
// NRTL non-randomness alpha with interaction energies or a pair factor, each
// linear in T) and the K-value correction pairs. Its defaults are the data
// bank's, so that every result is bit for bit the bank's unless the caller
// overrides something; an override belongs to that Mixture (and its copies)
// only, never to the data bank or another mixture. Identifiers are data-bank
// identifiers of the mixture's components.
// ---------------------------------------------------------------------------

// How a special pair sets its cross interaction.
enum class SpecialPairForm {
    energies,     // the interaction energies C_12, C_21 given directly
    pair_factor,  // a pair factor linear in T in the mixing rule's cross energy
};

// A special pair of two components. Its presence is this flag, not a value:
// alpha = 0 is an ordinary value of a present pair.
struct SpecialPair {
    int id1 = 0;
    int id2 = 0;
    bool present = true;  // false: the pair is not special (removes the bank's)
    SpecialPairForm form = SpecialPairForm::energies;
    double alpha = 0.0;        // NRTL alpha = alpha + alpha_T T, dimensionless
    double alpha_T = 0.0;      // 1/K
    double energy_12 = 0.0;    // J/mol, C of id1 around id2 = energy_12 + energy_12_T T
    double energy_12_T = 0.0;  // J/(mol K)
    double energy_21 = 0.0;    // J/mol, C of id2 around id1
    double energy_21_T = 0.0;  // J/(mol K)
    double factor = 1.0;       // pair_factor form: factor + factor_T T, dimensionless
    double factor_T = 0.0;     // 1/K
};

// A K-value correction pair: the K-value of id1 in the presence of id2 is
// raised to the power sum_j x_j f_j, f = p1 + p2 tanh(p4 (T - p3)) for this
// pair (1 for pairs without one). A mixture holding one gets the corrected
// second pass of the flash.
struct KCorrection {
    int id1 = 0;
    int id2 = 0;
    bool present = true;  // false: no correction for this ordered pair
    double p1 = 1.0;      // dimensionless
    double p2 = 0.0;      // dimensionless
    double p3 = 0.0;      // K
    double p4 = 0.0;      // 1/K
};

// A pair factor of the mixing rule (1.0 leaves the cross energy uncorrected).
struct PairFactor {
    int id1 = 0;
    int id2 = 0;
    double value = 1.0;
};

// Components and overall mole fractions. The numbers given are amounts
// (moles, or mole fractions, or percentages: any positive scale); the mixture
// keeps them normalised to mole fractions that sum to 1 (amounts that already
// sum to exactly 1 are kept bit for bit), so {0.5, 0.5} and {50, 50} are the
// same mixture. from_mass_fractions takes amounts by mass instead.
//
// Construction checks what the exports would refuse and throws the same
// codes: 500 (no component, or more than 20), 501 (identifier outside 1..48),
// 502 (a component twice), 506 (an amount negative or not finite; the message
// names the component and the amount), 507 (amounts whose sum is not
// positive), plus kErrorUnknownComponent for a name that is not known. A
// default-constructed Mixture is empty; a calculation on it throws
// Error(500).
class Mixture {
public:
    Mixture() = default;
    // Mixture({{"methane", 0.5}, {"ethane", 0.5}})
    Mixture(std::initializer_list<std::pair<std::string_view, double>> parts);
    explicit Mixture(const std::vector<std::pair<std::string, double>>& parts);

    // From data-bank identifiers and amounts of the same length (else 500).
    static Mixture from_ids(const std::vector<int>& ids, const std::vector<double>& fractions);

    // From amounts by mass (mass fractions, kilograms, mass percentages),
    // converted to mole fractions with the data bank's molar masses:
    // x_i = (w_i / M_i) / sum_j (w_j / M_j). The checks and codes of the
    // constructor apply to the mass amounts.
    static Mixture from_mass_fractions(
        std::initializer_list<std::pair<std::string_view, double>> parts);
    static Mixture from_mass_fractions(const std::vector<std::pair<std::string, double>>& parts);
    static Mixture from_mass_fractions(const std::vector<int>& ids,
                                       const std::vector<double>& mass_fractions);

    // From text: "methane=0.5,ethane=0.5" (amounts, normalised). Entries are separated by commas
    // (or semicolons), name and fraction by '=' (or ':'); blanks around names
    // and numbers are ignored. A fraction is a decimal number as strtod reads
    // it, in full. Throws Error(kErrorMixtureSyntax) for text that does not
    // read so, kErrorUnknownComponent for an unknown name, and the codes of
    // the constructor.
    static Mixture parse(std::string_view text);

    std::size_t size() const noexcept { return ids_.size(); }
    bool empty() const noexcept { return ids_.empty(); }
    const std::vector<int>& ids() const noexcept { return ids_; }
    // The mole fractions, normalised (they sum to 1 within rounding).
    const std::vector<double>& fractions() const noexcept { return fractions_; }
    // The data-bank names in mixture order (component_name of each id).
    std::vector<std::string> names() const;
    // "methane=0.5,ethane=0.5" with data-bank names and fractions printed to
    // round-trip (17 significant digits where needed); parse() reads it back.
    std::string to_string() const;

    // ---- interaction parameters (see the section above) ----
    // The values in use: the caller's override, else the data bank's. The
    // order of id1, id2 does not matter for the pair factor; a special pair
    // is reported from id1's side (energy_12 = C of id1 around id2); a
    // K-value correction is of the ordered pair. Empty where there is none.
    // Throws Error(501) for an identifier that is not a component of the
    // mixture, Error(kErrorPairData) for id1 == id2.
    double pair_factor(int id1, int id2) const;
    std::optional<SpecialPair> special_pair(int id1, int id2) const;
    std::optional<KCorrection> k_correction(int id1, int id2) const;
    // Override or add; a second setting of the same pair replaces the first.
    // Throws Error(501) as above, Error(kErrorPairData) for a value that is
    // not finite, a pair factor of 0 (the mixing rule reserves it), or a
    // K-value correction beyond the 20 a mixture can hold.
    void set_pair_factor(int id1, int id2, double value);
    void set_special_pair(const SpecialPair& pair);
    void set_k_correction(const KCorrection& correction);
    // The overrides set, in the order set.
    const std::vector<PairFactor>& pair_factor_overrides() const noexcept { return factor_overrides_; }
    const std::vector<SpecialPair>& special_pair_overrides() const noexcept { return special_overrides_; }
    const std::vector<KCorrection>& k_correction_overrides() const noexcept { return k_overrides_; }
    bool has_overrides() const noexcept {
        return !factor_overrides_.empty() || !special_overrides_.empty() || !k_overrides_.empty();
    }
    void clear_overrides() noexcept;
    // The overrides as a small JSON file (docs/results.md shows its form),
    // and back: load_overrides replaces the overrides by the file's, each
    // checked as by the set_ functions. Throws Error(kErrorPairData) for a
    // file that cannot be written, read or parsed, naming it and the fault.
    void save_overrides(const std::string& path) const;
    void load_overrides(const std::string& path);
    std::string overrides_json() const;
    void set_overrides_json(std::string_view json);

private:
    std::vector<int> ids_;
    std::vector<double> fractions_;
    std::vector<PairFactor> factor_overrides_;
    std::vector<SpecialPair> special_overrides_;
    std::vector<KCorrection> k_overrides_;
};

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------

// The calculations of the library; each is one C export.
enum class Calculation {
    flash_tp,                 // HTZEOT: given T and P
    flash_ph,                 // THZEOT: given P and molar enthalpy H
    flash_ps,                 // TSZEOT: given P and molar entropy S
    bubble_temperature,       // BUBZEOT: given P, automatic search range
    bubble_temperature_near,  // BUBTZEOT: given P, searched in [T0 - dT, T0 + dT]
    dew_temperature,          // DEWZEOT: given P
    saturation_temperature,   // TLZEOT: given P and a liquid fraction (0 dew, else bubble)
    saturation_pressure,      // PLZEOT: given T and a liquid fraction (0 dew, else bubble)
};

// Name of a calculation as written above ("flash_tp", ...).
std::string_view calculation_name(Calculation c) noexcept;

// One phase of a state. When present is false every number is 0.0 and the
// composition is all zeros.
struct PhaseState {
    // The phase is reported: it exists in the state found, or it is the
    // incipient phase of a saturation state (the first bubble of a bubble
    // point, the first drop of a dew point). Slots of the liquid: 5, 7, ...,
    // 23, 31, 40..; of the vapour: 6, 8, ..., 24, 32, 60...
    bool present = false;
    std::vector<double> composition;     // mole fractions, mixture order (slots 40+i / 60+i)
    double molar_volume = 0.0;           // m3/mol   = slot 11/12 (L/mol) / 1000
    double density = 0.0;                // kg/m3    = slot 9/10
    double molar_density = 0.0;          // mol/m3   = slot 13/14 (mol/L) * 1000
    double molar_mass = 0.0;             // kg/mol   = slot 31/32
    double enthalpy = 0.0;               // J/mol    = slot 5/6
    double entropy = 0.0;                // J/(mol K) = slot 7/8
    double cp = 0.0;                     // J/(mol K) = slot 17/18, isobaric heat capacity
    // J/(mol K), isochoric heat capacity = slot 16: the vapour's, when
    // present. The liquid has none (its slot 15 repeats Cp): empty.
    std::optional<double> cv;
    double Z = 0.0;                      // compressibility factor = slot 19/20 (with R = 8.3143)
    // Per-mass values: the molar value / molar_mass of the phase (0.0 when
    // the phase is not reported).
    double h_mass = 0.0;                 // J/kg      = enthalpy / molar_mass
    double s_mass = 0.0;                 // J/(kg K)  = entropy / molar_mass
    double cp_mass = 0.0;                // J/(kg K)  = cp / molar_mass
    std::optional<double> cv_mass;       // J/(kg K)  = cv / molar_mass, set with cv
    double viscosity = 0.0;              // Pa s     = slot 21/22
    double thermal_conductivity = 0.0;   // W/(m K)  = slot 23/24
};

// The answer of one calculation.
struct State {
    Calculation calculation = Calculation::flash_tp;
    std::vector<int> ids;                // the mixture's identifiers, in order
    double T = 0.0;                      // K   = slot 2 (given or found)
    // Pa = slot 1 (given or found). A given pressure is reported as the
    // library used it, (P / 1000) * 1000, which may differ from the argument
    // in the last bit.
    double P = 0.0;
    double vapour_fraction = 0.0;        // mol vapour / mol mixture = slot 4
    double liquid_fraction = 0.0;        // mol liquid / mol mixture = slot 3
    PhaseState liquid;
    PhaseState vapour;
    double enthalpy = 0.0;               // J/mol, mixture, mole-fraction average = slot 25
    double entropy = 0.0;                // J/(mol K), mixture = slot 26
    double density = 0.0;                // kg/m3, volume-fraction average = slot 27
    double viscosity = 0.0;              // Pa s, volume-fraction average = slot 28
    double molar_mass = 0.0;             // kg/mol, mixture = slot 29
    double h_mass = 0.0;                 // J/kg, mixture = enthalpy / molar_mass
    double s_mass = 0.0;                 // J/(kg K), mixture = entropy / molar_mass
    double surface_tension = 0.0;        // N/m = slot 30 (0.0 unless two phases are reported)
    double liquid_volume_fraction = 0.0; // m3 liquid / m3 mixture = slot 33
    // bubble_temperature only: the largest relative mismatch of the
    // component fugacities at the bubble point found, in percent, truncated
    // to an integer (BUBZEOT's quality argument). Empty otherwise.
    std::optional<int> bubble_quality;
};

// ---------------------------------------------------------------------------
// Calculations. All throw zeot::Error on failure. Pressures in Pa,
// temperatures in K, enthalpy in J/mol and entropy in J/(mol K) on the
// model's scales (the same quantities as State::enthalpy and
// State::entropy).
//
// Values clearly not meant are refused before any solve, with a message that
// names the argument, its value and its unit: a temperature T or T0 outside
// 1 K to 5000 K (Error 503), a pressure P outside 1 Pa to 1 GPa (Error 504),
// or one that is not finite. flash_tp(mix, 2e6, 200.0), T and P swapped, is
// refused so.
// ---------------------------------------------------------------------------

// Phase split and properties at temperature T and pressure P.
State flash_tp(const Mixture& mixture, double T, double P);
// Temperature, phase split and properties at pressure P and molar enthalpy H.
State flash_ph(const Mixture& mixture, double P, double H);
// Temperature, phase split and properties at pressure P and molar entropy S.
State flash_ps(const Mixture& mixture, double P, double S);

// Bubble temperature at pressure P over the automatic search range; the
// state has liquid_fraction 1, the incipient vapour as State::vapour, and
// bubble_quality set.
State bubble_temperature(const Mixture& mixture, double P);
// Bubble temperature at pressure P searched in [T0 - dT, T0 + dT] (K).
State bubble_temperature(const Mixture& mixture, double P, double T0, double dT);
// Dew temperature at pressure P; liquid_fraction 0, the incipient liquid as
// State::liquid.
State dew_temperature(const Mixture& mixture, double P);

// Bubble pressure at temperature T (liquid_fraction 1, vapour_fraction 0).
State bubble_pressure(const Mixture& mixture, double T);
// Dew pressure at temperature T (liquid_fraction 0, vapour_fraction 1).
State dew_pressure(const Mixture& mixture, double T);

// Saturation temperature at pressure P, as TLZEOT: liquid_fraction == 0 asks
// for the dew point, any other value for the bubble point; the state reports
// liquid_fraction 0 or 1.
State saturation_temperature(const Mixture& mixture, double P, double liquid_fraction);
// Saturation pressure at temperature T, as PLZEOT: liquid_fraction == 0 asks
// for the dew point, any other value for the bubble point. The state reports
// the given liquid_fraction and vapour_fraction 1 - liquid_fraction, and its
// mixture averages weight the two phases with them.
State saturation_pressure(const Mixture& mixture, double T, double liquid_fraction);

// ---------------------------------------------------------------------------
// Derived properties of a state
//
// Quantities beyond the result vector, computed on request from a State and
// the Mixture it was calculated for (a State itself stays as cheap as the
// calculation). Each phase present in the state is taken at the state's T
// and P on the volume root the calculation reported, refined to a double's
// precision. SI units throughout.
//
// The single-phase quantities are exact derivatives of the equation of state
// and consistent with one another (Cp - Cv = T V alpha^2 / kappa_T,
// c^2 = (dP/drho)_S, ...). They agree with the enthalpies, entropies and heat
// capacities of the State except where the State's heat capacity (slots
// 17/18) uses its own approximation: while a component is within
// 0.95 < T/Tc < 1 (see docs/results.md), and in the liquid of a
// water-methanol mixture, whose enthalpy the State corrects.
// ---------------------------------------------------------------------------

// Derived properties of one phase.
struct DerivedPhaseProperties {
    bool present = false;               // the state reports this phase
    double molar_volume = 0.0;          // m3/mol, the refined root
    double cv = 0.0;                    // J/(mol K), isochoric heat capacity
    double cp = 0.0;                    // J/(mol K), isobaric heat capacity
    double cp_cv_ratio = 0.0;           // Cp/Cv
    double isentropic_exponent = 0.0;   // -(V/P)(dP/dV)_S = rho c^2 / P
    double speed_of_sound = 0.0;        // m/s, c = V sqrt(-(Cp/Cv)(dP/dV)_T / M)
    double joule_thomson = 0.0;         // K/Pa, (dT/dP)_H of the phase
    double isothermal_compressibility = 0.0;  // 1/Pa, -1/V (dV/dP)_T
    double volume_expansivity = 0.0;    // 1/K, 1/V (dV/dT)_P
    double dP_dT_V = 0.0;               // Pa/K, (dP/dT)_V
    double dP_dV_T = 0.0;               // Pa mol/m3, (dP/dV)_T
    double dH_dP_T = 0.0;               // J/(mol Pa) = m3/mol, V - T (dV/dT)_P
    // Fugacities, on the parameters of the phase equilibrium.
    std::vector<double> ln_phi;         // ln phi_i, mixture order
    std::vector<double> dln_phi_dT;     // 1/K, at P and composition
    std::vector<double> dln_phi_dP;     // 1/Pa, at T and composition
    // n d ln phi_i/d n_j at T, P (dimensionless), N x N row by row: element
    // [i * N + j] (dln_phi_dn_at(i, j)). Symmetric, and sum_i x_i (i, j) = 0.
    std::vector<double> dln_phi_dn;
    double dln_phi_dn_at(std::size_t i, std::size_t j) const {
        return dln_phi_dn[i * ln_phi.size() + j];
    }
    double residual_gibbs_energy = 0.0; // J/mol, G - G_ideal gas = R T sum x_i ln phi_i
};

struct DerivedProperties {
    DerivedPhaseProperties liquid;
    DerivedPhaseProperties vapour;
    // y_i / x_i where the state reports both phases (a split or a saturation
    // point); empty otherwise.
    std::vector<double> K;
    // A two-phase state of a flash (0 < liquid_fraction < 1): the speed of
    // sound of the mixture of the two phases by Wood's rule,
    // 1/(rho c^2) = sum_k phi_k / (rho_k c_k^2), phi_k the volume fractions,
    // m/s. Empty otherwise.
    std::optional<double> speed_of_sound;
    // A two-phase state of a flash: (dT/dP)_H of the feed with the phases kept
    // in equilibrium (the slope of the enthalpy flash's temperature), K/Pa;
    // for a mixture with a K-value correction pair, in its corrected
    // equilibrium. Empty otherwise, and for mixtures with the water-methanol
    // enthalpy correction.
    std::optional<double> joule_thomson;
    // A bubble or dew point (the saturation calculations): dP/dT of the
    // saturation curve of the feed at that point, from the equilibrium
    // condition (Clapeyron's relation with the partial molar enthalpies and
    // volumes of the two phases; for a mixture with a K-value correction pair
    // the tangent of its corrected saturation curve), Pa/K. Empty otherwise.
    std::optional<double> saturation_slope;
};

// The derived properties of a state calculated for `mixture`. Throws
// Error(500) when the state's identifiers (or the length of a phase's
// composition) are not the mixture's, Error(503, 504, 505) for a state with
// a temperature, pressure or molar volume of a phase present that is not
// finite and positive, and Error(220) where a phase has no volume root near
// the reported one at the state's T and P.
DerivedProperties properties(const Mixture& mixture, const State& state);
// The same into out, reusing the storage of its vectors: a loop over many
// states with one DerivedProperties allocates nothing after its first state.
void properties(const Mixture& mixture, const State& state, DerivedProperties& out);

// ---------------------------------------------------------------------------
// Phase envelopes, critical points and binary diagrams
//
// These trace the model's own phase boundary: every point satisfies the
// equilibrium condition of the saturation calculations (saturation_pressure,
// saturation_temperature), K-value correction pairs included, so a point of
// an envelope is the bubble or dew point those calculations give at its T or
// P. Pressures in Pa, temperatures in K, as everywhere in this interface.
// ---------------------------------------------------------------------------

// The side of the envelope a point lies on.
enum class EnvelopeBranch {
    dew,     // the mixture is the vapour (vapour_fraction 1) or, on a quality
             // line, the side traced from the dew curve's low pressures
    bubble,  // the mixture is the liquid (vapour_fraction 0), or the other side
};

// What a point of an envelope is.
enum class EnvelopePointKind {
    saturation,    // a dew or bubble point (a point of the quality line)
    region_limit,  // a point of the two-phase region's upper limit where that
                   // is no saturation curve: with K-value correction pairs the
                   // dew and bubble branches of methane-rich feeds end before a
                   // critical point, and the limit of the feed's splits (where
                   // the split at (T, P) ceases to exist, with the phases still
                   // apart) joins them. Its liquid and vapour are that split,
                   // vapour_fraction its vapour fraction (from 1 at the dew end
                   // to 0 at the bubble end), branch is dew.
};

// One point of a traced curve.
struct EnvelopePoint {
    double T = 0.0;                        // K
    double P = 0.0;                        // Pa
    EnvelopePointKind kind = EnvelopePointKind::saturation;
    EnvelopeBranch branch = EnvelopeBranch::dew;
    double vapour_fraction = 1.0;          // mol vapour / mol mixture of the curve
    std::vector<double> K;                 // y_i / x_i, mixture order
    std::vector<double> liquid_composition;  // mole fractions
    std::vector<double> vapour_composition;  // mole fractions
    double liquid_molar_volume = 0.0;      // m3/mol
    double vapour_molar_volume = 0.0;      // m3/mol
    double liquid_density = 0.0;           // kg/m3
    double vapour_density = 0.0;           // kg/m3
};

// A special point; found is false where the curve does not reach it.
struct EnvelopeSpecialPoint {
    bool found = false;
    double T = 0.0;  // K
    double P = 0.0;  // Pa
};

// One closed curve: a vapour fraction beta traced from low pressure up
// through the critical point and down the other side, where it is the curve
// of vapour fraction 1 - beta (the dew and bubble curves for beta = 1). Where
// the envelope's branches end at the region's limit instead (see
// EnvelopePointKind::region_limit), the curve runs up the dew branch, along
// the limit and down the bubble branch. A quality line ends at the limit: its
// two parts (beta and 1 - beta, each from its low-pressure end) then follow
// one another with complete false.
struct EnvelopeCurve {
    double vapour_fraction = 1.0;  // beta of the points before the critical point
    std::vector<EnvelopePoint> points;
    // The curve was traced to its end at low pressure on both sides, as one
    // closed curve.
    bool complete = false;
};

struct PhaseEnvelope {
    EnvelopeCurve envelope;                   // dew curve, critical point, bubble curve
    std::vector<EnvelopeCurve> quality_lines; // one per EnvelopeOptions::quality_lines entry
    // Where the traced dew and bubble branches meet (all ln K pass through
    // zero): the critical point of the envelope, consistent with the
    // saturation calculations. Not found where the region's limit joins the
    // branches (region_limit points).
    EnvelopeSpecialPoint critical;
    // The critical point of the equation of state from the criticality
    // conditions. Without K-value correction pairs it is the envelope's;
    // with them the correction moves the envelope's boundary and the two
    // differ.
    EnvelopeSpecialPoint eos_critical;
    EnvelopeSpecialPoint cricondenbar;        // largest pressure of the envelope
    EnvelopeSpecialPoint cricondentherm;      // largest temperature of the envelope
};

struct EnvelopeOptions {
    // Vapour fractions of the quality lines to trace besides the envelope,
    // each strictly between 0 and 1 (for example {0.1, 0.25, 0.5, 0.75, 0.9});
    // a line of beta and one of 1 - beta are the same closed curve.
    std::vector<double> quality_lines;
    double start_pressure = 0.0;  // Pa; 0 lets the tracer choose a low pressure
    int max_points = 2000;        // per curve
};

// The phase envelope of a mixture (with its interaction parameters, as the
// critical point and the binary diagrams below). Throws Error for a mixture the
// calculations refuse, Error(72) where the tracer finds no saturation point
// at its start pressure; a curve whose continuation fails part way keeps the
// points traced (complete is false).
PhaseEnvelope envelope(const Mixture& mixture, const EnvelopeOptions& options = {});

// The critical point of the mixture from the criticality conditions of the
// equation of state.
struct CriticalPointResult {
    double T = 0.0;              // K
    double P = 0.0;              // Pa
    double molar_volume = 0.0;   // m3/mol
    double density = 0.0;        // kg/m3
};
// Throws Error(74) where the conditions are not met from the search's start.
CriticalPointResult critical_point(const Mixture& mixture);

// A binary diagram: branches from a pure end to the other end or to a
// critical end.
struct BinaryDiagramPoint {
    double T = 0.0;   // K
    double P = 0.0;   // Pa
    double x1 = 0.0;  // mole fraction of the mixture's first component in the liquid
    double y1 = 0.0;  // in the vapour
};
struct BinaryDiagramBranch {
    std::vector<BinaryDiagramPoint> points;
    bool critical_end = false;  // ends where liquid and vapour become one
};
struct BinaryDiagram {
    std::vector<int> ids;  // the two components
    std::vector<BinaryDiagramBranch> branches;
};
// P-x-y at temperature T (K) and T-x-y at pressure P (Pa) of a two-component
// mixture (its fractions are not used); points per branch at least `points`
// where the branch spans the composition range. Throws Error(500) for a
// mixture that is not a binary.
BinaryDiagram pxy(const Mixture& binary, double T, int points = 51);
BinaryDiagram txy(const Mixture& binary, double P, int points = 51);

// ---------------------------------------------------------------------------
// Batch evaluation
// ---------------------------------------------------------------------------

// One calculation with its arguments. Only the fields the calculation reads
// matter (the others are ignored):
//   flash_tp: T, P          flash_ph: P, H          flash_ps: P, S
//   bubble_temperature: P   bubble_temperature_near: P, T0, dT
//   dew_temperature: P      saturation_temperature: P, liquid_fraction
//   saturation_pressure: T, liquid_fraction
struct Input {
    Calculation calculation = Calculation::flash_tp;
    Mixture mixture;
    double T = 0.0;                // K
    double P = 0.0;                // Pa
    double H = 0.0;                // J/mol
    double S = 0.0;                // J/(mol K)
    double liquid_fraction = 0.0;  // mol/mol
    double T0 = 0.0;               // K
    double dT = 0.0;               // K

    static Input flash_tp(Mixture m, double T, double P);
    static Input flash_ph(Mixture m, double P, double H);
    static Input flash_ps(Mixture m, double P, double S);
    static Input bubble_temperature(Mixture m, double P);
    static Input bubble_temperature(Mixture m, double P, double T0, double dT);
    static Input dew_temperature(Mixture m, double P);
    static Input bubble_pressure(Mixture m, double T);   // saturation_pressure, L = 1
    static Input dew_pressure(Mixture m, double T);      // saturation_pressure, L = 0
    static Input saturation_temperature(Mixture m, double P, double liquid_fraction);
    static Input saturation_pressure(Mixture m, double T, double liquid_fraction);
};

// Runs one input: the same as calling the function of its calculation.
State evaluate(const Input& input);

// The outcome of one input of a batch: the state, or the error it raised.
struct Result {
    std::optional<State> state;  // set on success
    int error_code = 0;          // 0 on success, else Error::code()
    std::string error_message;   // "" on success, else Error::what()

    bool ok() const noexcept { return state.has_value(); }
    // The state; throws the Error (code and message) of a failed input.
    const State& value() const;
};

struct EvaluateOptions {
    // Worker threads; 0 = std::thread::hardware_concurrency() (1 if unknown).
    // Never more threads than inputs. 1 runs everything in the calling thread.
    unsigned threads = 0;
    // Called on the calling thread (never concurrently) with the number of
    // inputs finished so far and the total: after every input when run
    // serially; with several threads about every 50 ms while inputs are
    // left (the calling thread then only reports and the `threads` workers
    // compute), and once with done == total at the end. May be empty.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

// Evaluates every input and returns one Result per input, in input order.
// Each input runs with its own model state, so the results are bit-identical
// to evaluating the inputs one by one, whatever the thread count. Failures of
// single inputs are reported in their Result, never thrown.
std::vector<Result> evaluate(const Input* inputs, std::size_t count,
                             const EvaluateOptions& options);
std::vector<Result> evaluate(const Input* inputs, std::size_t count, unsigned threads = 0);
std::vector<Result> evaluate(const std::vector<Input>& inputs, unsigned threads = 0);
std::vector<Result> evaluate(const std::vector<Input>& inputs, const EvaluateOptions& options);

#if __cplusplus >= 202002L
inline std::vector<Result> evaluate(std::span<const Input> inputs, unsigned threads = 0) {
    return evaluate(inputs.data(), inputs.size(), threads);
}
inline std::vector<Result> evaluate(std::span<const Input> inputs,
                                    const EvaluateOptions& options) {
    return evaluate(inputs.data(), inputs.size(), options);
}
#endif

}  // namespace zeot

// Refrigeration cycles (zeot::cycle): the vapour-compression cycle, and
// (included by cycle.hpp, which its optimiser builds on) the
// mixed-refrigerant Joule-Thomson cycle and the composition optimiser.
#include "zeot/cycle.hpp"
// P-h and T-s charts (zeot::chart).
#include "zeot/chart.hpp"
