// The fit of one coefficient row.
//
// 1. At every reference point the exact pair (Omega_a, Omega_b) that makes the
//    equation of state reproduce both Psat and rhoL (exact_omega_pair).
// 2. Quartic (Tr <= 0.95): a linear least-squares fit of the exact pairs, then
//    a Levenberg-Marquardt refinement of the ten coefficients on the relative
//    deviations of Psat and rhoL of the model's own saturation state
//    (pure_saturation_state, i.e. solve_z and ln_fugacity of the library),
//    first on their sum of squares, then on their sum of fourth powers, which
//    lowers the largest deviations. Below the lowest reference temperature,
//    down to Tr = 0.2, the quartic is held with a small weight to the
//    straight-line continuation of the exact pairs of the lowest 0.15 in Tr,
//    so that its extrapolation stays sane.
// 3. Cubic (0.95 < Tr < 0.99) and quadratic (0.99 <= Tr < 1.0): the cubic
//    starts at the quartic's value at 0.95 (three free coefficients per
//    block, started from the exact pairs); the quadratic starts at the
//    cubic's value at 0.99 and ends at the constant (c13, c28) at 1.0, with
//    one free curvature per block. These and the constants (inside their
//    ranges, or as the data bank fixes them) are refined the same way on the
//    deviations of the points above 0.95, under two penalties: ln Psat must
//    rise with T on a grid of step 0.001 up to Tr = 1.0, and the constants
//    must not extend the model's two-phase region beyond Tr = 1.02. Weak
//    priors hold the quadratic to the cubic's slope at 0.99 and the
//    constants to the cubic's continuation to 1.0 where no data decide.
#include "omega_fit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "databank/databank.hpp"
#include "least_squares.hpp"
#include "model/eos.hpp"
#include "model/pure_saturation.hpp"
#include "saturation_deviations.hpp"

