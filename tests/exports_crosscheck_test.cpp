// Cross-checks between the exports: the same saturation point found by
// different exports, and enthalpy/entropy round trips through HTZEOT.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"

namespace {

struct Feed {
    const char* label;
    std::vector<double> ids;
    std::vector<double> z;
    double P_Pa;  // pressure of the saturation checks
};

const Feed kFeeds[] = {
    {"methane-ethane", {7, 9}, {0.5, 0.5}, 1.0e6},
    {"propane-n-butane", {11, 13}, {0.5, 0.5}, 1.0e6},
    {"natural gas", {3, 7, 9, 11, 13}, {0.02, 0.85, 0.07, 0.04, 0.02}, 3.0e6},
    {"methane-tetrafluoromethane", {7, 30}, {0.4, 0.6}, 5.0e5},
};

std::int32_t size_of(const Feed& f) { return static_cast<std::int32_t>(f.ids.size()); }

double slot(const std::vector<double>& res, int k) { return res[static_cast<std::size_t>(k - 1)]; }

TEST(ExportCrossCheck, BubblePointAgreesAcrossExports) {
    for (const Feed& f : kFeeds) {
        SCOPED_TRACE(f.label);
        const std::int32_t N = size_of(f);
        std::vector<double> res(80);
        double P = f.P_Pa, L = 0.0;
        std::int32_t quality = -1;
        BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &quality);
        ASSERT_LE(slot(res, 4), 1.0) << "BUBZEOT code " << slot(res, 4);
        const double T_bub = slot(res, 2);
        EXPECT_EQ(L, 1.0);
        EXPECT_EQ(slot(res, 3), 1.0);

        // BUBTZEOT started 3 K off the answer.
        P = f.P_Pa;
        const double T0 = T_bub + 3.0, dT = 10.0;
        BUBTZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &T0, &dT);
        ASSERT_LE(slot(res, 4), 1.0);
        EXPECT_NEAR(slot(res, 2), T_bub, 1e-3);

        // TLZEOT with any non-zero liquid fraction asks for the bubble point.
        P = f.P_Pa;
        L = 0.3;
        TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
        ASSERT_LE(slot(res, 4), 1.0);
        EXPECT_EQ(L, 1.0);
        EXPECT_NEAR(slot(res, 2), T_bub, 1e-3);

        // PLZEOT at that temperature gives the pressure back.
        const double L_bubble = 1.0;
        PLZEOT(&N, f.ids.data(), f.z.data(), &T_bub, &L_bubble, res.data());
        ASSERT_LE(slot(res, 4), 1.0);
        EXPECT_NEAR(slot(res, 1), f.P_Pa, 1e-4 * f.P_Pa);
    }
}

TEST(ExportCrossCheck, DewPointAgreesAcrossExports) {
    for (const Feed& f : kFeeds) {
        SCOPED_TRACE(f.label);
        const std::int32_t N = size_of(f);
        std::vector<double> res(80);
        double P = f.P_Pa, L = 0.7;
        DEWZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
        ASSERT_LE(slot(res, 4), 1.0) << "DEWZEOT code " << slot(res, 4);
        const double T_dew = slot(res, 2);
        EXPECT_EQ(L, 0.0);
        EXPECT_EQ(slot(res, 4), 1.0);

        P = f.P_Pa;
        L = 0.0;
        TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
        ASSERT_LE(slot(res, 4), 1.0);
        EXPECT_EQ(L, 0.0);
        // The dew bracket of DEWZEOT closes on the flash's phase boundary, whose
        // K-values are converged to 1e-3: the two answers agree to that level.
        EXPECT_NEAR(slot(res, 2), T_dew, 5e-3 * T_dew);
        const double T_tl = slot(res, 2);

        const double L_dew = 0.0;
        PLZEOT(&N, f.ids.data(), f.z.data(), &T_tl, &L_dew, res.data());
        ASSERT_LE(slot(res, 4), 1.0);
        EXPECT_NEAR(slot(res, 1), f.P_Pa, 1e-4 * f.P_Pa);
    }
}

