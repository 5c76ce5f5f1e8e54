// The phase-envelope tracer: its points against the saturation exports
// (TLZEOT at the point's P, PLZEOT at its T), the equilibrium condition
// recomputed from the model at every point, the closing of the curve through
// the critical point (the mixture's from the criticality conditions) or
// along the limit of the two-phase region, a pure component's saturation
// curve, the special points and quality lines, and the C++ envelope call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "databank/pairs.hpp"
#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_envelope.hpp"
#include "model/eos.hpp"
#include "model/fugacity_derivatives.hpp"
#include "model/utilities.hpp"
#include "test_support.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

using zeot::Envelope;
using zeot::EnvelopeStatus;
using zeot::EnvelopeTraceOptions;
using zeot::EnvelopeTracePoint;
using zeot::Model;
using zeot::test::kR;

struct Feed {
    const char* name;
    std::vector<int> ids;
    std::vector<double> z;
};

// The mixtures of the checks: without correction pairs, with one (nitrogen-
// methane, 703), with all five (the natural gas), and with carbon dioxide.
const Feed kFeeds[] = {
    {"methane-ethane", {7, 9}, {0.5, 0.5}},
    {"propane-n-butane", {11, 13}, {0.5, 0.5}},
    {"natural gas", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}},
    {"nitrogen-methane", {3, 7}, {0.5, 0.5}},
    {"carbon dioxide-n-butane", {22, 13}, {0.5, 0.5}},
};

struct Traced {
    std::unique_ptr<Model> m = std::make_unique<Model>();
    Envelope env;
};

Traced trace(const Feed& f, double beta = 1.0, double max_step = 0.0) {
    Traced t;
    zeot::set_up_mixture(*t.m, static_cast<int>(f.ids.size()), f.ids.data(), f.z.data());
    EnvelopeTraceOptions o;
    o.beta = beta;
    o.max_step = max_step;
    t.env = zeot::trace_phase_envelope(*t.m, kR, f.z.data(), o);
    return t;
}

std::vector<double> as_doubles(const std::vector<int>& ids) {
    return std::vector<double>(ids.begin(), ids.end());
}

// PLZEOT's result vector at T for liquid fraction L.
std::vector<double> plzeot_result(const std::vector<double>& ids, const std::vector<double>& z,
                                  double T, double L) {
    std::vector<double> res(ZEOT_RESULT_SIZE);
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    PLZEOT(&N, ids.data(), z.data(), &T, &L, res.data());
    return res;
}

// The temperatures (pressures) where the curve's branch of a point crosses
// P (T), by linear interpolation between neighbouring points: where an
// export answers with another crossing of the same branch than the point's.
std::vector<double> crossings(const Envelope& env, bool side, bool at_pressure, double v) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < env.points.size(); ++i) {
        const EnvelopeTracePoint& a = env.points[i];
        const EnvelopeTracePoint& b = env.points[i + 1];
        if (a.start_side != side || b.start_side != side) continue;
        if (a.kind != zeot::EnvelopeTracePointKind::saturation ||
            b.kind != zeot::EnvelopeTracePointKind::saturation) {
            continue;
        }
        const double va = at_pressure ? a.P : a.T, vb = at_pressure ? b.P : b.T;
        if ((va - v) * (vb - v) > 0.0 || va == vb) continue;
        const double u = (v - va) / (vb - va);
        const double wa = at_pressure ? a.T : a.P, wb = at_pressure ? b.T : b.P;
        out.push_back(wa + u * (wb - wa));
    }
    return out;
}

bool near_any(const std::vector<double>& values, double v, double rel) {
    return std::any_of(values.begin(), values.end(),
                       [&](double w) { return std::fabs(w - v) <= rel * std::fabs(v); });
}

