// Bubble temperatures near the critical region and the outcomes of BUBTZEOT:
// BUBZEOT and BUBTZEOT find the saturation point that TLZEOT finds wherever
// its liquid and vapour volumes are more than 5 % apart, and BUBTZEOT tells an
// interval without a bubble point, or a search that did not close, by a code.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"

namespace {

struct Feed {
    std::string name;
    std::vector<double> ids;
    std::vector<double> z;
    std::int32_t N() const { return static_cast<std::int32_t>(ids.size()); }
};

double slot(const std::vector<double>& res, int k) { return res[static_cast<std::size_t>(k - 1)]; }

struct Point {
    double T = 0.0;     // K
    double code = 0.0;  // slot 4: the vapour fraction, or the error code
    double V_L = 0.0;   // L/mol
    double V_V = 0.0;   // L/mol
};

Point read(const std::vector<double>& res) {
    return {slot(res, ZEOT_SLOT_TEMPERATURE), slot(res, ZEOT_SLOT_VAPOUR_FRACTION),
            slot(res, ZEOT_SLOT_V_LIQUID), slot(res, ZEOT_SLOT_V_VAPOUR)};
}

Point tlzeot_bubble(const Feed& f, double P_Pa) {
    const std::int32_t N = f.N();
    std::vector<double> res(80);
    double P = P_Pa, L = 1.0;
    TLZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data());
    return read(res);
}

Point bubzeot(const Feed& f, double P_Pa) {
    const std::int32_t N = f.N();
    std::vector<double> res(80);
    double P = P_Pa, L = -1.0;
    std::int32_t quality = -1;
    BUBZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &quality);
    return read(res);
}

Point bubtzeot(const Feed& f, double P_Pa, double T0, double dT) {
    const std::int32_t N = f.N();
    std::vector<double> res(80);
    double P = P_Pa, L = -1.0;
    BUBTZEOT(&N, f.ids.data(), f.z.data(), &P, &L, res.data(), &T0, &dT);
    return read(res);
}

// A saturation point TLZEOT found whose phases are distinct: volumes more
// than 5 % apart.
bool distinct_saturation_point(const Point& p) {
    return p.code <= 1.0 && p.T > 0.0 && std::fabs(p.V_V / p.V_L - 1.0) > 0.05;
}

// ------------------------------------------------ near the critical region

// Each of these reported 90 (coinciding roots) from BUBZEOT or BUBTZEOT: the
// K-value loop of a temperature a little below the bubble point falls onto
// the trivial solution there, or the root start values carried from one
// temperature to the next pick the wrong root. Both exports now find the
// saturation point TLZEOT finds.
TEST(BubbleNearCritical, BothBubbleExportsFindTheSaturationPointOfTLZEOT) {
    struct Case {
        Feed feed;
        double P;      // Pa
        double T_ref;  // K, TLZEOT's bubble temperature
    };
    const Case cases[] = {
        {{"propane-n-butane 40/60", {11, 13}, {0.4, 0.6}}, 4.5e6, 413.06},
        {{"propane-n-butane 80/20", {11, 13}, {0.8, 0.2}}, 4.5e6, 387.02},
        {{"methane-ethane 50/50", {7, 9}, {0.5, 0.5}}, 6.0e6, 242.62},
        {{"ethane-propane 80/20", {9, 11}, {0.8, 0.2}}, 5.5e6, 327.89},
        {{"nitrogen-methane 50/50", {3, 7}, {0.5, 0.5}}, 5.0e6, 159.37},
        {{"propane-n-pentane 80/20", {11, 15}, {0.8, 0.2}}, 5.0e6, 406.68},
        {{"isobutane-n-butane 50/50", {14, 13}, {0.5, 0.5}}, 4.0e6, 422.21},
        {{"methane-CF4 50/50", {7, 30}, {0.5, 0.5}}, 4.5e6, 211.88},
        {{"n-pentane-n-hexane 50/50", {15, 17}, {0.5, 0.5}}, 3.5e6, 497.69},
        {{"methane-ethane-propane", {7, 9, 11}, {0.6, 0.3, 0.1}}, 6.5e6, 235.68},
        {{"methane", {7}, {1.0}}, 4.5e6, 189.66},
        {{"carbon dioxide", {22}, {1.0}}, 7.0e6, 301.84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feed.name);
        const Point ref = tlzeot_bubble(c.feed, c.P);
        ASSERT_TRUE(distinct_saturation_point(ref)) << "TLZEOT code " << ref.code;
        ASSERT_NEAR(ref.T, c.T_ref, 0.01);
        const Point b = bubzeot(c.feed, c.P);
        EXPECT_EQ(b.code, 0.0);
        EXPECT_NEAR(b.T, ref.T, 2e-5 * ref.T);
        // Started near the answer, on either side of it.
        for (const double T0 : {std::floor(ref.T) + 0.7, std::floor(ref.T) - 1.3}) {
            SCOPED_TRACE(T0);
            const Point t = bubtzeot(c.feed, c.P, T0, 3.0);
            EXPECT_EQ(t.code, 0.0);
            EXPECT_NEAR(t.T, ref.T, 2e-5 * ref.T);
        }
    }
}

