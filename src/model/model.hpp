// The model state of one calculation: the mixture arrays copied from the data
// bank, the equation-of-state parameters and their temperature derivatives,
// the pair matrices of the mixing rule, the special-pair records, the K-value
// correction list, the ideal-gas arrays and the interpolation work area.
//
// Every routine of the library takes this state by reference. The legacy
// exports own one process-wide instance; the C++ API gives each call its own,
// which is what makes it reentrant.
//
// Indexing: positions are 0-based (position i of the caller's list is index i).
// Pair matrices are stored as M[j][i] for the quantity the model writes X_ji
// ("j around i"); symmetric matrices do not care.
#pragma once

#include "model/pair_overrides.hpp"

namespace zeot {

constexpr int kMaxComponents = 20;     // capacity of every mixture array
constexpr int kBankSize = 48;          // identifiers 1..48
constexpr int kCoefficientsPerRow = 30;
constexpr int kMaxKCorrectionPairs = 5;   // the data bank's K-value correction pairs
constexpr int kMaxKCorrectionList = 20;   // those of one mixture, the caller's included
constexpr int kAitkenMaxPoints = 20;

// ln 2 as the mixing rule writes it.
constexpr double kLn2 = 0.693147180559945;

// One entry of the K-value correction list: the factor p1 + p2*tanh(p4*(T - p3))
// applies to the K-value of identifier code/100 in the presence of code%100.
struct KCorrectionPair {
    int code = 0;
    double p1 = 0.0, p2 = 0.0, p3 = 0.0, p4 = 0.0;
};

struct Model {
    // ---- mixture arrays (filled by the set-up, read by everything else) ----
    int N = 0;
    int ids[kMaxComponents] = {};
    double Tc[kMaxComponents] = {};        // K
    double Pc[kMaxComponents] = {};        // kPa
    double M[kMaxComponents] = {};         // g/mol
    double Tb[kMaxComponents] = {};        // K, reference temperature of the ideal gas
    double dHv[kMaxComponents] = {};       // J/mol, ideal-gas enthalpy at Tb
    double A[kMaxComponents] = {};         // ideal-gas Cp = A + B T + C T^2 + D / T^2, J units
    double B[kMaxComponents] = {};
    double C[kMaxComponents] = {};
    double D[kMaxComponents] = {};
    double alpha_c[kMaxComponents] = {};   // Riedel factor
    double parachor[kMaxComponents] = {};  // Macleod-Sugden parachor
    double c[kMaxComponents][kCoefficientsPerRow] = {};  // Omega_a / Omega_b row

    // Per-component unit factors of the EOS parameters that do not depend on T
    // (R^2 Tc^2.5/Pc and friends). They are rebuilt by compute_eos_parameters
    // whenever the gas constant differs from the one they were built for; the
    // set-up clears them when a position changes its critical constants, so
    // they always belong to the current mixture.
    double factor_R = 0.0;
    int factor_N = 0;                  // positions the factors were built for
    double fa[kMaxComponents] = {};    // R^2 Tc^2.5 / Pc
    double fb[kMaxComponents] = {};    // R Tc / Pc
    double fda[kMaxComponents] = {};   // R^2 Tc^1.5 / Pc
    double fdb[kMaxComponents] = {};   // R / Pc
    double fd2a[kMaxComponents] = {};  // R^2 Tc^0.5 / Pc
    double fd2b[kMaxComponents] = {};  // R / (Pc Tc)

    // ---- pure-component EOS parameters at the current temperature ----
    double a[kMaxComponents] = {};        // kPa L^2 K^0.5 / mol^2
    double b[kMaxComponents] = {};        // L/mol
    double da_dt[kMaxComponents] = {};
    double db_dt[kMaxComponents] = {};
    double d2a_dt2[kMaxComponents] = {};
    double d2b_dt2[kMaxComponents] = {};

    // ---- pair matrices, [j][i] holds X_ji ----
    double pair_factor[kMaxComponents][kMaxComponents] = {};
    double pair_factor_dt[kMaxComponents][kMaxComponents] = {};
    double nrtl_alpha[kMaxComponents][kMaxComponents] = {};
    double nrtl_alpha_dt[kMaxComponents][kMaxComponents] = {};
    double pair_energy[kMaxComponents][kMaxComponents] = {};
    double pair_energy_dt[kMaxComponents][kMaxComponents] = {};
    double pair_energy_dt2[kMaxComponents][kMaxComponents] = {};
    double nrtl_weight[kMaxComponents][kMaxComponents] = {};
    double nrtl_weight_dt[kMaxComponents][kMaxComponents] = {};
    double nrtl_weight_dt2[kMaxComponents][kMaxComponents] = {};
    double ab_ratio_dt[kMaxComponents] = {};
    double ab_ratio_dt2[kMaxComponents] = {};

    // ---- special pairs: which ordered position pairs are special (both
    // directions flagged), and the intercepts recorded by the search ----
    bool special_pair[kMaxComponents][kMaxComponents] = {};
    double alpha_intercept[kMaxComponents][kMaxComponents] = {};
    double factor_intercept[kMaxComponents][kMaxComponents] = {};
    double energy_intercept[kMaxComponents][kMaxComponents] = {};

    // ---- K-value correction list ----
    KCorrectionPair k_correction_pairs[kMaxKCorrectionList] = {};
    int k_correction_count = 0;

    // ---- pair data set by the caller in place of the bank's (none when
    // null); the set-up and the special-pair look-up read it ----
    const PairOverrides* pair_overrides = nullptr;

    // ---- water-methanol correction ----
    int water_position = -1;     // index of id 45, -1 when absent
    int methanol_position = -1;  // index of id 47, -1 when absent
    bool water_methanol_active = false;

    // ---- ideal-gas arrays at the current temperature ----
    double h_ideal[kMaxComponents] = {};   // J/mol
    double s_ideal[kMaxComponents] = {};   // J/(mol K), at 101.325 kPa
    double cp_ideal[kMaxComponents] = {};  // J/(mol K)

    // ---- the temperatures (K) at which the temperature-dependent parts were
    // last evaluated, 0 before the first evaluation: the special pairs
    // (set_special_pairs), the parameters a, b with the pair matrices
    // (compute_eos_parameters), their derivatives
    // (compute_parameter_t_derivatives) and the ideal-gas arrays
    // (ideal_gas_properties). The solvers keep them at one temperature, the
    // state's, except where a routine says otherwise. ----
    struct EvaluatedAt {
        double special_pairs = 0.0;
        double parameters = 0.0;
        double derivatives = 0.0;
        double ideal_gas = 0.0;
    };
    EvaluatedAt evaluated_at;

    // ---- Aitken-Neville work table ----
    double aitken_work[kAitkenMaxPoints][kAitkenMaxPoints + 1] = {};
};

// Mixture quantities of one phase composition (the volume-root solvers fill
// them through compute_am_bm).
struct PhaseParameters {
    double AM = 0.0;
    double BM = 0.0;
    double weight_sum[kMaxComponents] = {};
    double energy_sum[kMaxComponents] = {};
    double q_term[kMaxComponents] = {};
};

// Temperature derivatives of AM and BM at fixed composition.
struct PhaseDerivatives {
    double DAM = 0.0, DBM = 0.0, D2AM = 0.0, D2BM = 0.0;
};

}  // namespace zeot