namespace zeot::fit {

namespace {

// Basis of the quartic: powers of u = (Tr - 0.65)/0.3, well conditioned on the
// data range; converted to powers of Tr for the row.
constexpr double kQuarticCentre = 0.65;
constexpr double kQuarticHalfWidth = 0.3;
// Weight of one anchor of the low-temperature continuation, per relative
// deviation of Omega (a 2 % miss costs as much as 0.1 % in Psat at one point).
constexpr double kAnchorWeight = 0.05;
constexpr double kAnchorStep = 0.025;
constexpr double kAnchorFitWidth = 0.15;
// Weight of the density residuals relative to the pressure residuals.
constexpr double kDensityWeight = 1.0;
// Priors of the pieces above 0.99, which few points (often none) constrain:
// the constants stay near the cubic's continuation to Tr = 1.0 and the
// quadratic near the one that continues the cubic's slope at 0.99. A miss
// of 0.01 in Omega_a (0.002 in Omega_b) costs as much as one point missed by
// 0.1 %.
constexpr double kPriorWeight = 1e-3;
constexpr double kPriorOmegaA = 0.01;
constexpr double kPriorOmegaB = 0.002;
// Final refinement on the sum of fourth powers of the data residuals
// (scaled by kNormScale), which trades a little of the average for a smaller
// largest deviation.
constexpr double kNormScale = 1e-3;

// x^n by repeated multiplication (std::pow with constant arguments may be
// folded by the compiler to a value that differs in the last bit from the
// library's, which would make the fit depend on the build type).
double integer_power(double x, int n) {
    double v = 1.0;
    for (int k = 0; k < n; ++k) v *= x;
    return v;
}

// a[j] = coefficient of Tr^j of sum_k d[k] ((Tr - c)/h)^k.
void shifted_to_monomial(const double* d, int degree, double c, double h, double* a) {
    for (int j = 0; j <= degree; ++j) a[j] = 0.0;
    for (int k = 0; k <= degree; ++k) {
        const double dk = d[k] / integer_power(h, k);
        double binom = 1.0;  // C(k, j)
        for (int j = 0; j <= k; ++j) {
            a[j] += dk * binom * integer_power(-c, k - j);
            binom = binom * (k - j) / (j + 1);
        }
    }
}

double polynomial(const double* a, int degree, double x) {
    double v = a[degree];
    for (int j = degree - 1; j >= 0; --j) v = v * x + a[j];
    return v;
}

struct Upper {
    // Cubic: Q95 + e1 v + e2 v^2 + e3 v^3, v = (Tr - 0.95)/0.04.
    double e[3] = {0.0, 0.0, 0.0};
    double constant = 0.0;  // value at Tr = 1.0 (c13 or c28)
    // Quadratic: curvature term beyond the one that continues the cubic's
    // slope at 0.99 (0: the two pieces join with equal slopes).
    double bend = 0.0;
};

// Quartic, cubic, quadratic and constant of one block (5 + 4 + 3 + 1 values
// written to positions offset..offset+12).
void write_block(const double* quartic_shifted, const Upper& up, Row& row, int offset) {
    double* q = &row[offset];
    shifted_to_monomial(quartic_shifted, 4, kQuarticCentre, kQuarticHalfWidth, q);
    const double Q95 = polynomial(q, 4, 0.95);
    const double cubic_shifted[4] = {Q95, up.e[0], up.e[1], up.e[2]};
    shifted_to_monomial(cubic_shifted, 3, 0.95, 0.04, &row[offset + 5]);
    const double v99 = Q95 + up.e[0] + up.e[1] + up.e[2];
    const double slope99 = (up.e[0] + 2.0 * up.e[1] + 3.0 * up.e[2]) / 0.04;  // per unit Tr
    // q(s) = v99 + (C - v99 - k) s + k s^2, s = (Tr - 0.99)/0.01: value v99
    // and slope slope99 at 0.99, value C at 1.0.
    const double kappa = up.constant - v99 - 0.01 * slope99 + up.bend;
    const double quadratic_shifted[3] = {v99, up.constant - v99 - kappa, kappa};
    shifted_to_monomial(quadratic_shifted, 2, 0.99, 0.01, &row[offset + 9]);
    row[offset + 12] = up.constant;
    row[offset + 13] = 0.0;
    row[offset + 14] = 0.0;
}

// The cubic's second-order continuation from 0.99 to 1.0.
double continued_constant(double Q95, const Upper& up) {
    const double v99 = Q95 + up.e[0] + up.e[1] + up.e[2];
    const double d1 = (up.e[0] + 2.0 * up.e[1] + 3.0 * up.e[2]) / 0.04;
    const double d2 = (2.0 * up.e[1] + 6.0 * up.e[2]) / (0.04 * 0.04);
    return v99 + 0.01 * d1 + 0.5 * 0.0001 * d2;
}

struct FitPoint {
    ReferencePoint ref;
    double Tr = 0.0;
    double omega_a = 0.0;  // exact pair
    double omega_b = 0.0;
    bool exact = false;
};

// ---- exact pairs ----

struct PairResidual {
    bool valid = false;
    double g = 0.0;         // ln phi_L - ln phi_V
    double a_over_b = 0.0;  // A/B = a/(b R T^1.5)
};

// With the liquid compressibility ZL fixed by the data and beta = b/V_L, the
// cubic's root at ZL fixes A/B; the other two roots follow from deflation.
PairResidual pair_residual(double beta, double ZL) {
    PairResidual r;
    const double a_over_b = (1.0 - ZL + beta + beta * beta * ZL) / (beta * (1.0 - beta));
    const double B = beta * ZL;
    const double A = a_over_b * B;
    const double disc = (1.0 - ZL) * (1.0 - ZL) - 4.0 * A * beta;
    if (disc < 0.0) return r;
    const double sq = std::sqrt(disc);
    const double Z_V = 0.5 * ((1.0 - ZL) + sq);
    const double Z_mid = A * beta / Z_V;  // product of the two roots: no cancellation
    if (!(Z_mid > ZL)) return r;
    const double ln_phi_L =
        ZL - 1.0 - std::log(ZL) - std::log1p(-beta) - a_over_b * std::log1p(beta);
    const double ln_phi_V = Z_V - 1.0 - std::log(Z_V - B) - a_over_b * std::log1p(B / Z_V);
    r.valid = true;
    r.g = ln_phi_L - ln_phi_V;
    r.a_over_b = a_over_b;
    return r;
}

}  // namespace

bool exact_omega_pair(double Tc, double Pc, double T, double Psat, double rhoL, double& omega_a,
                      double& omega_b) {
    const double Tr = T / Tc;
    const double Pr = Psat / Pc;
    const double ZL = Psat / (rhoL * kR * T);
    // Scan beta = b/V_L over (0, 1) for the sign change of g, then bisect.
    constexpr int kScan = 1000;
    double beta_prev = 0.0;
    PairResidual prev;
    for (int k = 1; k < kScan; ++k) {
        const double beta = static_cast<double>(k) / kScan;
        const PairResidual cur = pair_residual(beta, ZL);
        if (cur.valid && prev.valid && (cur.g > 0.0) != (prev.g > 0.0)) {
            double lo = beta_prev;
            double hi = beta;
            const bool lo_positive = prev.g > 0.0;
            for (int it = 0; it < 100 && hi - lo > 1e-16; ++it) {
                const double mid = 0.5 * (lo + hi);
                const PairResidual pm = pair_residual(mid, ZL);
                if (!pm.valid) break;
                if ((pm.g > 0.0) == lo_positive) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            const double root = 0.5 * (lo + hi);
            const PairResidual pr = pair_residual(root, ZL);
            if (!pr.valid) return false;
            omega_b = root * ZL * Tr / Pr;
            omega_a = pr.a_over_b * omega_b * std::pow(Tr, 1.5);
            return true;
        }
        beta_prev = beta;
        prev = cur;
    }
    return false;
}

void omega_of_row(const Row& c, double Tr, double& omega_a, double& omega_b) {
    if (Tr <= 0.95) {
        omega_a = polynomial(&c[0], 4, Tr);
        omega_b = polynomial(&c[15], 4, Tr);
    } else if (Tr < 0.99) {
        omega_a = polynomial(&c[5], 3, Tr);
        omega_b = polynomial(&c[20], 3, Tr);
    } else if (Tr < 1.0) {
        omega_a = polynomial(&c[9], 2, Tr);
        omega_b = polynomial(&c[24], 2, Tr);
    } else {
        omega_a = c[12];
        omega_b = c[27];
    }
}

RowRule row_rule(int id) {
    RowRule r;
    switch (id) {
        case 7:
        case 30:
        case 45:
            r.kind = RowRule::Kind::printed;
            break;
        case 28:
        case 29:
            r.kind = RowRule::Kind::copy;
            r.source_id = 2;
            break;
        case 3:
            r.c13 = 0.412719;
            r.c28 = 0.082533;
            break;
        case 31:
            r.c13 = 0.39341266;
            r.c28 = 0.07767446;
            break;
        case 38:
            r.c13 = 0.442014;
            break;
        case 33:
            r.c28 = 0.087851;
            break;
        default:
            break;
    }
    return r;
}

const std::array<const char*, 30>& printed_row_text(int id) {
    static const std::array<const char*, 30> methane = {
        "0.131310163",  "1.067722877", "-1.530685277", "1.072732251", "-0.339439639", "-17.368537",
        "58.095006",    "-63.11054",   "22.794",       "39.462483",   "-79.055535",   "40.0065",
        "0.413448",     "0.0",         "0.0",          "0.085052875", "-0.012072183", "0.068340502",
        "-0.089222045", "0.026754969", "-1.5988471",   "6.139468",    "-7.3089656",   "2.8496875",
        "14.89756",     "-29.97959",   "15.16477",     "0.08274",     "0.0",          "0.0"};
    static const std::array<const char*, 30> tetrafluoromethane = {
        "-1.5186145",    "11.413634",   "-24.528185",   "23.113445",  "-8.109232",
        "0.120759333",   "0.29343286",  "0.0",          "0.0",        "0.120759333",
        "0.29343286",    "0.0",         "0.414192193",  "0.0",        "0.0",
        "0.026455648",   "0.31370025",  "-0.64847863",  "0.60383126", "-0.21921864",
        "-0.0089924343", "0.091964454", "0.0",          "0.0",        "-0.0089924343",
        "0.091964454",   "0.0",         "0.0829720197", "0.0",        "0.0"};
    static const std::array<const char*, 30> water = {
        "0.22692305",  "0.51717985",  "-0.44112563", "-0.0062822104", "0.059139557",  "-61.986771",
        "201.246361",  "-216.371516", "77.493012",   "299.522283",    "-605.025862",  "305.9138",
        "0.410221",    "0.0",         "0.0",         "0.063809097",   "-0.032347132", "0.12945634",
        "-0.15735751", "0.062651157", "24.104578",   "-72.587534",    "72.88581",     "-24.330128",
        "86.145299",   "-174.076366", "88.012556",   "0.081489",      "0.0",          "0.0"};
    if (id == 7) return methane;
    if (id == 30) return tetrafluoromethane;
    return water;
}

std::string format_coefficient(double v) {
    if (v == 0.0) return "0.0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

namespace {

// Relative deviations of the model's saturation state at the given points,
// appended to r; false when a saturation state cannot be found.
bool append_saturation_residuals(Model& m, const Row& row, const std::vector<FitPoint>& pts,
                                 std::vector<double>& r) {
    for (int k = 0; k < kCoefficientsPerRow; ++k) m.c[0][k] = row[k];
    for (const FitPoint& p : pts) {
        PureSaturationState s;
        double P = 0.0;
        double V_L = 0.0;
        if (pure_saturation_state(m, kR, p.ref.T, p.ref.Psat, s) == 0) {
            P = s.P;
            V_L = s.V_L;
        } else if (!algebraic_saturation_state(m, kR, p.ref.T, P, V_L)) {
            return false;
        }
        r.push_back(P / p.ref.Psat - 1.0);
        r.push_back(kDensityWeight * (1.0 / (V_L * p.ref.rhoL) - 1.0));
    }
    return true;
}

// The constants keep the end of the model's saturation curve (the critical
// temperature of plain Redlich-Kwong with c13, c28, at Tr = (c13/c28 /
// kCriticalRatio)^(2/3)) at most at Tr = kLatestSaturationEnd: c13/c28 at
// most kCriticalRatio * 1.02^1.5. (A curve that ends below Tr = 1 is allowed: the
// reference curves of several fluids end below the bank's Tc.)
const double kLargestRatio =
    kCriticalRatio * kLatestSaturationEnd * std::sqrt(kLatestSaturationEnd);
constexpr double kRatioWeight = 10.0;
// ln Psat must rise by at least kMinSlope per unit Tr from one point of the
// grid Tr = 0.950, 0.951, ... to the next. The two shape conditions are
// penalties that vanish when met and outweigh the data when not: after the
// fourth-power transform of the data residuals, a slope deficit of 0.1 (or a
// ratio 0.1 too large) weighs as much as a 3 % miss at one point.
constexpr double kMinSlope = 0.2;
constexpr double kSlopeWeight = 10.0;
constexpr int kShapePoints = 51;

// Residuals of the shape of the saturation curve above Tr = 0.95 and of the
// end it takes from the constants; always the same number of residuals.
void append_shape_residuals(Model& m, const Row& row, std::vector<double>& r) {
    for (int k = 0; k < kCoefficientsPerRow; ++k) m.c[0][k] = row[k];
    double last_lnP = 0.0;
    bool last_ok = false;
    double P_start = 0.0;
    for (int j = 0; j < kShapePoints; ++j) {
        const double Tr = 0.95 + 0.001 * j;
        PureSaturationState s;
        const bool ok = pure_saturation_state(m, kR, Tr * m.Tc[0], P_start, s) == 0;
        double deficit = 0.0;
        if (ok) {
            const double lnP = std::log(s.P);
            if (last_ok) deficit = std::max(0.0, kMinSlope - (lnP - last_lnP) / 0.001);
            last_lnP = lnP;
            P_start = s.P;
        }
        if (j > 0) r.push_back(kSlopeWeight * deficit);
        last_ok = ok;
    }
    const double ratio = row[12] / row[27];
    r.push_back(kRatioWeight * std::max(0.0, ratio - kLargestRatio));
}

struct Anchor {
    double Tr;
    double omega_a;
    double omega_b;
};

// Straight lines through the exact pairs of the lowest kAnchorFitWidth in Tr,
// evaluated at Tr = 0.2, 0.225, ... below the lowest point.
std::vector<Anchor> low_temperature_anchors(const std::vector<FitPoint>& pts) {
    std::vector<Anchor> anchors;
    if (pts.empty()) return anchors;
    const double Tr_min = pts.front().Tr;
    double sx = 0, sy_a = 0, sy_b = 0, sxx = 0, sxy_a = 0, sxy_b = 0;
    int n = 0;
    for (const FitPoint& p : pts) {
        if (p.Tr > Tr_min + kAnchorFitWidth) break;
        sx += p.Tr;
        sxx += p.Tr * p.Tr;
        sy_a += p.omega_a;
        sy_b += p.omega_b;
        sxy_a += p.Tr * p.omega_a;
        sxy_b += p.Tr * p.omega_b;
        ++n;
    }
    if (n < 2) return anchors;
    const double det = n * sxx - sx * sx;
    const double slope_a = (n * sxy_a - sx * sy_a) / det;
    const double slope_b = (n * sxy_b - sx * sy_b) / det;
    const double icpt_a = (sy_a - slope_a * sx) / n;
    const double icpt_b = (sy_b - slope_b * sx) / n;
    for (int j = 0;; ++j) {
        const double Tr = kLowestTr + kAnchorStep * j;
        if (Tr > Tr_min - 0.5 * kAnchorStep) break;
        anchors.push_back({Tr, icpt_a + slope_a * Tr, icpt_b + slope_b * Tr});
    }
    return anchors;
}

// Residuals whose sum of squares is the sum of (r/s)^4 s^2 over the first
// n_data residuals of f (the deviations from the data), the others (priors,
// penalties) kept as they are: the transform sign(r) (r/s)^2 s.
ResidualFunction fourth_power_norm(const ResidualFunction& f, size_t n_data) {
    return [f, n_data](const std::vector<double>& q, std::vector<double>& r) {
        if (!f(q, r)) return false;
        for (size_t k = 0; k < n_data && k < r.size(); ++k) {
            const double u = r[k] / kNormScale;
            const double t = u * u * kNormScale;
            r[k] = r[k] < 0.0 ? -t : t;
        }
        return true;
    };
}

double shifted_quartic(const double* d, double Tr) {
    return polynomial(d, 4, (Tr - kQuarticCentre) / kQuarticHalfWidth);
}

}  // namespace

FitOutcome fit_row(int id, const std::vector<ReferencePoint>& points, const RowRule& rule) {
    FitOutcome out;
    std::ostringstream notes;
    Model m;
    const Row zero{};
    set_up_pure(m, id, zero.data());
    const double Tc = m.Tc[0];
    const double Pc = m.Pc[0];

    std::vector<FitPoint> low;   // Tr <= 0.95: the quartic
    std::vector<FitPoint> high;  // 0.95 < Tr < 1.0: the cubic and the quadratic
    for (const ReferencePoint& ref : points) {
        FitPoint p;
        p.ref = ref;
        p.Tr = ref.T / Tc;  // as compute_eos_parameters forms it
        p.exact = exact_omega_pair(Tc, Pc, ref.T, ref.Psat, ref.rhoL, p.omega_a, p.omega_b);
        if (!p.exact) {
            notes << "no exact pair at Tr = " << p.Tr << "; ";
            continue;
        }
        if (p.Tr <= 0.95) {
            low.push_back(p);
        } else if (p.Tr < 1.0) {
            high.push_back(p);
        }
    }

    // ---- quartic ----
    const std::vector<Anchor> anchors = low_temperature_anchors(low);
    double da[5] = {0, 0, 0, 0, 0};
    double db[5] = {0, 0, 0, 0, 0};
    {
        const int rows = static_cast<int>(low.size() + anchors.size());
        for (int block = 0; block < 2; ++block) {
            std::vector<double> A(static_cast<size_t>(rows) * 5);
            std::vector<double> b(rows);
            int i = 0;
            auto add = [&](double Tr, double value, double weight) {
                const double u = (Tr - kQuarticCentre) / kQuarticHalfWidth;
                double pw = 1.0;
                for (int k = 0; k < 5; ++k, pw *= u) A[i * 5 + k] = weight * pw / value;
                b[i] = weight;
                ++i;
            };
            for (const FitPoint& p : low) add(p.Tr, block == 0 ? p.omega_a : p.omega_b, 1.0);
            for (const Anchor& an : anchors) {
                add(an.Tr, block == 0 ? an.omega_a : an.omega_b, kAnchorWeight);
            }
            std::vector<double> x;
            solve_least_squares(A, b, rows, 5, x);
            for (int k = 0; k < 5; ++k) (block == 0 ? da : db)[k] = x[k];
        }
    }

    Upper up_a;
    Upper up_b;
    auto build_row = [&](const double* qa, const double* qb, const Upper& ua, const Upper& ub) {
        Row row{};
        write_block(qa, ua, row, 0);
        write_block(qb, ub, row, 15);
        return row;
    };

    {
        std::vector<double> p(10);
        for (int k = 0; k < 5; ++k) {
            p[k] = da[k];
            p[5 + k] = db[k];
        }
        const std::vector<double> scale = {0.4,  0.05, 0.05, 0.05, 0.05,
                                           0.08, 0.01, 0.01, 0.01, 0.01};
        ResidualFunction f = [&](const std::vector<double>& q, std::vector<double>& r) {
            r.clear();
            const Row row = build_row(&q[0], &q[5], up_a, up_b);
            if (!append_saturation_residuals(m, row, low, r)) return false;
            for (const Anchor& an : anchors) {
                r.push_back(kAnchorWeight * (shifted_quartic(&q[0], an.Tr) / an.omega_a - 1.0));
                r.push_back(kAnchorWeight * (shifted_quartic(&q[5], an.Tr) / an.omega_b - 1.0));
            }
            return true;
        };
        const LmResult lm = levenberg_marquardt(f, p, scale, nullptr, 200);
        if (!lm.evaluated) notes << "quartic refinement could not start; ";
        const LmResult lp =
            levenberg_marquardt(fourth_power_norm(f, 2 * low.size()), p, scale, nullptr, 200);
        out.quartic_iterations = lm.iterations + lp.iterations;
        for (int k = 0; k < 5; ++k) {
            da[k] = p[k];
            db[k] = p[5 + k];
        }
    }

    // ---- cubic, quadratic and constants ----
    const double Q95a = shifted_quartic(da, 0.95);
    const double Q95b = shifted_quartic(db, 0.95);
    {
        // Exact pairs up to 0.99 (the cubic's end is the quadratic's start).
        for (int block = 0; block < 2; ++block) {
            std::vector<double> A;
            std::vector<double> b;
            int rows = 0;
            for (const FitPoint& p : high) {
                if (p.Tr > 0.99 + 1e-9) continue;
                const double v = (p.Tr - 0.95) / 0.04;
                const double value = block == 0 ? p.omega_a : p.omega_b;
                A.push_back(v / value);
                A.push_back(v * v / value);
                A.push_back(v * v * v / value);
                b.push_back(1.0 - (block == 0 ? Q95a : Q95b) / value);
                ++rows;
            }
            Upper& up = block == 0 ? up_a : up_b;
            std::vector<double> x;
            if (rows >= 3 && solve_least_squares(A, b, rows, 3, x)) {
                for (int k = 0; k < 3; ++k) up.e[k] = x[k];
            } else {
                // Too few points: the cubic continues the quartic (its Taylor
                // polynomial at 0.95).
                notes << "cubic of block " << (block == 0 ? 'a' : 'b')
                      << " continues the quartic (too few points above 0.95); ";
                const double* d = block == 0 ? da : db;
                const double u = (0.95 - kQuarticCentre) / kQuarticHalfWidth;
                const double h = kQuarticHalfWidth;
                const double d1 =
                    (d[1] + 2 * d[2] * u + 3 * d[3] * u * u + 4 * d[4] * u * u * u) / h;
                const double d2 = (2 * d[2] + 6 * d[3] * u + 12 * d[4] * u * u) / (h * h);
                const double d3 = (6 * d[3] + 24 * d[4] * u) / (h * h * h);
                up.e[0] = 0.04 * d1;
                up.e[1] = 0.04 * 0.04 * d2 / 2.0;
                up.e[2] = 0.04 * 0.04 * 0.04 * d3 / 6.0;
            }
        }
    }
    const bool fixed_a = std::isfinite(rule.c13);
    const bool fixed_b = std::isfinite(rule.c28);
    const double cont_a = continued_constant(Q95a, up_a);
    const double cont_b = continued_constant(Q95b, up_b);
    up_a.constant = fixed_a ? rule.c13 : std::clamp(cont_a, kC13Min, kC13Max);
    up_b.constant = fixed_b ? rule.c28 : std::clamp(cont_b, kC28Min, kC28Max);
    {
        std::vector<double> p = {up_a.e[0], up_a.e[1], up_a.e[2], up_b.e[0],
                                 up_b.e[1], up_b.e[2], 0.0,       0.0};
        std::vector<double> scale = {0.01, 0.01, 0.01, 0.002, 0.002, 0.002, 0.01, 0.002};
        const int ia = fixed_a ? -1 : static_cast<int>(p.size());
        if (!fixed_a) {
            p.push_back(up_a.constant);
            scale.push_back(0.4);
        }
        const int ib = fixed_b ? -1 : static_cast<int>(p.size());
        if (!fixed_b) {
            p.push_back(up_b.constant);
            scale.push_back(0.08);
        }
        auto unpack = [&](const std::vector<double>& q, Upper& ua, Upper& ub) {
            for (int k = 0; k < 3; ++k) {
                ua.e[k] = q[k];
                ub.e[k] = q[3 + k];
            }
            ua.bend = q[6];
            ub.bend = q[7];
            ua.constant = ia >= 0 ? q[ia] : rule.c13;
            ub.constant = ib >= 0 ? q[ib] : rule.c28;
        };
        auto residuals = [&](const std::vector<double>& q, std::vector<double>& r) {
            r.clear();
            Upper ua;
            Upper ub;
            unpack(q, ua, ub);
            const Row row = build_row(da, db, ua, ub);
            if (!append_saturation_residuals(m, row, high, r)) return false;
            append_shape_residuals(m, row, r);
            r.push_back(kPriorWeight * ua.bend / kPriorOmegaA);
            r.push_back(kPriorWeight * ub.bend / kPriorOmegaB);
            if (ia >= 0) r.push_back(kPriorWeight * (ua.constant - cont_a) / kPriorOmegaA);
            if (ib >= 0) r.push_back(kPriorWeight * (ub.constant - cont_b) / kPriorOmegaB);
            return true;
        };
        Projection project = [&](std::vector<double>& q) {
            if (ia >= 0) q[ia] = std::clamp(q[ia], kC13Min, kC13Max);
            if (ib >= 0) q[ib] = std::clamp(q[ib], kC28Min, kC28Max);
        };
        const LmResult lm = levenberg_marquardt(residuals, p, scale, project, 200);
        if (!lm.evaluated) notes << "near-critical refinement could not start; ";
        const LmResult lp = levenberg_marquardt(fourth_power_norm(residuals, 2 * high.size()), p,
                                                scale, project, 200);
        out.upper_iterations = lm.iterations + lp.iterations;
        unpack(p, up_a, up_b);
        if (!fixed_a && (up_a.constant == kC13Min || up_a.constant == kC13Max)) {
            notes << "c13 held at the end of its range; ";
        }
        if (!fixed_b && (up_b.constant == kC28Min || up_b.constant == kC28Max)) {
            notes << "c28 held at the end of its range; ";
        }
    }
    out.row = build_row(da, db, up_a, up_b);
    out.notes = notes.str();
    return out;
}

}  // namespace zeot::fit
