// Saturation temperature at given pressure by a scan of the traced saturation
// pressure (see saturation_temperature_scan.hpp).
#include "flash/saturation_temperature_scan.hpp"

#include <algorithm>
#include <cmath>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

// The scan's step: a share of T (the trace takes steps of up to 4 % of T
// itself, so one scan step costs it one or two solves).
constexpr double kScanStep = 0.05;
// The scan runs from 1.1 times the highest critical temperature of the feed
// down to a quarter of the lowest: outside them the model has no saturation
// state of this feed. From the top, the trace finds its first point by
// stepping down from where it is asked.
constexpr double kTopShareOfTc = 1.1;
constexpr double kBottomShareOfTc = 0.25;
constexpr int kMaxMisses = 3;
constexpr int kSolvesPerTemperature = 40;
constexpr int kMaxRefineSteps = 80;
constexpr double kLnPTolerance = 1e-11;
constexpr double kTTolerance = 1e-12;  // relative

struct ScanPoint {
    bool valid = false;
    double T = 0.0;
    double g = 0.0;  // ln(P_sat / P)
};

}  // namespace

bool scan_saturation_temperature(
    Model& m, double R, int N, const int* ids, const double* z, double P, IncipientKind kind,
    double T_min, double T_max, const std::function<bool(double, const EquilibriumState&)>& accept,
    double& T, EquilibriumState& st) {
    const bool k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
    const bool dew = kind == IncipientKind::dew;
    double Tc_min = m.Tc[0];
    double Tc_max = m.Tc[0];
    for (int i = 1; i < N; ++i) {
        Tc_min = std::fmin(Tc_min, m.Tc[i]);
        Tc_max = std::fmax(Tc_max, m.Tc[i]);
    }
    const double T_top = std::fmin(T_max, kTopShareOfTc * Tc_max);
    const double T_bottom = std::fmax(T_min, kBottomShareOfTc * Tc_min);
    if (!(T_bottom < T_top)) return false;
    set_special_pairs(m, T_top, PairLookup::look_up);

    SaturationTrace trace;
    trace.max_solves = kScanSolves;
    EquilibriumState at;
    const double lnP = std::log(P);
    // One temperature of the trace, on a share of the budget: a step the
    // continuation cannot make (next to a critical point it can stall) would
    // otherwise spend the whole budget.
    auto traced = [&](double T_e, double& P_sat) {
        int err = 0;
        trace.max_solves = std::min(kScanSolves, trace.solves + kSolvesPerTemperature);
        return trace_saturation_pressure(m, R, z, T_e, k_correction_pairs, dew, P_sat, at, trace,
                                         err) == 0;
    };
    auto evaluate = [&](double T_e, ScanPoint& p) {
        double P_sat = 0.0;
        p.T = T_e;
        const bool fresh = !trace.last.valid;
        const int before = trace.solves;
        bool ok = traced(T_e, P_sat);
        if (!ok && fresh) {
            // A trace with no point yet has just started from T_e's own
            // start: a fresh trace would run the very same solves to the same
            // failure. Their cost is counted against the budget all the same.
            trace.solves = std::min(kScanSolves, trace.solves + (trace.solves - before));
        } else if (!ok && trace.solves < kScanSolves) {
            // The branch as traced so far does not reach T_e: a fresh trace
            // from T_e's own start, on the same budget.
            const int used = trace.solves;
            trace = SaturationTrace{};
            trace.solves = used;
            ok = traced(T_e, P_sat);
        }
        p.valid = ok && P_sat > 0.0 && std::isfinite(std::log(P_sat));
        p.g = p.valid ? std::log(P_sat) - lnP : 0.0;
        return p.valid;
    };

    // The point at T_sat, with every property, offered to accept.
    auto offer = [&](double T_sat) {
        EquilibriumState rec;
        normalise_composition(N, at.liq.comp, rec.liq.comp);
        normalise_composition(N, at.vap.comp, rec.vap.comp);
        rec.liq.Vm = at.liq.Vm;
        rec.vap.Vm = at.vap.Vm;
        rec.liq.par = at.liq.par;
        rec.vap.par = at.vap.par;
        rec.L = dew ? 0.0 : 1.0;
        rec.V = 1.0 - rec.L;
        if (roots_coincide(rec.vap.Vm, rec.liq.Vm)) return false;
        evaluate_model_at(m, R, T_sat, PairLookup::reevaluate);
        const PropertySelection all{};
        int err = 0;
        if (compute_liquid_properties(m, R, P, T_sat, all, PairLookup::reevaluate,
                                      ModelAfterHeatCapacity::restored, rec,
                                      err) != LiquidProperties::done) {
            return false;
        }
        compute_vapour_properties(m, R, P, T_sat, all, rec);
        if (roots_coincide(rec.vap.Vm, rec.liq.Vm)) return false;
        if (!accept(T_sat, rec)) return false;
        st = rec;
        T = T_sat;
        return true;
    };

    // Illinois on 1/T inside [lo, hi] (g of opposite signs); true with the
    // trace's state at the temperature returned in T_sat.
    auto refine = [&](ScanPoint lo, ScanPoint hi, double& T_sat) {
        int side = 0;
        double f_lo = lo.g;
        double f_hi = hi.g;
        for (int step = 0; step < kMaxRefineSteps; ++step) {
            const double u = 1.0 / lo.T - f_lo * (1.0 / hi.T - 1.0 / lo.T) / (f_hi - f_lo);
            double T_n = 1.0 / u;
            if (!(T_n > std::fmin(lo.T, hi.T) && T_n < std::fmax(lo.T, hi.T))) {
                T_n = 0.5 * (lo.T + hi.T);
            }
            ScanPoint p;
            if (!evaluate(T_n, p)) return false;
            if (std::fabs(p.g) <= kLnPTolerance ||
                std::fabs(hi.T - lo.T) <= kTTolerance * T_n) {
                T_sat = T_n;
                return true;
            }
            if ((p.g < 0.0) == (lo.g < 0.0)) {
                lo = p;
                f_lo = p.g;
                if (side == -1) f_hi *= 0.5;
                side = -1;
            } else {
                hi = p;
                f_hi = p.g;
                if (side == 1) f_lo *= 0.5;
                side = 1;
            }
        }
        return false;
    };

    // A first point of the branch: from the top down; where the trace finds
    // none at a temperature but a start below it, that start.
    ScanPoint anchor;
    int misses = 0;  // temperatures where a mixture's trace found no point at all
    for (double T_k = T_top; !anchor.valid;) {
        if (evaluate(T_k, anchor)) break;
        if (trace.last.valid && trace.last.T < T_k) {
            T_k = trace.last.T;
            continue;
        }
        // Each such miss of a mixture has the trace look for a start over
        // three quarters of T below (uncounted solves).
        if (N > 1 && ++misses >= kMaxMisses) return false;
        if (trace.solves >= kScanSolves || T_k <= T_bottom) return false;
        T_k = std::fmax(T_k / (1.0 + kScanStep), T_bottom);
    }

    // From the first point up to where the branch ends (or the top), then
    // from it down: each sign change of ln(P_sat/P) between two steps is
    // closed and offered.
    const double T_anchor = anchor.T;
    bool stop = false;
    auto walk = [&](double factor, double T_end) {
        ScanPoint prev = anchor;
        for (double T_k = prev.T; !stop;) {
            if (trace.solves >= kScanSolves) {
                stop = true;
                return false;
            }
            if (factor > 1.0 ? T_k >= T_end : T_k <= T_end) return false;
            T_k = factor > 1.0 ? std::fmin(T_k * factor, T_end) : std::fmax(T_k * factor, T_end);
            ScanPoint cur;
            if (!evaluate(T_k, cur)) return false;  // the branch ends
            if ((cur.g < 0.0) != (prev.g < 0.0)) {
                double T_sat = 0.0;
                if (!refine(factor > 1.0 ? prev : cur, factor > 1.0 ? cur : prev, T_sat)) {
                    return false;
                }
                if (offer(T_sat)) return true;
                // Not this one: the walk goes on from the step's far end.
                if (!evaluate(cur.T, cur)) return false;
            } else if (cur.g == 0.0 && offer(cur.T)) {
                return true;
            }
            prev = cur;
        }
        return false;
    };
    if (anchor.g == 0.0 && offer(T_anchor)) return true;
    if (walk(1.0 + kScanStep, T_top)) return true;
    return walk(1.0 / (1.0 + kScanStep), T_bottom);
}

}  // namespace zeot
