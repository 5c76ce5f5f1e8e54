// Temperature at given pressure and molar enthalpy or entropy. The isothermal
// equilibrium is a black box q(T) (q = h or s of the feed) and the bracketing
// root search finds T on [13.15 K, 523.15 K]. Where the curve jumps (a pure
// component boiling at one temperature) the bracket closes without meeting the
// value; the split at that temperature then finds the vapour fraction, and for
// a mixture the phase compositions, that meet it.
#include <cmath>
#include <memory>
#include <utility>

#include "equilibrium/equilibrium.hpp"
#include "equilibrium/k_value_update.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/phase_stability.hpp"
#include "flash/caloric_search.hpp"
#include "flash/flash_solvers.hpp"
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

// L q_L + V q_V over the phases present: the record of an absent phase keeps
// the value of an earlier state, which may not be finite.
double feed_value(const CaloricQuantity& q, const EquilibriumState& st) {
    const double q_L = q.enthalpy ? st.liq.h : st.liq.s;
    const double q_V = q.enthalpy ? st.vap.h : st.vap.s;
    if (st.L == 0.0) return st.V * q_V;
    if (st.V == 0.0) return st.L * q_L;
    return st.L * q_L + st.V * q_V;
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

void clear_non_finite_caloric_values(PhaseRecord& r) {
    if (!std::isfinite(r.h)) r.h = 0.0;
    if (!std::isfinite(r.s)) r.s = 0.0;
}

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

// The acceptance of a state that the first test misses: the residual within
// kTolerance of max(|Q|, R T) for an enthalpy, max(|Q|, R) for an entropy. h
// and s are measured from a reference state, so a test relative to Q alone
// tightens without bound where Q is near zero; R T (R) is the scale of the
// quantity, and with a heat capacity above R a residual of kTolerance R T
// (kTolerance R) is a temperature error below kTolerance T, the tolerance to
// which the search closes its bracket.
bool met_to_temperature_tolerance(const CaloricQuantity& q, double residual, double Q, double R,
                                  double T) {
    const double scale = std::fmax(std::fabs(Q), q.enthalpy ? R * T : R);
    return std::fabs(residual) <= kTolerance * scale;
}

int components_in_feed(int N, const double* z) {
    int present = 0;
    for (int i = 0; i < N; ++i) {
        if (z[i] != 0.0) ++present;
    }
    return present;
}

// A closed bracket whose state misses Q by more than this share of
// max(|Q|, R T) (of max(|Q|, R) for an entropy) closed on a step of q(T).
constexpr double kJumpResidual = 1e-4;

bool jump_misses_value(const CaloricQuantity& q, double residual, double Q, double R, double T) {
    const double scale = std::fmax(std::fabs(Q), q.enthalpy ? R * T : R);
    return std::fabs(residual) > kJumpResidual * scale;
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
            // temperature search, otherwise the split failed.
            return met_by_search_tolerance(res, Q) || met_to_temperature_tolerance(q, res, Q, R, T)
                       ? 0
                       : 1;
        }
        // q of the feed rises with V at fixed T: a negative residual means V is
        // too small.
        bisection_step(V_A, dQ_A, V_B, dQ_B, res, st.V);
    }
    return 1;
}