// THZEOT with the mixture enthalpy of an HTZEOT state (slot 25) returns that
// state's temperature and split; TSZEOT likewise with slot 26.
TEST(ExportCrossCheck, EnthalpyAndEntropyRoundTrips) {
    struct State {
        const Feed* feed;
        double T;
        double P_Pa;
    };
    const State states[] = {
        {&kFeeds[0], 150.0, 2.0e6},  // compressed liquid
        {&kFeeds[0], 200.0, 2.0e6},  // two-phase
        {&kFeeds[0], 300.0, 1.0e6},  // vapour
        {&kFeeds[1], 300.0, 0.5e6},  // two-phase
        {&kFeeds[1], 250.0, 0.5e6},  // liquid
        {&kFeeds[2], 200.0, 3.0e6},  // two-phase natural gas
    };
    for (const State& s : states) {
        SCOPED_TRACE(std::string(s.feed->label) + " at " + std::to_string(s.T) + " K");
        const std::int32_t N = size_of(*s.feed);
        std::vector<double> ref(80), res(80);
        double P = s.P_Pa;
        HTZEOT(&N, s.feed->ids.data(), s.feed->z.data(), &P, &s.T, ref.data());
        ASSERT_LE(slot(ref, 4), 1.0);
        const double H = slot(ref, 25), S = slot(ref, 26);

        P = s.P_Pa;
        THZEOT(&N, s.feed->ids.data(), s.feed->z.data(), &P, &H, res.data());
        ASSERT_LE(slot(res, 4), 1.0) << "THZEOT code " << slot(res, 4);
        EXPECT_NEAR(slot(res, 2), s.T, 1e-3);
        EXPECT_NEAR(slot(res, 3), slot(ref, 3), 1e-4);
        EXPECT_NEAR(slot(res, 25), H, 1e-5 * std::fabs(H) + 1e-3);

        P = s.P_Pa;
        TSZEOT(&N, s.feed->ids.data(), s.feed->z.data(), &P, &S, res.data());
        ASSERT_LE(slot(res, 4), 1.0) << "TSZEOT code " << slot(res, 4);
        EXPECT_NEAR(slot(res, 2), s.T, 1e-3);
        EXPECT_NEAR(slot(res, 3), slot(ref, 3), 1e-4);
        EXPECT_NEAR(slot(res, 26), S, 1e-5 * std::fabs(S) + 1e-5);
    }
}

TEST(ExportCrossCheck, BubzeotWritesItsQualityAsInt32) {
    const Feed& f = kFeeds[1];
    const std::int32_t N = size_of(f);
    std::vector<double> res(80);
    double P = f.P_Pa, L = 0.0;
    // The integer lands in the four bytes given, nothing beyond them.
    std::int32_t quality[2] = {-7, 12345};
    BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &quality[0]);
    ASSERT_LE(slot(res, 4), 1.0);
    EXPECT_GE(quality[0], 0);
    EXPECT_LT(quality[0], 5);
    EXPECT_EQ(quality[1], 12345);
}