// Every point is the saturation point the exports give at its P and at its T
// (dew on the start side, bubble past the critical point), where they answer
// and find this crossing of the curve.
TEST(PhaseEnvelope, PointsAreTheSaturationPointsOfTheExports) {
    for (const Feed& f : kFeeds) {
        SCOPED_TRACE(f.name);
        // Steps fine enough for the crossings interpolated between points.
        const Traced t = trace(f, 1.0, 0.05);
        ASSERT_GE(t.env.points.size(), 20u);
        const std::vector<double> ids = as_doubles(f.ids);
        int agreed_t = 0, agreed_p = 0;
        const std::size_t stride = std::max<std::size_t>(1, t.env.points.size() / 12);
        for (std::size_t i = 0; i < t.env.points.size(); i += stride) {
            const EnvelopeTracePoint& p = t.env.points[i];
            // A point of the region's limit is no saturation point.
            if (p.kind == zeot::EnvelopeTracePointKind::region_limit) continue;
            SCOPED_TRACE("point " + std::to_string(i) + " T " + std::to_string(p.T) + " P " +
                         std::to_string(p.P));
            const double L = p.start_side ? 0.0 : 1.0;
            const std::vector<double> rt = zeot::test::tlzeot_result(ids, f.z, p.P * 1000.0, L);
            if (rt[3] <= 1.0) {
                const double T = rt[1];
                if (std::fabs(T - p.T) <= 1e-6 * p.T) {
                    ++agreed_t;
                } else {
                    EXPECT_TRUE(near_any(crossings(t.env, p.start_side, true, p.P), T, 1e-2))
                        << "TLZEOT T " << T;
                }
            }
            const std::vector<double> rp = plzeot_result(ids, f.z, p.T, L);
            if (rp[3] <= 1.0) {
                const double P = rp[0] / 1000.0;
                if (std::fabs(P - p.P) <= 1e-5 * p.P) {
                    ++agreed_p;
                } else {
                    EXPECT_TRUE(near_any(crossings(t.env, p.start_side, false, p.T), P, 1e-2))
                        << "PLZEOT P " << P;
                }
            }
        }
        EXPECT_GE(agreed_t, 5);
        EXPECT_GE(agreed_p, 5);
    }
}

// ln K_i = g_i (ln phi_i^L - ln phi_i^V) and the material balance, recomputed
// at each point from the model's roots and fugacities (on the region's limit
// with the split's own vapour fraction).
TEST(PhaseEnvelope, EveryPointSatisfiesTheEquilibriumCondition) {
    for (const Feed& f : kFeeds) {
        SCOPED_TRACE(f.name);
        Traced t = trace(f);
        Model& m = *t.m;
        const int N = m.N;
        for (const EnvelopeTracePoint& p : t.env.points) {
            zeot::set_special_pairs(m, p.T, zeot::PairLookup::reevaluate);
            zeot::compute_eos_parameters(m, kR, p.T);
            zeot::ExactTDerivatives d;
            zeot::compute_exact_t_derivatives(m, kR, p.T, zeot::TDerivativeOrder::first, d);
            const double* liquid = p.start_side ? p.x : p.y;
            const double* vapour = p.start_side ? p.y : p.x;
            zeot::PhaseParameters ph;
            double Z = 0.0, Vl = 0.0, Vv = 0.0;
            ASSERT_TRUE(zeot::accurate_volume_root(m, kR, p.T, p.P, liquid, zeot::RootKind::liquid,
                                                   ph, Z, Vl));
            ASSERT_TRUE(zeot::accurate_volume_root(m, kR, p.T, p.P, vapour, zeot::RootKind::vapour,
                                                   ph, Z, Vv));
            zeot::LnPhiDerivatives l, v;
            zeot::ln_phi_derivatives(m, d, kR, p.T, p.P, liquid, Vl, zeot::HelmholtzOrder::volume, l);
            zeot::ln_phi_derivatives(m, d, kR, p.T, p.P, vapour, Vv, zeot::HelmholtzOrder::volume, v);
            double balance = 0.0;
            for (int i = 0; i < N; ++i) {
                double g = 1.0;
                if (m.k_correction_count > 0 && liquid[i] < 1.0) {
                    g = zeot::pair_weighted_sum(m, i, p.T, liquid);
                }
                // ln (vapour/liquid) in the saturation solvers' labels.
                const double lnK = p.start_side ? p.lnK[i] : -p.lnK[i];
                EXPECT_NEAR(lnK, g * (l.ln_phi[i] - v.ln_phi[i]), 1e-10) << "component " << i;
                const double K = std::exp(p.lnK[i]);
                const double xi = f.z[i] / (1.0 - p.beta + p.beta * K);
                balance += K * xi - xi;
            }
            EXPECT_NEAR(balance, 0.0, 1e-10);
        }
    }
}

