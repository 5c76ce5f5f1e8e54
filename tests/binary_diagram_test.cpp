// Binary P-x-y and T-x-y diagrams against the saturation calculations (every
// point a bubble point of its liquid and a dew point of its vapour), their
// pure ends against the pure saturation states, their critical ends against
// the criticality conditions, and the C++ entry points.
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equilibrium/binary_diagram.hpp"
#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/pure_saturation.hpp"
#include "test_support.hpp"
#include "zeot/zeot.hpp"

namespace zeot {
namespace {

using test::kR;

enum class End { other_pure_end, critical_end, fold };

struct DiagramCase {
    std::string name;
    int id1, id2;
    double value;  // K for pxy, Pa for txy
    End end;       // how the (first) branch ends
    bool azeotrope = false;  // y1 - x1 changes sign along the branch
};

void PrintTo(const DiagramCase& c, std::ostream* os) { *os << c.name; }

// The pure saturation pressure (kPa) at T or temperature (K) at P (kPa) of
// one component in the model, by the pure-component solver.
double pure_saturation_pressure(int id, double T) {
    auto m = std::make_unique<Model>();
    const double one = 1.0;
    set_up_mixture(*m, 1, &id, &one);
    PureSaturationState s;
    EXPECT_EQ(pure_saturation_state(*m, kR, T, 0.0, s), 0);
    return s.P;
}

// Whether the branch's x1 keeps one direction up to point k (beyond a turn
// the bubble condition of that liquid has a second solution, which the
// saturation calculation may find instead).
std::vector<bool> before_turn_in(const BinaryDiagramBranch& b, bool vapour) {
    std::vector<bool> ok(b.points.size(), true);
    double dir = 0.0;
    bool turned = false;
    for (std::size_t k = 1; k < b.points.size(); ++k) {
        const double d = vapour ? b.points[k].y1 - b.points[k - 1].y1
                                : b.points[k].x1 - b.points[k - 1].x1;
        if (dir == 0.0) dir = d;
        if (d * dir < 0.0) turned = true;
        ok[k] = !turned;
    }
    return ok;
}

// Whether a saturation state is comparable with a diagram point: its
// incipient phase is the point's other phase and its liquid is the denser
// phase (near a critical end the condition has other solutions, with the
// phases exchanged), and its phases are distinct, Z at least 5 % apart:
// towards a critical point the successive substitution of the saturation
// calculations slows down and its K tolerance of 1e-4 no longer bounds the
// error of P or T.
bool same_solution(const State& s, double incipient_x1, bool incipient_vapour) {
    const PhaseState& incipient = incipient_vapour ? s.vapour : s.liquid;
    return std::fabs(incipient.composition[0] - incipient_x1) < 1e-3 &&
           s.vapour.Z / s.liquid.Z > 1.05;
}

class PxyDiagram : public ::testing::TestWithParam<DiagramCase> {};

// Each point is PLZEOT's bubble point of its liquid and dew point of its
// vapour at T (PLZEOT settles K to 1e-4, so P agrees to 1e-5), where PLZEOT
// finds that same solution; the pure end is the model's saturation pressure.
TEST_P(PxyDiagram, PointsAreTheSaturationPressuresOfTheirPhases) {
    const DiagramCase& c = GetParam();
    const Mixture binary = Mixture::from_ids({c.id1, c.id2}, {0.5, 0.5});
    const BinaryDiagram d = pxy(binary, c.value, 21);
    ASSERT_FALSE(d.branches.empty());
    const BinaryDiagramBranch& b = d.branches[0];
    ASSERT_GE(b.points.size(), 2u);
    EXPECT_EQ(b.critical_end, c.end == End::critical_end);

    // The first branch starts at the end of the second component.
    const BinaryDiagramPoint& start = b.points.front();
    EXPECT_EQ(start.x1, 0.0);
    EXPECT_NEAR(start.P / 1000.0, pure_saturation_pressure(c.id2, c.value),
                1e-10 * start.P / 1000.0);
    if (c.end == End::other_pure_end) {
        EXPECT_GE(b.points.size(), 21u);
        EXPECT_EQ(b.points.back().x1, 1.0);
        EXPECT_NEAR(b.points.back().P / 1000.0, pure_saturation_pressure(c.id1, c.value),
                    1e-10 * b.points.back().P / 1000.0);
    }
    if (c.end == End::critical_end) {
        EXPECT_EQ(b.points.back().x1, b.points.back().y1);
    }

    bool above = false, below = false;
    for (const BinaryDiagramPoint& p : b.points) {
        above = above || p.y1 > p.x1 + 1e-3;
        below = below || p.y1 < p.x1 - 1e-3;
    }
    EXPECT_EQ(above && below, c.azeotrope);

    const std::vector<bool> bubble_side = before_turn_in(b, false);
    const std::vector<bool> dew_side = before_turn_in(b, true);
    int bubble_checked = 0;
    int dew_checked = 0;
    for (std::size_t k = 0; k + 1 < b.points.size(); ++k) {
        const BinaryDiagramPoint& p = b.points[k];
        if (bubble_side[k] && p.x1 > 0.0 && p.x1 < 1.0) {
            try {
                const State s = saturation_pressure(
                    Mixture::from_ids({c.id1, c.id2}, {p.x1, 1.0 - p.x1}), p.T, 1.0);
                if (same_solution(s, p.y1, true)) {
                    EXPECT_NEAR(s.P / p.P, 1.0, 1e-5) << "bubble at x1 = " << p.x1;
                    ++bubble_checked;
                }
            } catch (const Error&) {
            }
        }
        if (dew_side[k] && p.y1 > 0.0 && p.y1 < 1.0) {
            try {
                const State s = saturation_pressure(
                    Mixture::from_ids({c.id1, c.id2}, {p.y1, 1.0 - p.y1}), p.T, 0.0);
                if (same_solution(s, p.x1, false)) {
                    EXPECT_NEAR(s.P / p.P, 1.0, 1e-5) << "dew at y1 = " << p.y1;
                    ++dew_checked;
                }
            } catch (const Error&) {
            }
        }
    }
    // Most of the points are compared.
    EXPECT_GE(bubble_checked, static_cast<int>(b.points.size()) / 2);
    EXPECT_GE(dew_checked, static_cast<int>(b.points.size()) / 3);
}

// Refrigerant blends, distillation pairs with and without K-value correction
// pairs (ethane-methane, methane-nitrogen), and methane above its critical
// temperature, where the branch ends at a critical end; methane-ethane at
// 250 K, where the corrected condition folds before the phases meet;
// azeotropes (carbon dioxide-ethane, 1-butene-ammonia) that the branch passes
// through; carbon dioxide-hydrogen sulfide, whose dilute ln phi steepens
// without bound at both pure ends.
INSTANTIATE_TEST_SUITE_P(
    Binaries, PxyDiagram,
    ::testing::Values(DiagramCase{"propane_isobutane", 11, 14, 300.0, End::other_pure_end},
                      DiagramCase{"co2_propane", 22, 11, 280.0, End::other_pure_end},
                      DiagramCase{"co2_propane_critical", 22, 11, 320.0, End::critical_end},
                      DiagramCase{"methanol_water", 47, 45, 350.0, End::other_pure_end},
                      DiagramCase{"ethane_nbutane", 9, 13, 350.0, End::critical_end},
                      DiagramCase{"methane_nitrogen", 7, 3, 110.0, End::other_pure_end},
                      DiagramCase{"nitrogen_methane", 3, 7, 150.0, End::critical_end},
                      DiagramCase{"methane_nbutane", 7, 13, 250.0, End::critical_end},
                      DiagramCase{"methane_ethane", 7, 9, 250.0, End::fold},
                      DiagramCase{"co2_ethane_azeotrope", 22, 9, 250.0, End::other_pure_end,
                                  true},
                      DiagramCase{"butene_ammonia_azeotrope", 12, 31, 344.59,
                                  End::other_pure_end, true},
                      DiagramCase{"co2_hydrogen_sulfide", 22, 23, 258.57, End::other_pure_end}),
    [](const ::testing::TestParamInfo<DiagramCase>& p) { return p.param.name; });

class TxyDiagram : public ::testing::TestWithParam<DiagramCase> {};

// Each point is TLZEOT's bubble temperature of its liquid and dew
// temperature of its vapour at P, to 1e-6 relative, where TLZEOT finds that
// same solution.
TEST_P(TxyDiagram, PointsAreTheSaturationTemperaturesOfTheirPhases) {
    const DiagramCase& c = GetParam();
    const Mixture binary = Mixture::from_ids({c.id1, c.id2}, {0.5, 0.5});
    const BinaryDiagram d = txy(binary, c.value, 21);
    ASSERT_FALSE(d.branches.empty());
    const BinaryDiagramBranch& b = d.branches[0];
    ASSERT_GE(b.points.size(), 2u);
    EXPECT_EQ(b.critical_end, c.end == End::critical_end);
    if (c.end == End::other_pure_end) {
        EXPECT_GE(b.points.size(), 21u);
    }
    // The pure end has the pure component's saturation pressure at its T.
    const BinaryDiagramPoint& start = b.points.front();
    const int pure_id = start.x1 == 0.0 ? c.id2 : c.id1;
    EXPECT_TRUE(start.x1 == 0.0 || start.x1 == 1.0);
    EXPECT_NEAR(pure_saturation_pressure(pure_id, start.T), c.value / 1000.0,
                1e-9 * c.value / 1000.0);

    const std::vector<bool> bubble_side = before_turn_in(b, false);
    const std::vector<bool> dew_side = before_turn_in(b, true);
    int bubble_checked = 0;
    int dew_checked = 0;
    for (std::size_t k = 0; k + 1 < b.points.size(); ++k) {
        const BinaryDiagramPoint& p = b.points[k];
        if (bubble_side[k] && p.x1 > 0.0 && p.x1 < 1.0) {
            try {
                const State s = saturation_temperature(
                    Mixture::from_ids({c.id1, c.id2}, {p.x1, 1.0 - p.x1}), c.value, 1.0);
                if (same_solution(s, p.y1, true)) {
                    EXPECT_NEAR(s.T / p.T, 1.0, 1e-6) << "bubble at x1 = " << p.x1;
                    ++bubble_checked;
                }
            } catch (const Error&) {
            }
        }
        if (dew_side[k] && p.y1 > 0.0 && p.y1 < 1.0) {
            try {
                const State s = saturation_temperature(
                    Mixture::from_ids({c.id1, c.id2}, {p.y1, 1.0 - p.y1}), c.value, 0.0);
                if (same_solution(s, p.x1, false)) {
                    EXPECT_NEAR(s.T / p.T, 1.0, 1e-6) << "dew at y1 = " << p.y1;
                    ++dew_checked;
                }
            } catch (const Error&) {
            }
        }
    }
    EXPECT_GE(bubble_checked, static_cast<int>(b.points.size()) / 2);
    EXPECT_GE(dew_checked, static_cast<int>(b.points.size()) / 3);
}

INSTANTIATE_TEST_SUITE_P(
    Binaries, TxyDiagram,
    ::testing::Values(DiagramCase{"propane_isobutane", 11, 14, 5.0e5, End::other_pure_end},
                      DiagramCase{"co2_propane", 22, 11, 2.0e6, End::other_pure_end},
                      DiagramCase{"methanol_water", 47, 45, 101325.0, End::other_pure_end},
                      DiagramCase{"ethane_nbutane", 9, 13, 3.0e6, End::other_pure_end},
                      DiagramCase{"nitrogen_methane", 3, 7, 2.0e6, End::other_pure_end},
                      DiagramCase{"methane_nbutane", 7, 13, 4.3e6, End::critical_end}),
    [](const ::testing::TestParamInfo<DiagramCase>& p) { return p.param.name; });

// The critical end of a diagram without K-value correction pairs is the
// critical point of the equation of state: the diagram at just below the
// critical temperature of a feed z ends at x1 = y1 = z1 and P = P_c.
TEST(BinaryDiagramCriticalEnd, MeetsTheCriticalPointOfTheConditions) {
    struct Case {
        int id1, id2;
        double z1;
    };
    for (const Case& c : {Case{22, 11, 0.5}, Case{7, 13, 0.6}, Case{9, 13, 0.4}}) {
        const Mixture feed = Mixture::from_ids({c.id1, c.id2}, {c.z1, 1.0 - c.z1});
        const CriticalPointResult cp = critical_point(feed);
        const BinaryDiagram d = pxy(feed, cp.T - 0.01, 21);
        ASSERT_FALSE(d.branches.empty());
        const BinaryDiagramBranch& b = d.branches[0];
        ASSERT_TRUE(b.critical_end) << c.id1 << "-" << c.id2;
        EXPECT_NEAR(b.points.back().x1, c.z1, 2e-3) << c.id1 << "-" << c.id2;
        EXPECT_NEAR(b.points.back().P / cp.P, 1.0, 1e-4) << c.id1 << "-" << c.id2;
        // Just above T_c that feed has no critical end on the diagram any more:
        // the end moves to a feed with a higher critical temperature.
        const BinaryDiagram above = pxy(feed, cp.T + 1.0, 21);
        ASSERT_FALSE(above.branches.empty());
        const double x_end = above.branches[0].points.back().x1;
        EXPECT_GT(std::fabs(x_end - c.z1), 1e-3);
    }
}

// Where both pure ends are supercritical there is no branch; where one is,
// the diagram has only the branch from the other end.
TEST(BinaryDiagramEnds, SupercriticalComponentsGiveNoPureEnd) {
    EXPECT_THROW(
        {
            try {
                pxy(Mixture({{"helium", 0.5}, {"hydrogen", 0.5}}), 300.0);
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), ZEOT_ERR_NO_SATURATION_POINT);
                throw;
            }
        },
        Error);
    const BinaryDiagram d = pxy(Mixture({{"methane", 0.5}, {"n-butane", 0.5}}), 250.0);
    ASSERT_EQ(d.branches.size(), 1u);
    EXPECT_EQ(d.branches[0].points.front().x1, 0.0);
    EXPECT_TRUE(d.branches[0].critical_end);
    // Methane first or second: the same curve, x1 mirrored.
    const BinaryDiagram m = pxy(Mixture({{"n-butane", 0.5}, {"methane", 0.5}}), 250.0);
    ASSERT_EQ(m.branches.size(), 1u);
    EXPECT_EQ(m.branches[0].points.front().x1, 1.0);
    EXPECT_NEAR(m.branches[0].points.back().P, d.branches[0].points.back().P,
                1e-6 * d.branches[0].points.back().P);
    EXPECT_NEAR(m.branches[0].points.back().x1, 1.0 - d.branches[0].points.back().x1, 1e-6);
}

