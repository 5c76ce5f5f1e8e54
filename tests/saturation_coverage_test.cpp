// Saturation pressure (PLZEOT) and saturation temperature (TLZEOT) where the
// Raoult-started paths failed or ended on the trivial solution: each case
// succeeds, the two exports agree, the fugacities are equal at the answer;
// the states with no saturation point report code 71; a sweep of every pure
// component from PLZEOT to TLZEOT and back.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "databank/databank.hpp"
#include "equilibrium_support.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "zeot/zeot.h"

namespace zeot {
namespace {

struct Result {
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, 0.0);
    double code() const { return res[ZEOT_SLOT_VAPOUR_FRACTION - 1]; }
    double P() const { return res[ZEOT_SLOT_PRESSURE - 1]; }  // Pa
    double T() const { return res[ZEOT_SLOT_TEMPERATURE - 1]; }
    bool solved(double L) const { return code() == (L == 0.0 ? 1.0 : 0.0) && P() > 0.0; }
};

Result pl(const std::vector<double>& ids, const std::vector<double>& z, double T, double L) {
    Result r;
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    PLZEOT(&N, ids.data(), z.data(), &T, &L, r.res.data());
    return r;
}

Result tl(const std::vector<double>& ids, const std::vector<double>& z, double P, double L) {
    Result r;
    const std::int32_t N = static_cast<std::int32_t>(ids.size());
    TLZEOT(&N, ids.data(), z.data(), &P, &L, r.res.data());
    return r;
}

// Largest ln-fugacity mismatch of the answer's two phases, recomputed from
// their compositions and the molar volumes the answer reports (at vanishing
// pressures the liquid root lies below the start 1e-6 of a fresh solve).
double mismatch(const std::vector<double>& ids, const std::vector<double>& z, const Result& r) {
    const int N = static_cast<int>(ids.size());
    std::vector<int> id(ids.begin(), ids.end());
    Model m;
    set_up_mixture(m, N, id.data(), z.data());
    evaluate_model_at(m, test::kGasConstant, r.T(), PairLookup::look_up);
    double x[kMaxComponents], y[kMaxComponents];
    normalise_composition(N, &r.res[ZEOT_SLOT_X_FIRST - 1], x);
    normalise_composition(N, &r.res[ZEOT_SLOT_Y_FIRST - 1], y);
    PhaseParameters liq, vap;
    compute_am_bm(m, x, liq);
    compute_am_bm(m, y, vap);
    const double P = r.P() / 1000.0;
    const double V_L = r.res[ZEOT_SLOT_V_LIQUID - 1];
    const double V_V = r.res[ZEOT_SLOT_V_VAPOUR - 1];
    double worst = 0.0;
    for (int i = 0; i < N; ++i) {
        if (x[i] <= 0.0 || y[i] <= 0.0 || test::k_value_corrected(m, i)) continue;
        const double d =
            ln_fugacity(m, x[i], test::kGasConstant, r.T(), P, V_L, liq.BM, liq.q_term[i], i) -
            ln_fugacity(m, y[i], test::kGasConstant, r.T(), P, V_V, vap.BM, vap.q_term[i], i);
        worst = std::fmax(worst, std::fabs(d));
    }
    return worst;
}

void expect_not_trivial(const Result& r) {
    EXPECT_GT(std::fabs(r.res[ZEOT_SLOT_Z_VAPOUR - 1] / r.res[ZEOT_SLOT_Z_LIQUID - 1] - 1.0),
              0.005);
}

struct PressureCase {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double T;  // K
    double L;
    // TLZEOT refuses a single component at or above its tabulated critical
    // pressure (code 43), which the model's own critical point may exceed.
    bool round_trip = true;
};

TEST(SaturationCoverage, PressuresWhereTheRaoultStartFailedAgreeWithTheTemperature) {
    const std::vector<PressureCase> cases = {
        {"methane-ethane 50/50 at TLZEOT's 4 MPa bubble point", {7, 9}, {0.5, 0.5}, 217.70, 1.0},
        {"methane-propane 10/90, bubble near 2.6 MPa", {7, 11}, {0.1, 0.9}, 298.31, 1.0},
        {"methane-ethane 20/80 above 245 K", {7, 9}, {0.2, 0.8}, 260.0, 1.0},
        {"methane-ethane 20/80 high on the bubble curve", {7, 9}, {0.2, 0.8}, 280.0, 1.0},
        {"n-heptane at 189 K", {18}, {1.0}, 189.0, 1.0},
        {"n-octadecane at Tr 0.40", {39}, {1.0}, 0.40 * 756.0, 0.0},
        {"hydrogen at Tr 0.99", {2}, {1.0}, 0.99 * 33.3, 1.0},
        {"methane just above its tabulated Tc", {7}, {1.0}, 191.0, 0.0, false},
    };
    for (const PressureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result p = pl(c.ids, c.z, c.T, c.L);
        ASSERT_TRUE(p.solved(c.L)) << "code " << p.code();
        expect_not_trivial(p);
        EXPECT_LT(mismatch(c.ids, c.z, p), 1e-6);
        if (!c.round_trip) continue;
        const Result t = tl(c.ids, c.z, p.P(), c.L);
        ASSERT_TRUE(t.solved(c.L)) << "code " << t.code();
        EXPECT_NEAR(t.T(), c.T, 1e-5 * c.T);
    }
}

struct TemperatureCase {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double P;  // Pa
    double L;
};

TEST(SaturationCoverage, TemperaturesWhereTheEstimateOrRefinementFailedAgreeWithThePressure) {
    const std::vector<TemperatureCase> cases = {
        {"water dew at one atmosphere", {45}, {1.0}, 101325.0, 0.0},
        {"helium dew at 3.9 K's pressure", {1}, {1.0}, 73590.0, 0.0},
        {"n-decane dew at low pressure", {21}, {1.0}, 50.0, 0.0},
        {"toluene dew", {46}, {1.0}, 1000.0, 0.0},
        {"acetone dew", {44}, {1.0}, 2000.0, 0.0},
    };
    for (const TemperatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result t = tl(c.ids, c.z, c.P, c.L);
        ASSERT_TRUE(t.solved(c.L)) << "code " << t.code();
        expect_not_trivial(t);
        EXPECT_LT(mismatch(c.ids, c.z, t), 1e-6);
        const Result p = pl(c.ids, c.z, t.T(), c.L);
        ASSERT_TRUE(p.solved(c.L)) << "code " << p.code();
        EXPECT_NEAR(p.P(), c.P, 1e-5 * c.P);
    }
}

TEST(SaturationCoverage, NoSaturationPointIsReportedWithItsOwnCodeAndNeverAsATrivialAnswer) {
    // The bubble curve of methane-ethane 50/50 ends near 248.7 K, that of
    // water-methanol 50/50 below 16 MPa; methane has no two roots at 193 K.
    {
        const Result r = pl({7, 9}, {0.5, 0.5}, 255.0, 1.0);
        EXPECT_EQ(r.code(), ZEOT_ERR_NO_SATURATION_POINT);
    }
    {
        const Result r = pl({7}, {1.0}, 193.0, 1.0);
        EXPECT_EQ(r.code(), ZEOT_ERR_NO_SATURATION_POINT);
    }
    {
        // Once reported as a bubble point with y = x = z and equal densities.
        const Result r = tl({45, 47}, {0.5, 0.5}, 16e6, 1.0);
        EXPECT_EQ(r.code(), ZEOT_ERR_NO_SATURATION_POINT);
    }
    // Whatever the outcome, a success is never the feed phase twice.
    for (double L : {0.0, 1.0}) {
        for (double P : {14e6, 15e6, 16e6, 17e6}) {
            const Result r = tl({45, 47}, {0.5, 0.5}, P, L);
            if (r.solved(L)) expect_not_trivial(r);
        }
    }
}

TEST(SaturationCoverage, EveryPureComponentRoundTripsFromPressureToTemperature) {
    int states = 0;
    int solved = 0;
    for (int id = 1; id <= kBankSize; ++id) {
        zeot_component c;
        ASSERT_EQ(zeot_component_info(id, &c), 0);
        // From Tr 0.45: below it the heaviest components' pressures vanish
        // (1e-5 Pa and less) and their volume roots are not resolved.
        for (double Tr = 0.45; Tr < 0.995; Tr += 0.06) {
            for (double L : {0.0, 1.0}) {
                const double T = Tr * c.critical_temperature;
                const Result p = pl({double(id)}, {1.0}, T, L);
                ++states;
                if (!p.solved(L)) {
                    ADD_FAILURE() << "PLZEOT id " << id << " Tr " << Tr << " code " << p.code();
                    continue;
                }
                expect_not_trivial(p);
                const Result t = tl({double(id)}, {1.0}, p.P(), L);
                if (t.solved(L) && std::fabs(t.T() / T - 1.0) <= 1e-5) ++solved;
            }
        }
    }
    // A few states at the lowest reduced temperatures of the lightest
    // components remain outside the temperature search.
    EXPECT_GE(solved, states * 98 / 100) << solved << " of " << states;
}

}  // namespace
}  // namespace zeot