// The curve runs from the start pressure up through the critical point (all
// ln K change sign there, and only there) and back down to the start
// pressure on the bubble branch.
TEST(PhaseEnvelope, CurveClosesThroughTheCriticalPoint) {
    for (int k : {1, 3, 4}) {
        const Feed& f = kFeeds[k];
        SCOPED_TRACE(f.name);
        const Traced t = trace(f);
        const Envelope& e = t.env;
        ASSERT_EQ(e.status, EnvelopeStatus::complete);
        ASSERT_TRUE(e.critical.found);
        const int c = e.critical.index;
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            EXPECT_EQ(e.points[i].start_side, static_cast<int>(i) <= c) << i;
            for (std::size_t j = 0; j < f.ids.size(); ++j) {
                EXPECT_EQ(e.points[i].lnK[j] * e.points[0].lnK[j] > 0.0, static_cast<int>(i) <= c);
            }
        }
        EXPECT_NEAR(e.points.back().P, e.points.front().P, 1e-9 * e.points.front().P);
        // The critical point lies between its two points, and below the
        // cricondenbar and the cricondentherm.
        const EnvelopeTracePoint& a = e.points[c];
        const EnvelopeTracePoint& b = e.points[c + 1];
        EXPECT_LE(std::fabs(e.critical.T - a.T), 2.0 * std::fabs(b.T - a.T) + 1e-6);
        EXPECT_LE(e.critical.P, e.cricondenbar.P * (1 + 1e-9));
        EXPECT_LE(e.critical.T, e.cricondentherm.T * (1 + 1e-9));
    }
}

// The parts of a curve closed along the region's limit: the dew branch up to
// points[limit_begin], the limit, the bubble branch from points[limit_end].
struct Part {
    const char* name;
    std::size_t begin, end;  // [begin, end)
};

std::vector<Part> parts_of(const Envelope& e) {
    const std::size_t b = static_cast<std::size_t>(e.limit_begin);
    const std::size_t l = static_cast<std::size_t>(e.limit_end);
    return {{"dew", 0, b + 1}, {"limit", b + 1, l}, {"bubble", l, e.points.size()}};
}

// The split equations at fixed (T, P) of a point in (ln K, beta), recomputed
// from the model's roots and fugacities: the N equilibrium equations and the
// material balance (the saturation solvers' liquid is x).
std::vector<double> split_residuals(Model& m, const std::vector<double>& z, double T, double P,
                                    const std::vector<double>& lnK, double beta) {
    const int N = m.N;
    zeot::set_special_pairs(m, T, zeot::PairLookup::reevaluate);
    zeot::compute_eos_parameters(m, kR, T);
    zeot::ExactTDerivatives d;
    zeot::compute_exact_t_derivatives(m, kR, T, zeot::TDerivativeOrder::first, d);
    double x[zeot::kMaxComponents], y[zeot::kMaxComponents];
    double sx = 0.0, sy = 0.0, balance = 0.0;
    for (int i = 0; i < N; ++i) {
        const double K = std::exp(lnK[i]);
        x[i] = z[i] / (1.0 - beta + beta * K);
        y[i] = K * x[i];
        sx += x[i];
        sy += y[i];
        balance += y[i] - x[i];
    }
    for (int i = 0; i < N; ++i) {
        x[i] /= sx;
        y[i] /= sy;
    }
    zeot::PhaseParameters ph;
    double Z = 0.0, Vl = 0.0, Vv = 0.0;
    std::vector<double> F(N + 1, HUGE_VAL);
    if (!zeot::accurate_volume_root(m, kR, T, P, x, zeot::RootKind::liquid, ph, Z, Vl) ||
        !zeot::accurate_volume_root(m, kR, T, P, y, zeot::RootKind::vapour, ph, Z, Vv)) {
        return F;
    }
    zeot::LnPhiDerivatives l, v;
    zeot::ln_phi_derivatives(m, d, kR, T, P, x, Vl, zeot::HelmholtzOrder::volume, l);
    zeot::ln_phi_derivatives(m, d, kR, T, P, y, Vv, zeot::HelmholtzOrder::volume, v);
    for (int i = 0; i < N; ++i) {
        double g = 1.0;
        if (m.k_correction_count > 0 && x[i] < 1.0) g = zeot::pair_weighted_sum(m, i, T, x);
        F[i] = lnK[i] - g * (l.ln_phi[i] - v.ln_phi[i]);
    }
    F[N] = balance;
    return F;
}