namespace {

constexpr double kScanStep = 10.0;   // K, the scan of the fallback
constexpr int kLowerEndRefinements = 6;
// The golden-section search for the bottom of a dip of q(T): the ratio, and
// the relative width at which it ends.
constexpr double kGoldenSection = 0.6180339887498949;
constexpr double kDipWidth = 1e-6;

// The working state one temperature search leaves behind.
struct SearchOutcome {
    bool unevaluable = false;  // an equilibrium failed or gave a value that is not finite
    bool split_failed = false; // the bracket closed on a jump and the split missed Q
    // The bracket closed on a jump of q(T) between two states of the same
    // vapour fraction (no split bridges it) whose values miss Q: the ends of
    // that jump and their values.
    // The ends of the closed bracket and their values, for a missed jump and
    // a failed split alike.
    bool jump_missed = false;
    double jump_A = 0.0, jump_B = 0.0, jump_Q_A = 0.0, jump_Q_B = 0.0;
    double best_T = 0.0;       // the evaluated temperature with the smallest |Q - Q_mix|
    double best_residual = HUGE_VAL;
    // The ends of the range do not bracket Q, Q lies below the values of all
    // three equilibria the search evaluated (the ends and the middle), and
    // these do not rise with T: q(T) falls somewhere on the range.
    bool below_falling_values = false;
};

// One equilibrium of the search at T. Returns 0 with Q_mix = q of the feed, or
// 1 where the equilibrium fails (err holds its code) or q is not finite.
int evaluate(Model& m, double R, int N, const int* ids, const double* z, double* K, double P,
             double T, const CaloricQuantity& q, EquilibriumState& st, bool& k_correction_pairs,
             PairLookup& lookup, double& Q_mix, int& err, SplitSettling settling) {
    const int r = solve_tp_equilibrium(m, R, N, ids, z, K, P, T, q.props, st, k_correction_pairs,
                                       err, settling);
    if (r == 1) return 1;
    lookup = PairLookup::reevaluate;
    Q_mix = feed_value(q, st);
    return std::isfinite(Q_mix) ? 0 : 1;
}

// The temperature search on [A0, B0] and, where its bracket closes on a jump of
// q(T), the split at that temperature. Returns 0 with T and st the state found,
// or 1 with err set.
int search_temperature(Model& m, double R, int N, const int* ids, const double* z, double* K,
                       double P, double Q, const CaloricQuantity& q, double A0, double B0,
                       double& T, EquilibriumState& st, bool& k_correction_pairs,
                       PairLookup& lookup, int& err, int& count, SearchOutcome& out,
                       SplitSettling settling) {
    RootSearch rs;
    rs.A0 = A0;
    rs.B0 = B0;
    rs.state = kRootStart;
    // q of the feed and its vapour fraction at the two ends of the bracket.
    double V_A = 0.0, V_B = 1.0;
    double Q_A = 0.0, Q_B = 0.0;
    double Q_mix = 0.0;
    double rel = 0.0;
    T = A0;

    // solve_tp_equilibrium sets the mixture up at every evaluation, so nothing
    // is loaded here.
    int evaluations = 0;
    // The values of the first three equilibria: at A0, the middle and B0.
    double first_Q[3] = {0.0, 0.0, 0.0};
    for (;;) {
        root_search_step(rs);
        const double width = rs.B - rs.A;
        // The point evaluated last has just become one end of the bracket.
        if (evaluations > 0) {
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
            out.below_falling_values = evaluations == 3 && rs.FONA < 0.0 && rs.FONB < 0.0 &&
                                       (first_Q[0] > first_Q[1] || first_Q[1] > first_Q[2]);
            err = q.err_no_sign_change;
            return 1;
        }
        if (rs.state == kRootStart) break;  // the search has no further estimate

        const int r = solve_tp_equilibrium(m, R, N, ids, z, K, P, T, q.props, st,
                                           k_correction_pairs, err, settling);
        ++evaluations;
        ++count;
        if (r == 1) {
            out.unevaluable = true;
            return 1;
        }
        lookup = PairLookup::reevaluate;
        Q_mix = feed_value(q, st);
        rs.FON = Q - Q_mix;
        if (evaluations <= 3) first_Q[evaluations - 1] = Q_mix;
        if (!std::isfinite(Q_mix)) {
            out.unevaluable = true;
        } else if (std::fabs(rs.FON) < out.best_residual) {
            out.best_residual = std::fabs(rs.FON);
            out.best_T = T;
        }
        rel = std::fabs(Q) > kTolerance ? std::fabs(rs.FON / Q) : std::fabs(rs.FON);
        if (rel < kTolerance || width / T < kTolerance) break;
        if (evaluations == kMaxEvaluations) {
            err = q.err_evaluations;
            return 1;
        }
    }

    // The bracket closed on a jump of q(T) that no split bridges. Across a
    // closed bracket q moves by its slope times the bracket's width, and the
    // flash's tolerance leaves a fine staircase in q(T): a state that misses Q
    // by less than kJumpResidual of the quantity's scale is the answer, as
    // before. A larger miss is a step of q(T) over Q (near a critical region,
    // where the equilibrium moves from one root of the cubic to another): Q
    // is met elsewhere, if at all.
    if (rel > kTolerance && V_A == V_B && jump_misses_value(q, rs.FON, Q, R, T)) {
        out.jump_missed = true;
        out.jump_A = rs.A;
        out.jump_B = rs.B;
        out.jump_Q_A = Q_A;
        out.jump_Q_B = Q_B;
        err = q.err_split;
        return 1;
    }
    // The bracket closed on a jump of q(T): split at this temperature.
    if (rel > kTolerance && V_A != V_B) {
        // The split updates the K-values as the last equilibrium's final pass did.
        const FlashPass pass = k_correction_pairs ? FlashPass::corrected : FlashPass::first;
        out.jump_A = rs.A;
        out.jump_B = rs.B;
        out.jump_Q_A = Q_A;
        out.jump_Q_B = Q_B;
        if (split_at_caloric_value(m, R, z, K, Q, P, T, V_A, Q_A, V_B, Q_B, pass, q, st) == 1) {
            err = q.err_split;
            out.split_failed = true;
            return 1;
        }
    }
    return 0;
}

// Where the first search failed on a state it could not evaluate: the range is
// scanned downwards from its upper end in steps of kScanStep, and the search is
// run again on the first step whose two evaluable ends bracket Q. Where the
// lower end of a step cannot be evaluated, the step is halved towards its upper
// end down to the first evaluable temperature, and the scan goes on below the
// failing one. Scanning from above, the answer is the highest temperature that
// meets Q. Where no step brackets Q, the stretches the scan stepped over above
// an evaluable grid temperature (from it up to the failing one above) are
// tried last: the highest evaluable temperature of each is found by halving,
// and the search runs on the stretch where its ends bracket Q (water-methanol
// at 7 MPa, whose equilibrium fails above 512 K, meets Q at 505 K). Returns 0
// with the state found, 1 where nothing brackets Q or its search fails (err
// then keeps the code of the first search).
int search_evaluable_bracket(Model& m, double R, int N, const int* ids, const double* z,
                             double* K, double P, double Q, const CaloricQuantity& q, double& T,
                             EquilibriumState& st, bool& k_correction_pairs, PairLookup& lookup,
                             int& err, int& count, SplitSettling settling) {
    int scan_err = 0;
    auto evaluable = [&](double t, double& Q_t) {
        ++count;
        return evaluate(m, R, N, ids, z, K, P, t, q, st, k_correction_pairs, lookup, Q_t,
                        scan_err, settling) == 0;
    };
    // The stretches stepped over: an evaluable grid temperature and the
    // failing one above it.
    constexpr int kMaxSkipped = 8;
    double skipped_good[kMaxSkipped], skipped_Q[kMaxSkipped], skipped_bad[kMaxSkipped];
    int n_skipped = 0;
    // The first evaluable temperature at or below t on the grid of the scan;
    // after_failure: the grid temperature above t failed.
    auto evaluable_below = [&](double t, bool after_failure, double& T_out, double& Q_out) {
        for (const double start = t;; t -= kScanStep) {
            T_out = std::fmax(t, kTLow);
            if (evaluable(T_out, Q_out)) {
                if ((after_failure || t < start) && n_skipped < kMaxSkipped) {
                    skipped_good[n_skipped] = T_out;
                    skipped_Q[n_skipped] = Q_out;
                    skipped_bad[n_skipped++] = t + kScanStep;
                }
                return true;
            }
            if (T_out <= kTLow) return false;
        }
    };
    // The evaluable end good (value Q_good) of a stretch whose other end bad
    // fails, moved by halving towards the first evaluable temperature next to
    // the failing one.
    auto refine_evaluable_end = [&](double& good, double& Q_good, double bad) {
        for (int i = 0; i < kLowerEndRefinements; ++i) {
            const double mid = 0.5 * (good + bad);
            double Q_mid = 0.0;
            if (evaluable(mid, Q_mid)) {
                good = mid;
                Q_good = Q_mid;
            } else {
                bad = mid;
            }
        }
    };
    // The search on a stretch stepped over; -1 where its ends do not bracket Q.
    auto search_skipped = [&](double good, double Q_good, double bad) {
        double top = good, Q_top = Q_good;
        refine_evaluable_end(top, Q_top, bad);
        if (!(good < top && (Q - Q_good) * (Q - Q_top) <= 0.0)) return -1;
        SearchOutcome out;
        int search_err = 0;
        return search_temperature(m, R, N, ids, z, K, P, Q, q, good, top, T, st,
                                  k_correction_pairs, lookup, search_err, count, out, settling);
    };
    auto search_stretches_skipped = [&]() {
        for (int i = 0; i < n_skipped; ++i) {
            const int r = search_skipped(skipped_good[i], skipped_Q[i], skipped_bad[i]);
            if (r == 0) {
                err = 0;
                return 0;
            }
            if (r == 1) return 1;
        }
        return 1;
    };

    // The evaluable grid temperatures of the scan, from the top down, for
    // the dips of q(T) between them.
    constexpr int kMaxGrid = 64;
    double grid_T[kMaxGrid], grid_Q[kMaxGrid];
    int n_grid = 0;
    auto record = [&](double t, double Q_t) {
        if (n_grid < kMaxGrid) {
            grid_T[n_grid] = t;
            grid_Q[n_grid++] = Q_t;
        }
    };
    // Where no step brackets Q: a grid temperature whose value lies below
    // those of both neighbours holds a dip of q(T) between them, which can
    // reach below Q (the liquid h of tetrafluoromethane-methane falls with T
    // from 63 K to some 98 K and rises again below its bubble point: a Q
    // just below the grid's lowest value there is met twice inside the step
    // pair). The dip's bottom is found by golden-section search; where it lies
    // below Q, the search runs above it first (the highest temperature that
    // meets Q), then below it. From the top dip down; 1 where none holds Q.
    auto search_dips = [&]() {
        for (int k = 1; k + 1 < n_grid; ++k) {
            if (!(grid_Q[k] < grid_Q[k - 1] && grid_Q[k] < grid_Q[k + 1] && Q < grid_Q[k])) continue;
            double a = grid_T[k + 1], b = grid_T[k - 1];
            double c = b - kGoldenSection * (b - a), d = a + kGoldenSection * (b - a);
            double Q_c = 0.0, Q_d = 0.0;
            if (!evaluable(c, Q_c) || !evaluable(d, Q_d)) continue;
            bool evaluated = true;
            while (b - a > kDipWidth * b && evaluated) {
                if (Q_c < Q_d) {
                    b = d;
                    d = c;
                    Q_d = Q_c;
                    c = b - kGoldenSection * (b - a);
                    evaluated = evaluable(c, Q_c);
                } else {
                    a = c;
                    c = d;
                    Q_c = Q_d;
                    d = a + kGoldenSection * (b - a);
                    evaluated = evaluable(d, Q_d);
                }
            }
            if (!evaluated) continue;
            const double T_bottom = Q_c < Q_d ? c : d;
            const double Q_bottom = std::fmin(Q_c, Q_d);
            if (!(Q_bottom < Q)) continue;
            const double ends[2][2] = {{T_bottom, grid_T[k - 1]}, {grid_T[k + 1], T_bottom}};
            for (const auto& e : ends) {
                SearchOutcome out;
                int search_err = 0;
                if (search_temperature(m, R, N, ids, z, K, P, Q, q, e[0], e[1], T, st,
                                       k_correction_pairs, lookup, search_err, count, out,
                                       settling) == 0) {
                    err = 0;
                    return 0;
                }
            }
        }
        return 1;
    };
    auto search_left_over = [&]() {
        if (search_stretches_skipped() == 0) return 0;
        return search_dips();
    };

    double hi = 0.0, Q_hi = 0.0;
    if (!evaluable_below(kTHigh, false, hi, Q_hi)) return 1;
    record(hi, Q_hi);
    while (hi > kTLow) {
        const double below = std::fmax(hi - kScanStep, kTLow);
        double lo = below, Q_lo = 0.0;
        const bool lower_end = evaluable(lo, Q_lo);
        if (!lower_end) {
            // The first evaluable temperature above the failing one.
            lo = hi;
            Q_lo = Q_hi;
            refine_evaluable_end(lo, Q_lo, below);
        }
        if (lo < hi && (Q - Q_lo) * (Q - Q_hi) <= 0.0) {
            SearchOutcome out;
            int search_err = 0;
            if (search_temperature(m, R, N, ids, z, K, P, Q, q, lo, hi, T, st, k_correction_pairs,
                                   lookup, search_err, count, out, settling) != 0) {
                return 1;
            }
            err = 0;
            return 0;
        }
        if (lower_end) {
            hi = lo;
            Q_hi = Q_lo;
            record(hi, Q_hi);
        } else if (below <= kTLow || !evaluable_below(below - kScanStep, true, hi, Q_hi)) {
            return search_left_over();
        } else {
            // A failing stretch lies between: the grid starts again below it.
            n_grid = 0;
            record(hi, Q_hi);
        }
    }
    return search_left_over();
}

// Where the split at a closed bracket missed Q for a mixture: q(T) of the
// mixture may be continuous but steep there (a two-phase region a few
// hundredths of a kelvin wide, next to an azeotrope), so that the bracket
// closed at the search's tolerance before q met Q. The bracket is bisected
// further on equilibria, down to kRefineWidth of T; the first equilibrium that
// meets Q as the search's own tests do is the answer, else the closest one if
// it misses Q by no more than kJumpResidual of the quantity's scale. A true
// jump of q(T) keeps its miss, and the split's failure stands.
constexpr double kRefineWidth = 1e-12;
constexpr int kMaxRefinements = 40;

int refine_closed_bracket(Model& m, double R, int N, const int* ids, const double* z, double* K,
                          double P, double Q, const CaloricQuantity& q, const SearchOutcome& first,
                          double& T, EquilibriumState& st, bool& k_correction_pairs,
                          PairLookup& lookup, int& count, SplitSettling settling) {
    if (components_in_feed(N, z) < 2) return 1;
    double A = first.jump_A, B = first.jump_B;
    double dQ_A = first.jump_Q_A - Q;
    double best_dQ = HUGE_VAL, best_T = A;
    for (int pass = 0; pass < kMaxRefinements && (B - A) > kRefineWidth * A; ++pass) {
        const double mid = 0.5 * (A + B);
        double Q_mid = 0.0;
        int eval_err = 0;
        ++count;
        if (evaluate(m, R, N, ids, z, K, P, mid, q, st, k_correction_pairs, lookup, Q_mid,
                     eval_err, settling) != 0) {
            return 1;
        }
        const double dQ = Q_mid - Q;
        if (met_by_search_tolerance(dQ, Q) || met_to_temperature_tolerance(q, dQ, Q, R, mid)) {
            T = mid;
            return 0;
        }
        if (std::fabs(dQ) < std::fabs(best_dQ)) {
            best_dQ = dQ;
            best_T = mid;
        }
        if ((dQ < 0.0) == (dQ_A < 0.0)) {
            A = mid;
            dQ_A = dQ;
        } else {
            B = mid;
        }
    }
    // The bracket has closed to the flash's own staircase: its best
    // equilibrium, where it misses Q by no more than a step of that staircase.
    if (jump_misses_value(q, best_dQ, Q, R, best_T)) return 1;
    T = best_T;
    double Q_best = 0.0;
    int eval_err = 0;
    ++count;
    return evaluate(m, R, N, ids, z, K, P, T, q, st, k_correction_pairs, lookup, Q_best, eval_err,
                    settling);
}

// Where the search closed on a jump of q(T) that steps over Q: q(T) is not
// monotonic in the model there (near a critical region the two-phase value of
// q falls with T between the bubble and the dew point), and Q is met on a
// stretch the search's bracket left. The range is cut at the bubble and the
// dew temperature at P (where q(T) turns) and at the two ends of the jump, and
// the search runs on each piece, from the lowest, whose end values bracket
// Q. Returns 0 with the state found, 1 where no piece gives an answer (err
// then keeps the code of the first search).
int search_pieces_around_jump(Model& m, double R, int N, const int* ids, const double* z,
                              double* K, double P, double Q, const CaloricQuantity& q,
                              const SearchOutcome& first, double& T, EquilibriumState& st,
                              bool& k_correction_pairs, PairLookup& lookup, int& count,
                              SplitSettling settling) {
    constexpr int kMaxCuts = 6;
    double cut[kMaxCuts];
    double Q_cut[kMaxCuts];
    bool known[kMaxCuts] = {};
    int n = 0;
    cut[n++] = kTLow;
    cut[n++] = kTHigh;
    for (const double L_side : {1.0, 0.0}) {
        double L = L_side;
        double T_sat = 0.0;
        int sat_err = 0;
        EquilibriumState sat;
        if (solve_temperature_at_liquid_fraction(m, R, N, ids, z, P, L, T_sat, sat, sat_err) == 0 &&
            T_sat > kTLow && T_sat < kTHigh) {
            cut[n++] = T_sat;
        }
    }
    cut[n] = first.jump_A;
    Q_cut[n] = first.jump_Q_A;
    known[n++] = true;
    cut[n] = first.jump_B;
    Q_cut[n] = first.jump_Q_B;
    known[n++] = true;
    // Sorted by temperature (insertion sort over at most six cuts).
    for (int i = 1; i < n; ++i) {
        for (int j = i; j > 0 && cut[j - 1] > cut[j]; --j) {
            std::swap(cut[j - 1], cut[j]);
            std::swap(Q_cut[j - 1], Q_cut[j]);
            std::swap(known[j - 1], known[j]);
        }
    }
    int eval_err = 0;
    for (int i = 0; i < n; ++i) {
        if (known[i]) continue;
        ++count;
        known[i] = evaluate(m, R, N, ids, z, K, P, cut[i], q, st, k_correction_pairs, lookup,
                            Q_cut[i], eval_err, settling) == 0;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const double lo = cut[i], hi = cut[i + 1];
        if (!known[i] || !known[i + 1] || !(lo < hi)) continue;
        if (lo == first.jump_A && hi == first.jump_B) continue;
        if (!((Q - Q_cut[i]) * (Q - Q_cut[i + 1]) <= 0.0)) continue;
        SearchOutcome out;
        int search_err = 0;
        if (search_temperature(m, R, N, ids, z, K, P, Q, q, lo, hi, T, st, k_correction_pairs,
                               lookup, search_err, count, out, settling) == 0) {
            return 0;
        }
    }
    return 1;
}

// The working state of one search with its fallbacks, on the model it runs on.
struct CaloricSearch {
    double K[kMaxComponents] = {};
    // The pairs are looked up by the first equilibrium of the search.
    PairLookup lookup = PairLookup::look_up;
    bool k_correction_pairs = false;
    int count = 0;
};

// The temperature search on the whole range and the fallbacks of its
// failures, with the equilibria settled as settling asks. Returns 0 with T and
// st, or 1 with err set.
int search_with_fallbacks(Model& m, double R, int N, const int* ids, const double* z, double P,
                          double Q, const CaloricQuantity& q, SplitSettling settling, double& T,
                          EquilibriumState& st, int& err, CaloricSearch& w) {
    double* K = w.K;
    bool& k_correction_pairs = w.k_correction_pairs;
    PairLookup& lookup = w.lookup;
    int& count = w.count;
    SearchOutcome out;
    int r = search_temperature(m, R, N, ids, z, K, P, Q, q, kTLow, kTHigh, T, st,
                               k_correction_pairs, lookup, err, count, out, settling);
    if (r == 1 && out.split_failed && out.best_residual < HUGE_VAL &&
        met_to_temperature_tolerance(q, out.best_residual, Q, R, out.best_T)) {
        // The split missed Q, but an equilibrium of the search met it to the
        // search's temperature tolerance: that state is the answer.
        double Q_mix = 0.0;
        int eval_err = 0;
        ++count;
        T = out.best_T;
        if (evaluate(m, R, N, ids, z, K, P, T, q, st, k_correction_pairs, lookup, Q_mix,
                     eval_err, settling) == 0) {
            r = 0;
            err = 0;
        }
    } else if (r == 1 && out.split_failed) {
        if (refine_closed_bracket(m, R, N, ids, z, K, P, Q, q, out, T, st, k_correction_pairs,
                                  lookup, count, settling) == 0) {
            r = 0;
            err = 0;
        }
    } else if (r == 1 && out.jump_missed) {
        if (search_pieces_around_jump(m, R, N, ids, z, K, P, Q, q, out, T, st, k_correction_pairs,
                                      lookup, count, settling) == 0) {
            r = 0;
            err = 0;
        }
    } else if (r == 1 && out.unevaluable) {
        r = search_evaluable_bracket(m, R, N, ids, z, K, P, Q, q, T, st, k_correction_pairs,
                                     lookup, err, count, settling);
    } else if (r == 1 && out.below_falling_values) {
        // The ends of the range do not bracket Q, which lies below the values
        // of both and of the middle, and these fall with T somewhere: far
        // below a component's critical temperature the model's liquid h and
        // s can fall with T and rise again towards the lower end of the
        // range, so that Q is met inside it though not between its ends. The
        // scan from the upper end finds the highest temperature that meets Q.
        // Where the three values rise with T, or Q lies above them, Q lies
        // beyond the range and the failure stands after three equilibria.
        r = search_evaluable_bracket(m, R, N, ids, z, K, P, Q, q, T, st, k_correction_pairs,
                                     lookup, err, count, settling);
    }
    return r;
}

// The equilibria of the search settle a single phase past its bubble or dew
// point only where its split runs out of passes; the isothermal equilibrium
// export settles it also where the split from the incipient phase comes back
// to one phase, and next to a critical point it drops a split that lies above
// the feed's Gibbs energy. Near a critical region the two can differ: the
// search can meet Q on a liquid past its bubble point (or a vapour past its
// dew point) that the export splits, or on a near-critical split (phase
// volumes within a factor 2) that the export gives as one phase: an answer
// the export does not give at that temperature. True where the answer st at
// T is such a state. The start K-values screen out the single phases far
// from any saturation point, as they screen the equilibrium's own split
// check; splits whose phases lie far apart are not tested.
constexpr double kNearCriticalSplitVolumes = 2.0;

bool export_differs_from_answer(const Model& m, double R, int N, const int* ids, const double* z,
                                double P, double T, const CaloricQuantity& q,
                                const EquilibriumState& st, int& count) {
    if (components_in_feed(N, z) < 2) return false;
    const bool single_phase = st.L == 0.0 || st.L == 1.0;
    if (single_phase) {
        double K0[kMaxComponents];
        for (int i = 0; i < N; ++i) K0[i] = ideal_k_value(m, ids[i], T, P, i);
        if (clearly_single_phase(N, z, K0, st.L == 1.0 ? FeedPhase::liquid : FeedPhase::vapour)) {
            return false;
        }
    } else {
        const double lo = std::fmin(st.liq.Vm, st.vap.Vm);
        const double hi = std::fmax(st.liq.Vm, st.vap.Vm);
        if (!(hi < kNearCriticalSplitVolumes * lo)) return false;
    }
    auto probe = std::make_unique<Model>();
    probe->pair_overrides = m.pair_overrides;
    double K[kMaxComponents];
    EquilibriumState there;
    bool k_correction_pairs = false;
    int err = 0;
    ++count;
    if (solve_tp_equilibrium(*probe, R, N, ids, z, K, P, T, q.props, there, k_correction_pairs,
                             err, SplitSettling::also_past_saturation) == 1) {
        return false;  // no verdict
    }
    const bool export_splits = there.L > 0.0 && there.L < 1.0;
    // A single phase under the other record (a dense fluid the export keeps
    // as its vapour) has the other record's H and S.
    return single_phase ? export_splits || there.L != st.L : !export_splits;
}

}  // namespace

