// Temperature at given pressure and molar enthalpy or entropy. The isothermal
// equilibrium is a black box q(T) (q = h or s of the feed) and the bracketing
// root search finds T on [13.15 K, 523.15 K]. Where the curve jumps (a pure
// component boiling at one temperature) the bracket closes without meeting the
// value; the split at that temperature then finds the vapour fraction, and for
// a mixture the phase compositions, that meet it.
#include <cmath>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/k_value_update.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "flash/caloric_search.hpp"
#include "model/eos.hpp"
#include "model/root_search.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

const CaloricQuantity kEnthalpyQuantity{true, PropertyMode::enthalpies_only, ZEOT_ERR_ENTHALPY_RANGE,
                                        ZEOT_ERR_ENTHALPY_SEARCH, ZEOT_ERR_ENTHALPY_SPLIT};
const CaloricQuantity kEntropyQuantity{false, PropertyMode::entropies_only, ZEOT_ERR_ENTROPY_RANGE,
                                       ZEOT_ERR_ENTROPY_SEARCH, ZEOT_ERR_ENTROPY_SPLIT};

namespace {

constexpr double kTLow = 273.15 - 260.0;
static_assert(kTLow == 13.149999999999977, "lower temperature as the model holds it");
constexpr double kTHigh = 523.15;
constexpr double kTolerance = 1e-6;
constexpr int kMaxEvaluations = 60;
constexpr int kMaxSplitPasses = 20;

double feed_value(const CaloricQuantity& q, const EquilibriumState& st) {
    return q.enthalpy ? st.L * st.liq.h + st.V * st.vap.h : st.L * st.liq.s + st.V * st.vap.s;
}

// h or s of one phase of composition x with the volume and mixture parameters
// of its last root solve, from the model state at T.
double phase_value(const Model& m, const CaloricQuantity& q, double R, double P, double T,
                   const double* x, const PhaseRecord& r) {
    PhaseDerivatives d;
    compute_am_bm_t_derivatives(m, x, r.par, d);
    if (q.enthalpy) {
        return mixture_enthalpy(m.N, x, m.h_ideal, P, r.Vm, R, T, r.par.AM, r.par.BM, d.DAM, d.DBM);
    }
    return mixture_entropy(m.N, x, m.s_ideal, P, r.Vm, R, T, r.par.AM, r.par.BM, d.DAM, d.DBM);
}

double& value_of(const CaloricQuantity& q, PhaseRecord& r) { return q.enthalpy ? r.h : r.s; }

// The vapour's h or s, with the fixed carbon-dioxide fit where it applies.
double vapour_value(Model& m, const CaloricQuantity& q, double R, double P, double T,
                    PhaseRecord& vap) {
    if (special_component_z(m, R, P, T, vap.comp, vap.Vm, vap.par) == 0) {
        compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::keep_vapour_fit);
    }
    return phase_value(m, q, R, P, T, vap.comp, vap);
}

}  // namespace

namespace {

// The acceptance test of the temperature search: relative to Q, absolute for
// |Q| <= 1e-6.
bool met_by_search_tolerance(double residual, double Q) {
    const double rel = std::fabs(Q) > kTolerance ? std::fabs(residual / Q) : std::fabs(residual);
    return rel < kTolerance;
}

}  // namespace

int split_at_caloric_value(Model& m, double R, const double* z, double* K, double Q, double P,
                           double T, double& V_A, double Q_A, double& V_B, double Q_B,
                           FlashPass flash_pass, const CaloricQuantity& q, EquilibriumState& st) {
    const int N = m.N;
    double* x = st.liq.comp;
    double* y = st.vap.comp;
    int root_err = 0;  // the split reports no root codes

    // The split interpolates between the two bracket ends, which holds only
    // where Q lies between their values. A bracket that does not hold Q (the
    // search was steered by evaluations that were not finite, in a state where
    // the model is not defined) would give phase fractions far outside 0..1.
    if (!((Q - Q_A) * (Q - Q_B) <= 0.0)) return 1;

    st.V = V_A + (Q - Q_A) * (V_B - V_A) / (Q_B - Q_A);
    st.L = 1.0 - st.V;

    int present = 0;
    for (int i = 0; i < N; ++i) {
        if (z[i] != 0.0) ++present;
    }
    if (N == 1 || present == 1) {
        // One component: both phases have the feed composition, and q of the
        // feed is linear in V at fixed T, so the interpolation meets Q.
        compute_eos_parameters(m, R, T);
        copy_vector(N, z, x);
        double Z = 1e-6;
        st.liq.Vm = solve_z(m, Z, R, P, T, x, st.liq.par, root_err);
        compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
        value_of(q, st.liq) = phase_value(m, q, R, P, T, x, st.liq);
        copy_vector(N, z, y);
        Z = 1.0;
        st.vap.Vm = solve_z(m, Z, R, P, T, y, st.vap.par, root_err);
        value_of(q, st.vap) = vapour_value(m, q, R, P, T, st.vap);
        return 0;
    }

    KValueUpdate k_update;
    k_update.guard = q.enthalpy ? KUpdateGuard::fractions_present : KUpdateGuard::every_component;
    if (flash_pass == FlashPass::corrected) {
        k_update.correction_test = x;
        k_update.correction_x = x;
    }

    double dQ_A = Q_A - Q;
    double dQ_B = Q_B - Q;
    double work[kMaxComponents];
    for (int pass = 1; pass <= kMaxSplitPasses; ++pass) {
        st.L = 1.0 - st.V;
        split_by_k_values(st.L, N, z, K, x, y);
        normalise_composition(N, x, work);
        copy_vector(N, work, x);
        normalise_composition(N, y, work);
        copy_vector(N, work, y);

        compute_eos_parameters(m, R, T);
        double Z_V = 1.0;
        st.vap.Vm = solve_z(m, Z_V, R, P, T, y, st.vap.par, root_err);
        double Z_L = 1e-6;
        st.liq.Vm = solve_z(m, Z_L, R, P, T, x, st.liq.par, root_err);

        // K-values from the fugacity ratio of the two phases. The enthalpy split
        // leaves a component absent from either phase alone; the entropy split
        // updates every component (the fugacity of an absent one is floored).
        update_k_values(m, R, T, P, k_update, KUpdatePhase{x, st.liq.Vm, &st.liq.par},
                        KUpdatePhase{y, st.vap.Vm, &st.vap.par}, K, nullptr, nullptr);

        compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
        value_of(q, st.liq) = phase_value(m, q, R, P, T, x, st.liq);
        if (q.enthalpy && m.water_methanol_active) {
            // On failure the plain equation-of-state enthalpy stays.
            int correction_err = 0;
            correct_water_methanol_enthalpy(m, R, x, P, T, st.liq.h, correction_err);
        }
        value_of(q, st.vap) = vapour_value(m, q, R, P, T, st.vap);

        const double res = st.L * value_of(q, st.liq) + st.V * value_of(q, st.vap) - Q;
        if (std::fabs(res) < kTolerance) return 0;
        if (1.0 - V_A / V_B < kTolerance || pass == kMaxSplitPasses) {
            // The bracket has closed or the passes have run out: the state of
            // this pass is the answer if it meets Q to the tolerance of the
            // temperature search (relative to Q), otherwise the split failed.
            return met_by_search_tolerance(res, Q) ? 0 : 1;
        }
        // q of the feed rises with V at fixed T: a negative residual means V is
        // too small.
        bisection_step(V_A, dQ_A, V_B, dQ_B, res, st.V);
    }
    return 1;
}