// |det| of a square matrix over the product of its column norms: 0 for a
// singular matrix, 1 for orthogonal columns.
double scaled_determinant(std::vector<std::vector<double>> A) {
    const std::size_t n = A.size();
    double scale = 1.0;
    for (std::size_t j = 0; j < n; ++j) {
        double s = 0.0;
        for (std::size_t i = 0; i < n; ++i) s += A[i][j] * A[i][j];
        scale *= std::sqrt(s);
    }
    double det = 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t r = k + 1; r < n; ++r) {
            if (std::fabs(A[r][k]) > std::fabs(A[p][k])) p = r;
        }
        std::swap(A[k], A[p]);
        det *= A[k][k];
        if (A[k][k] == 0.0) return 0.0;
        for (std::size_t r = k + 1; r < n; ++r) {
            const double f = A[r][k] / A[k][k];
            for (std::size_t j = k; j < n; ++j) A[r][j] -= f * A[k][j];
        }
    }
    return std::fabs(det) / scale;
}

// The split at fixed (T, P) of a traced point in the saturation solvers'
// labels (x the liquid): its ln K and vapour fraction.
void split_of(const EnvelopeTracePoint& p, int N, std::vector<double>& lnK, double& beta) {
    const bool swap = !p.start_side;
    lnK.resize(N);
    for (int i = 0; i < N; ++i) lnK[i] = swap ? -p.lnK[i] : p.lnK[i];
    beta = swap ? 1.0 - p.beta : p.beta;
}

std::vector<double> split_residuals(Model& m, const std::vector<double>& z,
                                    const EnvelopeTracePoint& p) {
    std::vector<double> lnK;
    double beta = 0.0;
    split_of(p, m.N, lnK, beta);
    return split_residuals(m, z, p.T, p.P, lnK, beta);
}

// The scaled determinant of the split's Jacobian in (ln K, beta) at the
// point's (T, P), by central differences of the recomputed equations: 0 on
// the fold that bounds the region of splits.
double fold_measure(Model& m, const std::vector<double>& z, const EnvelopeTracePoint& p) {
    const int N = m.N;
    std::vector<double> lnK;
    double beta = 0.0;
    split_of(p, N, lnK, beta);
    std::vector<std::vector<double>> A(N + 1, std::vector<double>(N + 1));
    const double h = 1e-5;
    for (int c = 0; c <= N; ++c) {
        std::vector<double> up = lnK, down = lnK;
        double bu = beta, bd = beta;
        if (c < N) {
            up[c] += h;
            down[c] -= h;
        } else {
            bu += h;
            bd -= h;
        }
        const std::vector<double> Fu = split_residuals(m, z, p.T, p.P, up, bu);
        const std::vector<double> Fd = split_residuals(m, z, p.T, p.P, down, bd);
        for (int r = 0; r <= N; ++r) A[r][c] = (Fu[r] - Fd[r]) / (2 * h);
    }
    return scaled_determinant(A);
}