// BUBZEOT and DEWZEOT report the caloric items of each phase (h, s, the second
// heat capacity and cp: slots 5/6, 7/8, 15/16, 17/18) as the last equilibrium of their bracketing bisection that
// held that phase left them; the temperature and the incipient composition
// come from the later composition iteration and are not used to recompute
// them. The temperatures of those equilibria are captured (%.17g) from the
// bisection; an HTZEOT there gives the reported items back exactly.
TEST(ExportCrossCheck, BubbleAndDewReportCaloricsOfTheLastBracketingEquilibrium) {
    struct Case {
        const char* name;
        bool bubble;
        const Feed* feed;
        double P_Pa;
        double T_liquid_record;  // K, last bracketing equilibrium with a liquid
        double T_vapour_record;  // K, last bracketing equilibrium with a vapour
    };
    const Case cases[] = {
        // Last equilibrium two-phase, next to the bubble temperature reported
        // (the flash splits from the bubble point of the saturation exports on).
        {"bubble methane-ethane", true, &kFeeds[0], 1.0e6, 165.44918011059451,
         165.44918011059451},
        {"bubble propane-n-butane", true, &kFeeds[1], 1.0e6, 320.61707281989982,
         320.61707281989982},
        // Last equilibrium two-phase with a trace of liquid, at the reported T.
        {"dew methane-ethane", false, &kFeeds[0], 1.0e6, 219.49290726011384,
         219.49290726011384},
        // Last equilibrium all vapour; the liquid is of the one before it.
        {"dew methane-tetrafluoromethane", false, &kFeeds[3], 5.0e5, 163.97506123988421,
         163.97506124774225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Feed& f = *c.feed;
        const std::int32_t N = size_of(f);
        std::vector<double> res(80);
        double P = c.P_Pa, L = 0.5;
        std::int32_t quality = 0;
        if (c.bubble) {
            BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &quality);
        } else {
            DEWZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
        }
        ASSERT_LE(slot(res, 4), 1.0) << "code " << slot(res, 4);
        const double T_reported = slot(res, 2);

        std::vector<double> liq(80), vap(80);
        P = c.P_Pa;
        HTZEOT(&N, f.ids.data(), f.z.data(), &P, &c.T_liquid_record, liq.data());
        ASSERT_GT(slot(liq, 3), 0.0);  // a liquid is present
        P = c.P_Pa;
        HTZEOT(&N, f.ids.data(), f.z.data(), &P, &c.T_vapour_record, vap.data());
        ASSERT_GT(slot(vap, 4), 0.0);  // a vapour is present
        for (int k : {5, 7, 15, 17}) EXPECT_DOUBLE_EQ(slot(res, k), slot(liq, k)) << "slot " << k;
        for (int k : {6, 8, 16, 18}) EXPECT_DOUBLE_EQ(slot(res, k), slot(vap, k)) << "slot " << k;

        // The incipient composition reported is the iteration's, not that of
        // the equilibrium whose caloric items the phase carries.
        if (c.bubble) {
            EXPECT_NE(slot(res, 60), slot(vap, 60));
            // At the reported temperature the feed is one liquid whose
            // enthalpy is not the one reported (the bracketing equilibrium lies
            // next to the bubble point, so the two are close but not the same).
            std::vector<double> at_T(80);
            P = c.P_Pa;
            HTZEOT(&N, f.ids.data(), f.z.data(), &P, &T_reported, at_T.data());
            ASSERT_EQ(slot(at_T, 3), 1.0);
            EXPECT_NE(T_reported, c.T_liquid_record);
            EXPECT_NE(slot(at_T, 5), slot(res, 5));
        } else {
            EXPECT_NE(slot(res, 40), slot(liq, 40));
            // The dew temperature is that of the last bracketing equilibrium.
            EXPECT_EQ(T_reported, c.T_vapour_record);
        }
    }
}

}  // namespace

namespace {

// Above the critical region the bubble and dew searches converge onto the
// feed itself; such a "saturation point" is reported as coinciding roots.
TEST(ExportCrossCheck, TrivialSaturationPointsAreReportedAsCoincidingRoots) {
    struct Case {
        std::vector<double> ids, z;
        double P_Pa;
    };
    const Case cases[] = {
        {{7, 9}, {0.5, 0.5}, 12.0e6},  // methane-ethane above its critical pressure
        {{11}, {1.0}, 5.0e6},          // propane above its critical pressure
    };
    for (const Case& c : cases) {
        const std::int32_t N = static_cast<std::int32_t>(c.ids.size());
        std::vector<double> res(80);
        double P = c.P_Pa, L = 0.5;
        std::int32_t quality = 0;
        BUBZEOT(&N, c.ids.data(), c.z.data(), &P, &L, res.data(), &quality);
        EXPECT_EQ(slot(res, 4), ZEOT_ERR_COINCIDING_ROOTS);
        P = c.P_Pa;
        DEWZEOT(&N, c.ids.data(), c.z.data(), &P, &L, res.data());
        EXPECT_EQ(slot(res, 4), ZEOT_ERR_COINCIDING_ROOTS);
        P = c.P_Pa;
        const double T0 = 350.0, dT = 20.0;
        BUBTZEOT(&N, c.ids.data(), c.z.data(), &P, &L, res.data(), &T0, &dT);
        EXPECT_EQ(slot(res, 4), ZEOT_ERR_COINCIDING_ROOTS);
    }
    // Just below the critical region the same exports answer.
    const std::vector<double> ids = {7, 9}, z = {0.5, 0.5};
    const std::int32_t N = 2;
    std::vector<double> res(80);
    double P = 5.5e6, L = 0.0;
    std::int32_t quality = 0;
    BUBZEOT(&N, ids.data(), z.data(), &P, &L, res.data(), &quality);
    EXPECT_LE(slot(res, 4), 1.0);
}

}  // namespace