// ------------------------------------------------ BUBTZEOT outcomes

TEST(BubbleFromEstimate, OutcomeOfEachKindOfInterval) {
    const Feed methane_ethane{"methane-ethane 50/50", {7, 9}, {0.5, 0.5}};
    const Feed methane{"methane", {7}, {1.0}};
    struct Case {
        const char* what;
        const Feed* feed;
        double P, T0, dT;  // Pa, K, K
        double code;       // slot 4
        double T;          // K, slot 2 when code is 0
    };
    const Case cases[] = {
        // The bubble point is 165.449 K; [145, 155] used to report 155 K.
        {"interval below the bubble point", &methane_ethane, 1e6, 150.0, 5.0, 5.0, 0.0},
        {"interval above the bubble point", &methane_ethane, 1e6, 180.0, 5.0, 5.0, 0.0},
        {"interval holding it", &methane_ethane, 1e6, 163.0, 5.0, 0.0, 165.449},
        {"zero half-width: the incipient vapour at T0", &methane_ethane, 1e6, 150.0, 0.0, 0.0,
         150.0},
        // A liquid far above the critical temperature has no incipient vapour
        // anywhere in the interval: the bisection does not close.
        {"no incipient vapour in the interval", &methane, 1e5, 500.0, 80.0, 6.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point t = bubtzeot(*c.feed, c.P, c.T0, c.dT);
        EXPECT_EQ(t.code, c.code);
        if (c.code == 0.0) {
            EXPECT_NEAR(t.T, c.T, 1e-3);
        } else {
            EXPECT_EQ(t.T, 0.0);  // a code alone, never an interval end
        }
    }
}

// ------------------------------------------------ agreement sweep

// Binaries at three compositions from low pressure up to near the
// cricondenbar, and pure components: wherever TLZEOT finds a bubble point with
// distinct phases inside the bubble range, BUBZEOT and BUBTZEOT (started
// within 1.3 K of it) find the same temperature.
TEST(BubbleAgreementSweep, BubbleExportsAgreeWithTLZEOT) {
    const std::vector<std::vector<double>> pairs = {{7, 9},  {11, 13}, {9, 11}, {3, 7},
                                                    {7, 13}, {14, 13}, {11, 15}};
    std::vector<Feed> feeds;
    for (const auto& ids : pairs) {
        for (const double x : {0.2, 0.5, 0.8}) {
            feeds.push_back({"ids " + std::to_string(int(ids[0])) + "/" +
                                 std::to_string(int(ids[1])) + " x1 = " + std::to_string(x),
                             ids,
                             {x, 1.0 - x}});
        }
    }
    for (const double id : {7.0, 11.0, 22.0}) {
        feeds.push_back({"pure " + std::to_string(int(id)), {id}, {1.0}});
    }
    int compared = 0;
    for (const Feed& f : feeds) {
        for (double P = 0.5e6; P <= 9.0e6; P += 0.5e6) {
            const Point ref = tlzeot_bubble(f, P);
            if (!distinct_saturation_point(ref) || ref.T < 13.15 || ref.T > 573.15) continue;
            SCOPED_TRACE(f.name + " at P = " + std::to_string(P) + " Pa");
            ++compared;
            const Point b = bubzeot(f, P);
            EXPECT_EQ(b.code, 0.0);
            EXPECT_NEAR(b.T, ref.T, 2e-5 * ref.T);
            const Point t = bubtzeot(f, P, std::floor(ref.T) + 0.7, 3.0);
            EXPECT_EQ(t.code, 0.0);
            EXPECT_NEAR(t.T, ref.T, 2e-5 * ref.T);
        }
    }
    // The sweep reaches the critical region of every binary.
    EXPECT_GT(compared, 150);
}

}  // namespace