// Methane-rich feeds with K-value correction pairs (methane-ethane: 907; the
// natural gas: 907, 1107, 703, 903): past the tops of the dew and bubble
// branches the equations run on into the region where the feed splits, and
// the two-phase region is bounded between them by the fold of the split
// equations at fixed (T, P), where the split ceases to exist with the phases
// still apart. The envelope is one closed curve: dew branch, limit, bubble
// branch, with no critical point.
TEST(PhaseEnvelope, CurveClosesAlongTheRegionLimit) {
    for (int k : {0, 2}) {
        const Feed& f = kFeeds[k];
        SCOPED_TRACE(f.name);
        Traced t = trace(f);
        const Envelope& e = t.env;
        Model& m = *t.m;
        const int N = m.N;
        ASSERT_EQ(e.status, EnvelopeStatus::complete);
        EXPECT_EQ(e.gap, -1);
        EXPECT_FALSE(e.critical.found);
        ASSERT_GT(e.limit_begin, 0);
        ASSERT_GT(e.limit_end, e.limit_begin + 2);
        ASSERT_LT(e.limit_end + 1, static_cast<int>(e.points.size()));
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            const int j = static_cast<int>(i);
            const bool limit = j > e.limit_begin && j < e.limit_end;
            EXPECT_EQ(e.points[i].kind == zeot::EnvelopeTracePointKind::region_limit, limit) << i;
            EXPECT_EQ(e.points[i].start_side, j < e.limit_end) << i;
        }
        // From the dew branch's end (vapour fraction 1) to the bubble
        // branch's (0), with the phases apart all along.
        EXPECT_EQ(e.points[e.limit_begin].beta, 1.0);
        EXPECT_EQ(e.points[e.limit_end].beta, 1.0);  // past the critical side: 1 - 0
        for (int j = e.limit_begin + 1; j < e.limit_end; ++j) {
            const EnvelopeTracePoint& p = e.points[j];
            EXPECT_GT(p.beta, 0.0);
            EXPECT_LT(p.beta, 1.0);
            double lk = 0.0;
            for (int i = 0; i < N; ++i) lk = std::fmax(lk, std::fabs(p.lnK[i]));
            EXPECT_GT(lk, 0.2);
        }
        EXPECT_NEAR(e.points.back().P, e.points.front().P, 1e-9 * e.points.front().P);

        // Every limit point (and the two ends) satisfies the split equations
        // to 1e-10, and the split's Jacobian in (ln K, beta) at fixed (T, P)
        // is singular there (central differences of the recomputed
        // equations); a point of either branch is no fold.
        for (int j = e.limit_begin - 1; j <= e.limit_end + 1; ++j) {
            const EnvelopeTracePoint& p = e.points[j];
            SCOPED_TRACE("point " + std::to_string(j));
            for (double r : split_residuals(m, f.z, p)) EXPECT_NEAR(r, 0.0, 1e-10);
            const double D = fold_measure(m, f.z, p);
            const bool fold = j >= e.limit_begin && j <= e.limit_end;
            if (fold) {
                EXPECT_LT(D, 1e-8);
            } else {
                EXPECT_GT(D, 1e-4);
            }
        }

        // The isothermal equilibrium splits the feed just inside the curve
        // and not just outside it, on each part: 1.5 % off the curve along
        // its normal in (ln T, ln P), inside to the left of the direction of
        // travel (up the dew branch, along the limit towards lower T, down
        // the bubble branch).
        const std::vector<double> ids = as_doubles(f.ids);
        for (const Part& part : parts_of(e)) {
            SCOPED_TRACE(part.name);
            for (double u : {0.3, 0.6, 0.9}) {
                const std::size_t i =
                    part.begin + static_cast<std::size_t>(u * static_cast<double>(part.end - part.begin - 1));
                ASSERT_GT(i, 0u);
                ASSERT_LT(i + 1, e.points.size());
                const EnvelopeTracePoint& p = e.points[i];
                const double dT = std::log(e.points[i + 1].T / e.points[i - 1].T);
                const double dP = std::log(e.points[i + 1].P / e.points[i - 1].P);
                const double len = std::hypot(dT, dP);
                const double nT = -dP / len, nP = dT / len;
                for (double side : {1.0, -1.0}) {
                    const double T = p.T * std::exp(side * 0.015 * nT);
                    const double P = p.P * std::exp(side * 0.015 * nP);
                    const std::vector<double> r = zeot::test::htzeot_result(ids, f.z, P * 1000.0, T);
                    ASSERT_LE(r[3], 1.0) << "HTZEOT failed at " << T << " K " << P << " kPa";
                    const bool split = r[2] > 0.0 && r[2] < 1.0;
                    EXPECT_EQ(split, side > 0.0) << "point " << i << " at " << T << " K " << P << " kPa";
                }
            }
        }

        // The C++ call: one closed curve with its limit points marked, no
        // critical point of the envelope, the equation of state's reported.
        const zeot::PhaseEnvelope pe =
            zeot::envelope(zeot::Mixture::from_ids(f.ids, f.z), zeot::EnvelopeOptions{});
        EXPECT_TRUE(pe.envelope.complete);
        EXPECT_FALSE(pe.critical.found);
        EXPECT_TRUE(pe.eos_critical.found);
        ASSERT_EQ(pe.envelope.points.size(), e.points.size());
        for (std::size_t i = 0; i < e.points.size(); ++i) {
            const zeot::EnvelopePoint& q = pe.envelope.points[i];
            const bool limit = e.points[i].kind == zeot::EnvelopeTracePointKind::region_limit;
            EXPECT_EQ(q.kind == zeot::EnvelopePointKind::region_limit, limit) << i;
            EXPECT_LT(q.liquid_molar_volume, q.vapour_molar_volume) << i;
            if (limit) {
                EXPECT_EQ(q.vapour_fraction, e.points[i].beta);
            }
        }
        EXPECT_EQ(pe.envelope.points.back().branch, zeot::EnvelopeBranch::bubble);
        // A quality line ends at the limit: its two parts with a gap between,
        // each ending on the fold.
        for (double beta : {0.3, 0.5}) {
            SCOPED_TRACE(beta);
            const Traced q = trace(f, beta);
            EXPECT_EQ(q.env.status, EnvelopeStatus::stopped);
            ASSERT_GT(q.env.gap, 0);
            EXPECT_FALSE(q.env.critical.found);
            for (int j : {q.env.gap, q.env.gap + 1}) {
                EXPECT_LT(fold_measure(m, f.z, q.env.points[j]), 1e-8) << j;
            }
        }
    }
}

