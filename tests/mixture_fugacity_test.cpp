// Fugacities of mixtures against the residual Gibbs energy they derive from:
// ln phi_i is the partial molar n G^R/(R T) at fixed T and P, and the
// composition derivatives of ln phi obey the Gibbs-Duhem identity. Liquid and
// vapour roots of an ordinary pair, of water-methanol (NRTL alpha = 0.03) and
// of a ternary with the carbon dioxide-hydrogen sulfide pair (alpha about 2).
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace zeot {
namespace {

using test::kR;

struct FugacityCase {
    const char* label;
    std::vector<int> ids;
    std::vector<double> x;  // mole fractions, summing to 1
    double T, P;            // K, kPa
    double Z0;              // 1e-6: liquid-like root, 1.0: vapour-like root
    bool nrtl;              // the mixture holds a pair with alpha != 0
};

void PrintTo(const FugacityCase& c, std::ostream* os) { *os << c.label; }

const FugacityCase kCases[] = {
    {"methane-CF4 liquid", {7, 30}, {0.4, 0.6}, 140.0, 1500.0, 1e-6, false},
    {"methane-CF4 vapour", {7, 30}, {0.7, 0.3}, 170.0, 300.0, 1.0, false},
    {"water-methanol liquid", {45, 47}, {0.5, 0.5}, 300.0, 101.325, 1e-6, true},
    {"water-methanol vapour", {45, 47}, {0.3, 0.7}, 400.0, 101.325, 1.0, true},
    {"CO2-H2S-methane liquid", {22, 23, 7}, {0.3, 0.5, 0.2}, 230.0, 3000.0, 1e-6, true},
    {"CO2-H2S-methane vapour", {22, 23, 7}, {0.3, 0.3, 0.4}, 300.0, 1000.0, 1.0, true},
};

// One phase of the mixture at (T, P): the root of the requested kind for the
// composition of the mole numbers n (normalised here), its residual Gibbs
// energy n G^R/(R T) and the ln phi_i the model reports.
struct PhaseState {
    int err = 0;
    double Z = 0.0;
    double nGR = 0.0;
    double ln_phi[kMaxComponents] = {};
};

PhaseState phase_state(const Model& m, const FugacityCase& c, const double* n) {
    const int N = m.N;
    double n_total = 0.0;
    for (int i = 0; i < N; ++i) n_total += n[i];
    double x[kMaxComponents];
    for (int i = 0; i < N; ++i) x[i] = n[i] / n_total;
    PhaseState s;
    PhaseParameters ph;
    s.Z = c.Z0;
    const double V = solve_z(m, s.Z, kR, c.P, c.T, x, ph, s.err);
    // G^R/(R T) = Z - 1 - ln(Z - B) - (A/B) ln(1 + B/Z) of the RK equation with
    // A = P AM/(R^2 T^2.5), B = P BM/(R T).
    const double A = c.P * ph.AM / (kR * kR * c.T * c.T * std::sqrt(c.T));
    const double B = c.P * ph.BM / (kR * c.T);
    s.nGR = n_total * (s.Z - 1.0 - std::log(s.Z - B) - A / B * std::log(1.0 + B / s.Z));
    // ln_fugacity gives ln(x_i phi_i P), P in kPa.
    for (int i = 0; i < N; ++i) {
        s.ln_phi[i] = ln_fugacity(m, x[i], kR, c.T, c.P, V, ph.BM, ph.q_term[i], i) -
                      std::log(x[i] * c.P);
    }
    return s;
}

bool has_nrtl_pair(const Model& m) {
    for (int i = 0; i < m.N; ++i) {
        for (int j = 0; j < m.N; ++j) {
            if (i != j && m.nrtl_alpha[j][i] != 0.0) return true;
        }
    }
    return false;
}

class MixtureFugacity : public ::testing::TestWithParam<FugacityCase> {
protected:
    void SetUp() override {
        const FugacityCase& c = GetParam();
        const int N = static_cast<int>(c.ids.size());
        load_component_constants(m_, N, c.ids.data());
        load_omega_coefficients(m_, N, c.ids.data());
        fill_pair_factors(m_);
        set_special_pairs(m_, c.T, PairLookup::look_up);
        test::evaluate_at(m_, c.T);
        ASSERT_EQ(has_nrtl_pair(m_), c.nrtl);
        base_ = phase_state(m_, c, c.x.data());
        ASSERT_EQ(base_.err, 0) << "no root of the requested kind";
        // The requested branch: a dense liquid or a gas-like vapour.
        if (c.Z0 < 0.5) {
            ASSERT_LT(base_.Z, 0.3);
        } else {
            ASSERT_GT(base_.Z, 0.3);
        }
    }
    Model m_;
    PhaseState base_;
};

// ln phi_i = d(n G^R/(R T))/dn_i at fixed T, P and n_j, by central differences
// of one mole number (relative step 1e-5 of the total). Truncation is of order
// step^2 ~ 1e-10 and rounding ~ 1e-16/1e-5 = 1e-11 of n G^R/(R T); the root
// itself cancels to first order (G^R is stationary in Z at a root), so 1e-8
// of |ln phi_i| + |G^R/(R T)| covers it with room.
TEST_P(MixtureFugacity, LnPhiIsThePartialMolarResidualGibbsEnergy) {
    const FugacityCase& c = GetParam();
    const int N = m_.N;
    const double h = 1e-5;
    for (int i = 0; i < N; ++i) {
        double up[kMaxComponents], dn[kMaxComponents];
        for (int k = 0; k < N; ++k) up[k] = dn[k] = c.x[k];
        up[i] += h;
        dn[i] -= h;
        const PhaseState su = phase_state(m_, c, up);
        const PhaseState sd = phase_state(m_, c, dn);
        ASSERT_EQ(su.err, 0);
        ASSERT_EQ(sd.err, 0);
        const double numeric = (su.nGR - sd.nGR) / (2.0 * h);
        EXPECT_NEAR(base_.ln_phi[i], numeric, 1e-8 * (std::fabs(numeric) + std::fabs(base_.nGR)))
            << "component " << c.ids[i];
    }
    // The fraction handed to ln_fugacity enters only through ln x_i (the
    // K-value loop hands it unnormalised fractions with the root of the
    // normalised phase): scaling it by s adds ln s.
    PhaseParameters ph;
    int err = 0;
    double Z = c.Z0;
    const double V = solve_z(m_, Z, kR, c.P, c.T, c.x.data(), ph, err);
    for (int i = 0; i < N; ++i) {
        const double lf = ln_fugacity(m_, c.x[i], kR, c.T, c.P, V, ph.BM, ph.q_term[i], i);
        const double scaled =
            ln_fugacity(m_, 1.7 * c.x[i], kR, c.T, c.P, V, ph.BM, ph.q_term[i], i);
        EXPECT_NEAR(scaled - lf, std::log(1.7), 1e-13);
    }
}

// Gibbs-Duhem at fixed T and P: sum_i x_i d ln phi_i = 0 for every
// composition change. Each direction moves mole fraction eps = 1e-4 from the
// others onto one component; the central differences of ln phi_i are accurate
// to eps^2, so the sum vanishes to ~1e-8 of the size of its terms.
TEST_P(MixtureFugacity, GibbsDuhemHoldsForACompositionChange) {
    const FugacityCase& c = GetParam();
    const int N = m_.N;
    const double eps = 1e-4;
    for (int k = 0; k < N; ++k) {
        double up[kMaxComponents], dn[kMaxComponents];
        for (int i = 0; i < N; ++i) {
            const double d = eps * ((i == k ? 1.0 : 0.0) - c.x[i]);
            up[i] = c.x[i] + d;
            dn[i] = c.x[i] - d;
        }
        const PhaseState su = phase_state(m_, c, up);
        const PhaseState sd = phase_state(m_, c, dn);
        ASSERT_EQ(su.err, 0);
        ASSERT_EQ(sd.err, 0);
        double sum = 0.0;
        double size = 0.0;
        for (int i = 0; i < N; ++i) {
            const double term = c.x[i] * (su.ln_phi[i] - sd.ln_phi[i]) / (2.0 * eps);
            sum += term;
            size += std::fabs(term);
        }
        ASSERT_GT(size, 0.0);
        EXPECT_NEAR(sum, 0.0, 1e-6 * size) << "direction of component " << c.ids[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, MixtureFugacity, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FugacityCase>& row) {
                             std::string name = row.param.label;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace zeot