int solve_temperature_at_caloric_value(Model& m, double R, int N, const int* ids,
                                       const double* z, double P, double Q,
                                       const CaloricQuantity& q, double& T, EquilibriumState& st,
                                       int& err, int* evaluations) {
    err = 0;
    CaloricSearch w;
    int r = search_with_fallbacks(m, R, N, ids, z, P, Q, q, SplitSettling::where_unsettled, T, st,
                                  err, w);
    if (r == 0 && export_differs_from_answer(m, R, N, ids, z, P, T, q, st, w.count)) {
        // The search's answer is a state the isothermal equilibrium export
        // does not give at its temperature: the search again with the export's settling, on a copy of
        // the model, whose answer replaces it where it finds one (its states
        // are the export's). Where it finds none the first answer stays.
        auto alt = std::make_unique<Model>(m);
        CaloricSearch w_alt;
        double T_alt = 0.0;
        EquilibriumState st_alt;
        int err_alt = 0;
        const int r_alt = search_with_fallbacks(*alt, R, N, ids, z, P, Q, q,
                                                SplitSettling::also_past_saturation, T_alt, st_alt,
                                                err_alt, w_alt);
        w.count += w_alt.count;
        if (r_alt == 0) {
            m = *alt;
            T = T_alt;
            st = st_alt;
            w.lookup = w_alt.lookup;
            w.k_correction_pairs = w_alt.k_correction_pairs;
        }
    }
    if (r == 1 && err != q.err_no_sign_change && components_in_feed(N, z) >= 2) {
        // The search failed inside the range: again with the isothermal
        // equilibrium export's settling, whose q(T) has no step where the
        // search's equilibria leave a single phase past its saturation point.
        // Where it fails too, the first search's code stays.
        CaloricSearch w_alt;
        double T_alt = 0.0;
        int err_alt = 0;
        r = search_with_fallbacks(m, R, N, ids, z, P, Q, q, SplitSettling::also_past_saturation,
                                  T_alt, st, err_alt, w_alt);
        w_alt.count += w.count;
        w = w_alt;
        if (r == 0) {
            T = T_alt;
            err = 0;
        }
    }
    const PairLookup lookup = w.lookup;
    const int count = w.count;
    if (evaluations != nullptr) *evaluations = count;
    if (r == 1) return 1;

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
    // The record of an absent phase keeps the values of an earlier evaluation
    // of the search, which may have been at a temperature where the model is
    // not defined; its h and s enter the feed's values with weight 0, and
    // must not make them non-finite.
    if (st.L == 0.0) clear_non_finite_caloric_values(st.liq);
    if (st.V == 0.0) clear_non_finite_caloric_values(st.vap);
    return 0;
}

}  // namespace zeot