// The C++ entry points: SI units, the mixture's identifiers, refusals.
TEST(BinaryDiagramInterface, UnitsAndRefusals) {
    const Mixture binary({{"propane", 1.0}, {"isobutane", 3.0}});
    const BinaryDiagram d = pxy(binary, 300.0, 11);
    EXPECT_EQ(d.ids, (std::vector<int>{11, 14}));
    ASSERT_EQ(d.branches.size(), 1u);
    EXPECT_GE(d.branches[0].points.size(), 11u);
    for (const BinaryDiagramPoint& p : d.branches[0].points) {
        EXPECT_EQ(p.T, 300.0);
        EXPECT_GT(p.P, 3.0e5);  // Pa: isobutane's vapour pressure at 300 K is some 0.37 MPa
        EXPECT_LT(p.P, 1.1e6);
        EXPECT_GE(p.y1, p.x1);  // propane is the lighter component
    }
    const BinaryDiagram t = txy(binary, 5.0e5, 11);
    ASSERT_EQ(t.branches.size(), 1u);
    for (const BinaryDiagramPoint& p : t.branches[0].points) EXPECT_EQ(p.P, 5.0e5);

    auto code_of = [](auto&& call) {
        try {
            call();
        } catch (const Error& e) {
            return e.code();
        }
        return 0;
    };
    EXPECT_EQ(code_of([] { pxy(Mixture({{"propane", 1.0}}), 300.0); }), ZEOT_ERR_REFUSED_N);
    EXPECT_EQ(code_of([] {
                  txy(Mixture({{"propane", 1.0}, {"ethane", 1.0}, {"methane", 1.0}}), 1e5);
              }),
              ZEOT_ERR_REFUSED_N);
    EXPECT_EQ(code_of([] { pxy(Mixture(), 300.0); }), ZEOT_ERR_REFUSED_N);
    EXPECT_EQ(code_of([&] { pxy(binary, 6000.0); }), ZEOT_ERR_REFUSED_TEMPERATURE);
    EXPECT_EQ(code_of([&] { txy(binary, 300.0 * 0.0); }), ZEOT_ERR_REFUSED_PRESSURE);
    try {
        txy(binary, std::nan(""));
        ADD_FAILURE() << "a pressure that is not a number was accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("argument P of txy"), std::string::npos) << e.what();
    }
}

