// Carbon dioxide (id 22) in a vapour phase uses a fixed quartic fit of
// Omega_a(Tr), Omega_b(Tr) instead of its data-bank row. The fit is evaluated
// at Tr clamped to 1.0, with exact derivatives and no ramp.
#include <cmath>

#include "model/eos.hpp"
#include "model/mixing_rule_detail.hpp"

namespace zeot {

namespace {

constexpr int kCarbonDioxide = 22;

struct Quartic {
    double c0, c1, c2, c3, c4;
    double value(double t) const { return c0 + c1 * t + c2 * t * t + c3 * t * t * t + c4 * t * t * t * t; }
    double slope(double t) const { return c1 + 2.0 * c2 * t + 3.0 * c3 * t * t + 4.0 * c4 * t * t * t; }
    double curvature(double t) const { return 2.0 * c2 + 6.0 * c3 * t + 12.0 * c4 * t * t; }
};

constexpr Quartic kOmegaA{1.1234, -1.0204, -0.392, 1.2678, -0.55966};
constexpr Quartic kOmegaB{0.10442, -0.033114, 0.0083527, -0.0036371, 0.00479439};

}  // namespace

int apply_carbon_dioxide_vapour_fit(Model& m, double R, double T, const double* x) {
    int s = -1;
    for (int i = 0; i < m.N; ++i) {
        if (m.ids[i] == kCarbonDioxide && x[i] > 0.0) {
            s = i;
            break;
        }
    }
    if (s < 0) return -1;

    double Tr = T / m.Tc[s];
    if (Tr > 1.0) Tr = 1.0;
    const double Tc = m.Tc[s];
    const double Pc = m.Pc[s];
    m.a[s] = kOmegaA.value(Tr) * R * R * std::pow(Tc, 2.5) / Pc;
    m.b[s] = kOmegaB.value(Tr) * R * Tc / Pc;
    m.da_dt[s] = kOmegaA.slope(Tr) * R * R * std::pow(Tc, 1.5) / Pc;
    m.db_dt[s] = kOmegaB.slope(Tr) * R / Pc;
    m.d2a_dt2[s] = kOmegaA.curvature(Tr) * R * R * std::pow(Tc, 0.5) / Pc;
    m.d2b_dt2[s] = kOmegaB.curvature(Tr) * R / (Pc * Tc);

    const double ln2 = std::log(2.0);
    for (int j = 0; j < m.N; ++j) {
        compute_pair_entry(m, s, j, R, T, ln2);
        compute_pair_entry(m, j, s, R, T, ln2);
    }
    m.pair_energy[s][s] = 0.0;
    m.nrtl_weight[s][s] = m.b[s];
    return s;
}

int special_component_z(Model& m, double R, double P, double T, const double* x, double& V,
                        PhaseParameters& ph) {
    if (apply_carbon_dioxide_vapour_fit(m, R, T, x) < 0) return 1;

    // The vapour's q_term is not refreshed here: the callers use this root for
    // properties, and their fugacities keep the terms of their own solve.
    PhaseParameters scratch;
    int scratch_err = 0;
    double Z = 1.0;
    V = solve_z(m, Z, R, P, T, x, scratch, scratch_err);
    ph.AM = scratch.AM;
    ph.BM = scratch.BM;
    for (int i = 0; i < m.N; ++i) {
        ph.weight_sum[i] = scratch.weight_sum[i];
        ph.energy_sum[i] = scratch.energy_sum[i];
    }
    return 0;
}

}  // namespace zeot