// Without correction pairs the envelope's critical point, where the traced
// branches meet, is the equation of state's from the criticality conditions.
TEST(PhaseEnvelope, CriticalPointIsTheMixturesCriticalPoint) {
    const Feed feeds[] = {
        {"propane-n-butane", {11, 13}, {0.5, 0.5}},
        {"carbon dioxide-n-butane", {22, 13}, {0.5, 0.5}},
        {"carbon dioxide-n-butane 30/70", {22, 13}, {0.3, 0.7}},
        {"methane-n-butane", {7, 13}, {0.5, 0.5}},
        {"methane-n-butane 20/80", {7, 13}, {0.2, 0.8}},
    };
    for (const Feed& f : feeds) {
        SCOPED_TRACE(f.name);
        Traced t = trace(f);
        ASSERT_EQ(t.env.status, EnvelopeStatus::complete);
        ASSERT_TRUE(t.env.critical.found);
        const zeot::CriticalPoint c = zeot::mixture_critical_point(*t.m, kR, f.z.data());
        ASSERT_TRUE(c.found);
        EXPECT_NEAR(t.env.critical.T, c.T, 1e-5 * c.T);
        EXPECT_NEAR(t.env.critical.P, c.P, 1e-5 * c.P);
    }
}

// The cricondenbar and the cricondentherm are the curve's largest P and T,
// solved on the curve: the same to 1e-6 from coarse and from fine steps, and
// at or above every point of either trace; the critical point likewise.
TEST(PhaseEnvelope, CricondenbarAndCricondenthermAreTheCurvesMaxima) {
    for (const Feed& f : kFeeds) {
        SCOPED_TRACE(f.name);
        const Traced coarse = trace(f);
        const Traced fine = trace(f, 1.0, 0.01);
        for (const Envelope* e : {&coarse.env, &fine.env}) {
            ASSERT_TRUE(e->cricondenbar.found);
            ASSERT_TRUE(e->cricondentherm.found);
            for (const EnvelopeTracePoint& p : e->points) {
                EXPECT_GE(e->cricondenbar.P, p.P * (1 - 1e-12));
                EXPECT_GE(e->cricondentherm.T, p.T * (1 - 1e-12));
            }
        }
        EXPECT_NEAR(coarse.env.cricondenbar.P, fine.env.cricondenbar.P,
                    1e-6 * fine.env.cricondenbar.P);
        EXPECT_NEAR(coarse.env.cricondenbar.T, fine.env.cricondenbar.T,
                    1e-6 * fine.env.cricondenbar.T);
        EXPECT_NEAR(coarse.env.cricondentherm.T, fine.env.cricondentherm.T,
                    1e-6 * fine.env.cricondentherm.T);
        EXPECT_NEAR(coarse.env.cricondentherm.P, fine.env.cricondentherm.P,
                    1e-6 * fine.env.cricondentherm.P);
        // The critical point, solved close to it on either side, does not
        // depend on the steps either.
        if (coarse.env.critical.found) {
            ASSERT_TRUE(fine.env.critical.found);
            EXPECT_NEAR(coarse.env.critical.T, fine.env.critical.T, 1e-6 * fine.env.critical.T);
            EXPECT_NEAR(coarse.env.critical.P, fine.env.critical.P, 1e-6 * fine.env.critical.P);
        }
    }
}

