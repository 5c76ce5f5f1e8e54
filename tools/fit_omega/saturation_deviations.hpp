// Deviations of the model's own saturation state of a pure component from
// its reference points: saturation pressure, saturated liquid density and
// enthalpy of vaporisation. Header-only, shared by the fitting tool (report)
// and the test of the fitted rows, so both measure the same thing.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "databank/databank.hpp"
#include "model/eos.hpp"
#include "model/model.hpp"
#include "model/pure_saturation.hpp"
#include "reference_data.hpp"

namespace zeot::fit {

struct PointDeviation {
    double T = 0.0;
    double Tr = 0.0;             // T / Tc of the data bank, as the model forms it
    bool ok = false;             // the saturation state was found
    bool from_covolume = false;  // its liquid root lies below the solvers' start 1e-6
    bool algebraic = false;      // solve_z cannot resolve the cubic: algebraic route
    double P = 0.0;              // model saturation pressure, kPa
    double dP = 0.0;             // relative deviations, model / reference - 1
    double drho = 0.0;
    double dh = std::nan("");  // NaN where the reference has no hvap
};

// Saturation state of a pure Redlich-Kwong fluid from the parameter ratio
// K = A/B = a/(b R T^1.5) alone, by an algebraic route that stays exact at
// vanishing pressures where the root classification of solve_z runs out of
// precision (its discriminant VAL is of order ALFA^2 and sinks below the
// rounding of its two O(1/729) terms once ALFA falls below about 1e-9).
//
// For a trial liquid compressibility ZL, the liquid's packing fraction
// beta = b/V_L is the larger root of (K + ZL) beta^2 + (1 - K) beta + 1 - ZL
// = 0 (the cubic written at Z = ZL with B = beta ZL); the other two roots
// follow by deflation, and g = ln phi_L - ln phi_V falls monotonically with
// ZL. Bisection on ln ZL. The route is meant for low reduced temperatures:
// it requires K > 3 + 2 sqrt(2), where the cubic has a liquid at zero
// pressure and ZL grows with P along the liquid branch (nearer the critical
// point ZL passes through a minimum on that branch and one value of ZL no
// longer marks one state). Returns false when K is smaller or no saturation
// state exists.
inline bool algebraic_pure_saturation(double K, double& ZL_out, double& beta_out) {
    if (!(K > 5.8284271247461903)) return false;  // 3 + 2 sqrt(2)
    enum class Outcome { below, above, value };
    double g = 0.0;
    double beta = 0.0;
    auto evaluate = [&](double ZL) {
        const double disc_b = (1.0 - K) * (1.0 - K) - 4.0 * (K + ZL) * (1.0 - ZL);
        if (disc_b < 0.0) return Outcome::below;
        beta = ((K - 1.0) + std::sqrt(disc_b)) / (2.0 * (K + ZL));
        if (!(beta > 0.0 && beta < 1.0)) return Outcome::below;
        const double B = beta * ZL;
        const double A = K * B;
        const double disc = (1.0 - ZL) * (1.0 - ZL) - 4.0 * A * beta;
        if (disc < 0.0) return Outcome::above;
        const double sq = std::sqrt(disc);
        const double Z_V = 0.5 * ((1.0 - ZL) + sq);
        const double Z_mid = A * beta / Z_V;  // product of the two roots: no cancellation
        if (!(Z_mid > ZL)) return Outcome::above;
        const double ln_phi_L = ZL - 1.0 - std::log(ZL) - std::log1p(-beta) - K * std::log1p(beta);
        const double ln_phi_V = Z_V - 1.0 - std::log(Z_V - B) - K * std::log1p(B / Z_V);
        g = ln_phi_L - ln_phi_V;
        return Outcome::value;
    };
    double lo = -700.0;               // ln ZL below the saturation state
    double hi = -1.0986122886681098;  // ln(1/3): the liquid root lies below the inflection
    bool found = false;
    for (int it = 0; it < 200 && hi - lo > 1e-13; ++it) {
        const double mid = 0.5 * (lo + hi);
        const Outcome o = evaluate(std::exp(mid));
        if (o == Outcome::below || (o == Outcome::value && g > 0.0)) {
            lo = mid;
        } else {
            hi = mid;
        }
        if (o == Outcome::value) found = true;
    }
    if (!found) return false;
    ZL_out = std::exp(0.5 * (lo + hi));
    if (evaluate(ZL_out) != Outcome::value || std::fabs(g) > 1e-8) return false;
    beta_out = beta;
    return true;
}

// The saturation pressure (kPa) and liquid volume (L/mol) of the algebraic
// route for the one component of `m`, whose parameters must be evaluated at T.
inline bool algebraic_saturation_state(const Model& m, double R, double T, double& P, double& V_L) {
    const double K = m.a[0] / (m.b[0] * R * std::pow(T, 1.5));
    double ZL = 0.0;
    double beta = 0.0;
    if (!algebraic_pure_saturation(K, ZL, beta)) return false;
    V_L = m.b[0] / beta;
    P = ZL * R * T / V_L;
    return true;
}

// Model for one identifier with its constants from the data bank and the
// coefficient row `row` (30 doubles).
inline void set_up_pure(Model& m, int id, const double* row) {
    const int ids[1] = {id};
    load_component_constants(m, 1, ids);
    for (int k = 0; k < kCoefficientsPerRow; ++k) m.c[0][k] = row[k];
}

// Enthalpy of vaporisation h_V - h_L (J/mol) of the saturation state s at T;
// the ideal-gas parts of the two phases cancel, so only the departures enter.
inline double vaporisation_enthalpy(Model& m, double R, double T, const PureSaturationState& s) {
    const double x[1] = {1.0};
    const double h0[1] = {0.0};
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    PhaseDerivatives dL;
    PhaseDerivatives dV;
    compute_am_bm_t_derivatives(m, x, s.liquid, dL);
    compute_am_bm_t_derivatives(m, x, s.vapour, dV);
    const double hL =
        mixture_enthalpy(1, x, h0, s.P, s.V_L, R, T, s.liquid.AM, s.liquid.BM, dL.DAM, dL.DBM);
    const double hV =
        mixture_enthalpy(1, x, h0, s.P, s.V_V, R, T, s.vapour.AM, s.vapour.BM, dV.DAM, dV.DBM);
    return hV - hL;
}

// The model's saturation state at every reference point of one component.
inline std::vector<PointDeviation> saturation_deviations(int id, const double* row,
                                                         const std::vector<ReferencePoint>& points,
                                                         double R) {
    Model m;
    set_up_pure(m, id, row);
    std::vector<PointDeviation> out;
    out.reserve(points.size());
    for (const ReferencePoint& p : points) {
        PointDeviation d;
        d.T = p.T;
        d.Tr = p.T / m.Tc[0];
        PureSaturationState s;
        if (pure_saturation_state(m, R, p.T, p.Psat, s) == 0) {
            d.ok = true;
            d.from_covolume = s.liquid_from_covolume;
            d.P = s.P;
            d.dP = s.P / p.Psat - 1.0;
            d.drho = 1.0 / (s.V_L * p.rhoL) - 1.0;
            if (std::isfinite(p.hvap)) d.dh = vaporisation_enthalpy(m, R, p.T, s) / p.hvap - 1.0;
        } else {
            double P = 0.0;
            double V_L = 0.0;
            if (algebraic_saturation_state(m, R, p.T, P, V_L)) {
                d.ok = true;
                d.algebraic = true;
                d.P = P;
                d.dP = P / p.Psat - 1.0;
                d.drho = 1.0 / (V_L * p.rhoL) - 1.0;
            }
        }
        out.push_back(d);
    }
    return out;
}

// Behaviour of a row over the whole temperature range, Tr from 0.2 to 1.05
// in steps of 0.001: the Omega values the model evaluates, the largest
// curvature of the quartic, and the model's saturation pressure (library
// route, or the algebraic one where solve_z cannot resolve the cubic).
struct RowBehaviour {
    double min_omega_a = 1e300, max_omega_a = -1e300;
    double min_omega_b = 1e300, max_omega_b = -1e300;
    double max_curvature_a = 0.0;  // largest |d2 Omega/dTr2| of the quartic on [0.2, 0.95]
    double max_curvature_b = 0.0;
    bool pressure_increasing = true;
    double Tr_not_increasing = 0.0;    // first Tr whose Psat is not above its predecessor's
    double Tr_saturation_start = 0.0;  // first Tr with a saturation state
    double Tr_saturation_end = 0.0;    // last Tr with a saturation state
    bool saturation_gap = false;       // a Tr without a state below one with a state
    double Tr_gap = 0.0;
    int algebraic_states = 0;  // states found only by the algebraic route
};

inline RowBehaviour row_behaviour(int id, const double* row, double R) {
    constexpr double kStart = 0.2;
    constexpr double kStep = 0.001;
    constexpr int kSteps = 850;  // up to Tr = 1.05
    RowBehaviour b;
    Model m;
    set_up_pure(m, id, row);
    const double* c = m.c[0];
    double last_P = 0.0;
    bool had_state = false;
    double Tr_first_missing = 0.0;
    for (int k = 0; k <= kSteps; ++k) {
        const double Tr = kStart + kStep * k;
        const double T = Tr * m.Tc[0];
        compute_eos_parameters(m, R, T);
        const double oa = m.a[0] / m.fa[0];
        const double ob = m.b[0] / m.fb[0];
        if (Tr <= 1.0) {
            b.min_omega_a = std::fmin(b.min_omega_a, oa);
            b.max_omega_a = std::fmax(b.max_omega_a, oa);
            b.min_omega_b = std::fmin(b.min_omega_b, ob);
            b.max_omega_b = std::fmax(b.max_omega_b, ob);
        }
        if (Tr <= 0.95) {
            const double ca = 2.0 * c[2] + 6.0 * c[3] * Tr + 12.0 * c[4] * Tr * Tr;
            const double cb = 2.0 * c[17] + 6.0 * c[18] * Tr + 12.0 * c[19] * Tr * Tr;
            b.max_curvature_a = std::fmax(b.max_curvature_a, std::fabs(ca));
            b.max_curvature_b = std::fmax(b.max_curvature_b, std::fabs(cb));
        }
        PureSaturationState s;
        double P = 0.0;
        bool found = false;
        if (pure_saturation_state(m, R, T, last_P, s) == 0) {
            P = s.P;
            found = true;
        } else {
            double V_L = 0.0;
            if (algebraic_saturation_state(m, R, T, P, V_L)) {
                found = true;
                ++b.algebraic_states;
            }
        }
        if (!found) {
            if (had_state && Tr_first_missing == 0.0) Tr_first_missing = Tr;
            continue;
        }
        if (Tr_first_missing != 0.0 && !b.saturation_gap) {
            b.saturation_gap = true;
            b.Tr_gap = Tr_first_missing;
        }
        if (had_state && !(P > last_P) && b.pressure_increasing) {
            b.pressure_increasing = false;
            b.Tr_not_increasing = Tr;
        }
        if (!had_state) b.Tr_saturation_start = Tr;
        had_state = true;
        last_P = P;
        b.Tr_saturation_end = Tr;
    }
    return b;
}

// Average and largest absolute deviation over the points whose Tr lies in a
// band, with the reduced temperature of the largest.
struct BandStatistics {
    int n = 0;
    int failed = 0;  // points of the band without a saturation state
    double avg = 0.0;
    double max = 0.0;
    double Tr_max = 0.0;
};

enum class Quantity { pressure, density, enthalpy };

// Bands of Tr: quartic Tr <= 0.95; cubic 0.95 < Tr < 0.99; quadratic
// 0.99 <= Tr < 1.0; and 0.95 < Tr < 1.0 as a whole.
enum class Band { quartic, cubic, quadratic, near_critical };

inline bool in_band(double Tr, Band band) {
    switch (band) {
        case Band::quartic:
            return Tr <= 0.95;
        case Band::cubic:
            return Tr > 0.95 && Tr < 0.99;
        case Band::quadratic:
            return Tr >= 0.99 && Tr < 1.0;
        case Band::near_critical:
            return Tr > 0.95 && Tr < 1.0;
    }
    return false;
}

inline BandStatistics band_statistics(const std::vector<PointDeviation>& devs, Band band,
                                      Quantity q) {
    BandStatistics st;
    double sum = 0.0;
    for (const PointDeviation& d : devs) {
        if (!in_band(d.Tr, band)) continue;
        if (!d.ok) {
            ++st.failed;
            continue;
        }
        const double v = q == Quantity::pressure ? d.dP : q == Quantity::density ? d.drho : d.dh;
        if (!std::isfinite(v)) continue;
        ++st.n;
        sum += std::fabs(v);
        if (std::fabs(v) > st.max) {
            st.max = std::fabs(v);
            st.Tr_max = d.Tr;
        }
    }
    if (st.n > 0) st.avg = sum / st.n;
    return st;
}

}  // namespace zeot::fit