int solve_temperature_at_caloric_value(Model& m, double R, int N, const int* ids,
                                       const double* z, double P, double Q,
                                       const CaloricQuantity& q, double& T, EquilibriumState& st,
                                       int& err, int* evaluations) {
    err = 0;
    double K[kMaxComponents] = {};
    // The pairs are looked up by the first equilibrium of the search.
    PairLookup lookup = PairLookup::look_up;
    bool k_correction_pairs = false;

    RootSearch rs;
    rs.A0 = kTLow;
    rs.B0 = kTHigh;
    rs.state = kRootStart;
    // q of the feed and its vapour fraction at the two ends of the bracket.
    double V_A = 0.0, V_B = 1.0;
    double Q_A = 0.0, Q_B = 0.0;
    double Q_mix = 0.0;
    double rel = 0.0;
    T = kTLow;

    // solve_tp_equilibrium sets the mixture up at every evaluation, so nothing
    // is loaded here.
    int count = 0;
    for (;;) {
        root_search_step(rs);
        const double width = rs.B - rs.A;
        // The point evaluated last has just become one end of the bracket.
        if (count > 0) {
            if (rs.A == T) {
                Q_A = Q_mix;
                V_A = st.V;
            } else {
                Q_B = Q_mix;
                V_B = st.V;
            }
        }
        T = rs.X;
        if (rs.state == kRootNoSignChange) {
            err = q.err_no_sign_change;
            if (evaluations != nullptr) *evaluations = count;
            return 1;
        }
        if (rs.state == kRootStart) break;  // the search has no further estimate

        const int r = solve_tp_equilibrium(m, R, N, ids, z, K, P, T, q.props, st,
                                           k_correction_pairs, err);
        ++count;
        if (r == 1) {
            if (evaluations != nullptr) *evaluations = count;
            return 1;
        }
        lookup = PairLookup::reevaluate;
        Q_mix = feed_value(q, st);
        rs.FON = Q - Q_mix;
        rel = std::fabs(Q) > kTolerance ? std::fabs(rs.FON / Q) : std::fabs(rs.FON);
        if (rel < kTolerance || width / T < kTolerance) break;
        if (count == kMaxEvaluations) {
            err = q.err_evaluations;
            if (evaluations != nullptr) *evaluations = count;
            return 1;
        }
    }
    if (evaluations != nullptr) *evaluations = count;

    // The bracket closed on a jump of q(T): split at this temperature.
    if (rel > kTolerance && V_A != V_B) {
        // The split updates the K-values as the last equilibrium's final pass did.
        const FlashPass pass = k_correction_pairs ? FlashPass::corrected : FlashPass::first;
        if (split_at_caloric_value(m, R, z, K, Q, P, T, V_A, Q_A, V_B, Q_B, pass, q, st) == 1) {
            err = q.err_split;
            return 1;
        }
    }

    // The remaining properties of the phases present; the searched one stays.
    compute_eos_parameters(m, R, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    PropertySelection sel;
    if (q.enthalpy) {
        sel.h = false;
    } else {
        sel.s = false;
    }
    if (st.V < 1.0) {
        // With water and methanol the liquid enthalpy of the enthalpy search is
        // already corrected; the entropy flash corrects the one computed here.
        // The vapour's properties need the model at T; with no vapour, the
        // model stays where a corrected liquid heat capacity leaves it.
        const ModelAfterHeatCapacity after = st.V > 0.0 ? ModelAfterHeatCapacity::restored
                                                        : ModelAfterHeatCapacity::at_backward_step;
        if (compute_liquid_properties(m, R, P, T, sel, lookup, after, st, err) !=
            LiquidProperties::done) {
            return 1;
        }
    }
    if (st.V > 0.0) compute_vapour_properties(m, R, P, T, sel, st);
    return 0;
}

}  // namespace zeot