// A pure component: ln K = 0 and x = y all along, the saturation pressure of
// the exports at every point, and an end where the liquid and vapour roots
// meet, at the model's critical point.
TEST(PhaseEnvelope, PureComponentIsItsSaturationCurve) {
    for (int id : {7, 13, 22}) {
        SCOPED_TRACE(id);
        const Feed f{"pure", {id}, {1.0}};
        const Traced t = trace(f);
        const Envelope& e = t.env;
        ASSERT_EQ(e.status, EnvelopeStatus::complete);
        ASSERT_GE(e.points.size(), 10u);
        const std::vector<double> ids = as_doubles(f.ids);
        for (std::size_t i = 0; i < e.points.size(); i += 3) {
            const EnvelopeTracePoint& p = e.points[i];
            EXPECT_NEAR(p.lnK[0], 0.0, 1e-12);
            EXPECT_TRUE(p.start_side);
            const std::vector<double> rp = plzeot_result(ids, f.z, p.T, 1.0);
            if (rp[3] <= 1.0) {
                EXPECT_NEAR(rp[0] / 1000.0, p.P, 1e-5 * p.P) << p.T;
            }
        }
        const EnvelopeTracePoint& last = e.points.back();
        EXPECT_NEAR(last.Vl / last.Vv, 1.0, 0.02);
        ASSERT_TRUE(e.critical.found);
        EXPECT_EQ(e.critical.T, last.T);
        EXPECT_GT(last.T, 0.98 * t.m->Tc[0]);
    }
}

// A quality line is one closed curve that passes through the critical point
// of the envelope, with vapour fraction beta before it and 1 - beta after.
TEST(PhaseEnvelope, QualityLinesMeetTheEnvelopeAtTheCriticalPoint) {
    for (int k : {1, 3}) {
        const Feed& f = kFeeds[k];
        SCOPED_TRACE(f.name);
        const Traced env = trace(f);
        ASSERT_TRUE(env.env.critical.found);
        for (double beta : {0.25, 0.5, 0.9}) {
            SCOPED_TRACE(beta);
            const Traced q = trace(f, beta);
            ASSERT_EQ(q.env.status, EnvelopeStatus::complete);
            ASSERT_TRUE(q.env.critical.found);
            EXPECT_NEAR(q.env.critical.T, env.env.critical.T, 1e-6 * env.env.critical.T);
            EXPECT_NEAR(q.env.critical.P, env.env.critical.P, 1e-6 * env.env.critical.P);
            // Inside the envelope: between the bubble and the dew temperature
            // at its start pressure.
            const EnvelopeTracePoint& p0 = q.env.points.front();
            EXPECT_LT(p0.T, env.env.points.front().T);
            EXPECT_GT(p0.T, env.env.points.back().T);
        }
    }
}