// critical_point: the core's answer in SI units, the density from the
// bank's molar masses; an empty mixture is refused.
TEST(CriticalPointInterface, SiUnitsOfTheCoreAnswer) {
    const Mixture mix({{"methane", 0.4}, {"ethane", 0.6}});
    const CriticalPointResult r = critical_point(mix);
    auto m = std::make_unique<Model>();
    const int ids[2] = {7, 9};
    const double z[2] = {0.4, 0.6};
    set_up_mixture(*m, 2, ids, z);
    const CriticalPoint cp = mixture_critical_point(*m, kR, z);
    ASSERT_TRUE(cp.found);
    EXPECT_EQ(r.T, cp.T);
    EXPECT_EQ(r.P, cp.P * 1000.0);
    EXPECT_EQ(r.molar_volume, cp.V / 1000.0);
    EXPECT_NEAR(r.density, (0.4 * 16.042 + 0.6 * 30.068) / cp.V, 1e-9 * r.density);
    // A pure component's is its own, whatever it is listed with at zero.
    const CriticalPointResult pure = critical_point(Mixture::from_ids({7}, {1.0}));
    const CriticalPointResult listed = critical_point(Mixture::from_ids({7, 9}, {1.0, 0.0}));
    EXPECT_NEAR(listed.T, pure.T, 1e-9 * pure.T);
    EXPECT_NEAR(listed.P, pure.P, 1e-7 * pure.P);
    try {
        critical_point(Mixture());
        ADD_FAILURE() << "an empty mixture was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_N);
    }
}

}  // namespace
}  // namespace zeot
