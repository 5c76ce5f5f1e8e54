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
        // Saturation pressures of a few uPa, where the cubic's discriminant is
        // rounding noise: the liquid root was declared absent (code 220) or
        // taken between the two small roots (code 66).
        {"n-decane at 191.5 K (0.57 mPa)", {21}, {1.0}, 191.456, 0.0},
        {"n-decane at 191.5 K, bubble", {21}, {1.0}, 191.456, 1.0},
        {"n-dodecane at 210.9 K", {33}, {1.0}, 210.88, 0.0},
        {"n-tridecane at 223.4 K", {34}, {1.0}, 223.41, 1.0},
        {"n-hexadecane at 222.3 K (1.2 uPa)", {37}, {1.0}, 222.27, 0.0},
        {"n-octadecane at 234.4 K (0.7 uPa)", {39}, {1.0}, 234.36, 1.0},
        {"id 41 at 310.5 K", {41}, {1.0}, 310.45, 0.0},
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

// Whether PLZEOT of the same side at T gives P (Pa) back within rel: the
// answer T of a saturation temperature is a saturation point of the feed.
bool pressure_comes_back(const std::vector<double>& ids, const std::vector<double>& z, double T,
                         double L, double P, double rel) {
    const Result p = pl(ids, z, T, L);
    return p.solved(L) && std::fabs(p.P() / P - 1.0) <= rel;
}

struct EnvelopeTemperatureCase {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double P;  // Pa
    double L;
    double T_ref;  // K: the temperature at which PLZEOT gave P; 0 where there are two points
};

TEST(SaturationCoverage, TemperaturesFromTheEnvelopeOrThePureStateAreSaturationPointsOfTheFeed) {
    // Each of these failed (codes 63, 65, 71 or 90) although PLZEOT shows the
    // point; the bubble curves of hydrogen mixtures rise to 100 MPa.
    const std::vector<EnvelopeTemperatureCase> cases = {
        {"hydrogen-methane 20/80 bubble at 99 MPa", {2, 7}, {0.2, 0.8}, 99153186.228841364, 1.0,
         85.28},
        {"hydrogen-methane 20/80 bubble at 62 MPa", {2, 7}, {0.2, 0.8}, 61836191.448130928, 1.0,
         92.677894736842106},
        {"hydrogen-nitrogen 20/80 bubble at 96 MPa", {2, 3}, {0.2, 0.8}, 96122933.313185662, 1.0,
         51.31894736842105},
        {"hydrogen-nitrogen 20/80 bubble at 77 MPa", {2, 3}, {0.2, 0.8}, 76790700.80442223, 1.0,
         52.490526315789474},
        // Two bubble temperatures at this pressure (247.6 K and 282.7 K).
        {"H2S-methane 50/50 bubble at 14.1 MPa", {23, 7}, {0.5, 0.5}, 14089973.960072951, 1.0,
         0.0},
        {"n-dodecane bubble at 17 uPa", {33}, {1.0}, 1.675681919196511e-05, 1.0, 197.7},
        {"n-dodecane dew at 17 uPa", {33}, {1.0}, 1.675681919196511e-05, 0.0, 197.7},
        {"n-pentadecane bubble at 29 uPa", {36}, {1.0}, 2.9204082455257113e-05, 1.0, 227.2},
        {"n-heptadecane bubble at 16 uPa", {38}, {1.0}, 1.6406677511662988e-05, 1.0, 242.55},
    };
    for (const EnvelopeTemperatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result t = tl(c.ids, c.z, c.P, c.L);
        ASSERT_TRUE(t.solved(c.L)) << "code " << t.code();
        expect_not_trivial(t);
        EXPECT_LT(mismatch(c.ids, c.z, t), 1e-6);
        if (c.T_ref > 0.0) {
            EXPECT_NEAR(t.T(), c.T_ref, 2e-5 * c.T_ref);
        }
        EXPECT_TRUE(pressure_comes_back(c.ids, c.z, t.T(), c.L, c.P, 1e-5));
    }
}

struct SecondPressureCase {
    const char* name;
    std::vector<double> ids;
    std::vector<double> z;
    double T;  // K
    double L;
};

TEST(SaturationCoverage, TheUpperOfTwoDewPressuresHasItsTemperatureBack) {
    // PLZEOT finds the upper of the two dew pressures of a retrograde dew
    // curve at T; TLZEOT at that pressure once failed (12 % and 0.8 % from
    // the lower dew pressure that it does give T back from).
    const std::vector<SecondPressureCase> cases = {
        {"hydrogen-nitrogen 20/80", {2, 3}, {0.2, 0.8}, 122.67838656419129, 0.0},
        {"ethane-propane 80/20 next to the critical point", {9, 11}, {0.8, 0.2},
         329.14085984547881, 0.0},
        // Above the traced points of the dew side, between the last of them
        // and the critical point.
        {"nitrogen-methane 20/80 next to the critical point", {3, 7}, {0.2, 0.8},
         183.82836523118436, 0.0},
    };
    for (const SecondPressureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result p = pl(c.ids, c.z, c.T, c.L);
        ASSERT_TRUE(p.solved(c.L)) << "code " << p.code();
        const Result t = tl(c.ids, c.z, p.P(), c.L);
        ASSERT_TRUE(t.solved(c.L)) << "code " << t.code();
        expect_not_trivial(t);
        EXPECT_NEAR(t.T(), c.T, 2e-5 * c.T);
    }
}

struct TrivialCase {
    const char* name;
    bool temperature;  // TLZEOT at P, else PLZEOT at T
    std::vector<double> ids;
    std::vector<double> z;
    double value;  // Pa or K
    double L;
};

TEST(SaturationCoverage, PointsWithCoincidingVolumesAreNoAnswer) {
    // Each was reported as a success with liquid and vapour volumes within
    // 0.1 % of each other, next to the critical point.
    const std::vector<TrivialCase> cases = {
        {"TLZEOT H2S-CO2 50/50 bubble", true, {23, 22}, {0.5, 0.5}, 9127481.7011659518, 1.0},
        {"PLZEOT H2S-CO2 50/50 bubble", false, {23, 22}, {0.5, 0.5}, 345.8874089028746, 1.0},
        {"PLZEOT CO2-methane 80/20 dew", false, {22, 7}, {0.8, 0.2}, 294.20189473684206, 0.0},
    };
    for (const TrivialCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = c.temperature ? tl(c.ids, c.z, c.value, c.L) : pl(c.ids, c.z, c.value, c.L);
        if (r.solved(c.L)) {
            expect_not_trivial(r);
        } else {
            EXPECT_TRUE(r.code() == ZEOT_ERR_COINCIDING_ROOTS ||
                        r.code() == ZEOT_ERR_NO_SATURATION_POINT)
                << "code " << r.code();
        }
    }
}

TEST(SaturationCoverage, AClosedEnvelopeWithoutThePointReportsNoSaturationPoint) {
    // Dew pressures of methane-ethane 90/10 above its cricondentherm: the
    // traced branch failed with 220 or 90 (a solver that gave up); the feed's
    // envelope, a closed curve, has no dew point there.
    for (double T : {229.02666666666664, 267.2133333333333, 305.4}) {
        SCOPED_TRACE(T);
        const Result r = pl({7, 9}, {0.9, 0.1}, T, 0.0);
        EXPECT_EQ(r.code(), ZEOT_ERR_NO_SATURATION_POINT);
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