// ---- the C++ call ----

TEST(EnvelopeApi, PointsInSiUnitsWithTheBubbleBranchLabelled) {
    const zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    const zeot::PhaseEnvelope pe = zeot::envelope(mix, {{0.5}, 0.0, 2000});
    const Traced t = trace(kFeeds[1]);
    const zeot::EnvelopeCurve& c = pe.envelope;
    ASSERT_EQ(c.points.size(), t.env.points.size());
    EXPECT_TRUE(c.complete);
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const zeot::EnvelopePoint& p = c.points[i];
        const EnvelopeTracePoint& q = t.env.points[i];
        EXPECT_EQ(p.T, q.T);
        EXPECT_EQ(p.P, q.P * 1000.0);
        const bool dew = q.start_side;
        EXPECT_EQ(p.branch, dew ? zeot::EnvelopeBranch::dew : zeot::EnvelopeBranch::bubble);
        EXPECT_EQ(p.vapour_fraction, dew ? 1.0 : 0.0);
        // The feed is the vapour on the dew branch, the liquid on the bubble one.
        const std::vector<double>& feed = dew ? p.vapour_composition : p.liquid_composition;
        EXPECT_NEAR(feed[0], 0.5, 1e-12);
        EXPECT_LT(p.liquid_molar_volume, p.vapour_molar_volume);
        for (int j = 0; j < 2; ++j) {
            EXPECT_NEAR(p.K[j], p.vapour_composition[j] / p.liquid_composition[j], 1e-10 * p.K[j]);
        }
        const double Ml = p.liquid_composition[0] * 44.094 + p.liquid_composition[1] * 58.12;
        EXPECT_NEAR(p.liquid_density, Ml / 1000.0 / p.liquid_molar_volume, 1e-9 * p.liquid_density);
    }
    EXPECT_TRUE(pe.critical.found);
    EXPECT_EQ(pe.critical.P, t.env.critical.P * 1000.0);
    EXPECT_EQ(pe.cricondenbar.P, t.env.cricondenbar.P * 1000.0);
    EXPECT_EQ(pe.cricondentherm.T, t.env.cricondentherm.T);
    ASSERT_EQ(pe.quality_lines.size(), 1u);
    EXPECT_EQ(pe.quality_lines[0].vapour_fraction, 0.5);
    EXPECT_TRUE(pe.quality_lines[0].complete);
}

TEST(EnvelopeApi, RefusesWhatTheCalculationsRefuse) {
    const zeot::Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    struct Case {
        const char* what;
        zeot::EnvelopeOptions options;
        int code;
    };
    const Case cases[] = {
        {"quality line 1", {{1.0}, 0.0, 2000}, ZEOT_ERR_REFUSED_STATE_VALUE},
        {"quality line NaN", {{std::nan("")}, 0.0, 2000}, ZEOT_ERR_REFUSED_STATE_VALUE},
        {"negative start pressure", {{}, -5.0, 2000}, ZEOT_ERR_REFUSED_PRESSURE},
        {"one point", {{}, 0.0, 1}, ZEOT_ERR_REFUSED_STATE_VALUE},
        // No saturation point of the mixture at 100 MPa.
        {"start above the envelope", {{}, 1.0e8, 2000}, ZEOT_ERR_ENVELOPE_START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            zeot::envelope(mix, c.options);
            ADD_FAILURE() << "no error";
        } catch (const zeot::Error& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
        }
    }
    try {
        zeot::envelope(zeot::Mixture{});
        ADD_FAILURE() << "no error";
    } catch (const zeot::Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_N);
    }
}

}  // namespace
