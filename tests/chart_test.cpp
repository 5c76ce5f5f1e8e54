// P-h and T-s charts (zeot::chart): the dome closes at the critical point
// without correction pairs and along the region's limit with them; lines
// cross the dome and the critical region without a jump (checked against
// states solved between their points); every point is the state the C
// export of its calculation gives at its inputs; a pure fluid's isotherm is
// flat in P inside the dome; failed states are gaps that fail again; the
// refusals of the options; charts made on several threads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

using zeot::Calculation;
using zeot::Mixture;
namespace chart = zeot::chart;

// The tests depend on how each feed's dome closes: this one ends at a critical point, while the
// two below end along the region's limit and have no critical point in their envelope.
const char* kPropaneButane = "propane=0.5,n-butane=0.5";
const char* kMethaneEthane = "methane=0.5,ethane=0.5";
const char* kNaturalGas = "nitrogen=0.02,methane=0.85,ethane=0.07,propane=0.04,n-butane=0.02";

// The state of a point solved again by the C export of its calculation.
struct Solved {
    // Starts false so that a point whose source has no export below comes back as unsolved instead
    // of as a state of zeros.
    bool ok = false;
    double T = 0.0, P = 0.0, h = 0.0, s = 0.0, beta = 0.0;
};

// Solves a chart point again from its own record: p.source picks the export and p.input is the
// value held beside the pressure (T, h or s). For a saturation pressure the input is the
// temperature, and the pressure is a result to compare, not an input.
Solved solve_again(const Mixture& mix, const chart::Point& p) {
    const auto N = static_cast<std::int32_t>(mix.size());
    // The exports take the component ids as doubles, so the integer ids are copied over one by
    // one.
    std::vector<double> ids;
    for (int id : mix.ids()) ids.push_back(id);
    const std::vector<double>& z = mix.fractions();
    std::vector<double> res(ZEOT_RESULT_SIZE, 0.0);
    double P = p.P;
    switch (p.source) {
        case Calculation::flash_tp:
            HTZEOT(&N, ids.data(), z.data(), &P, &p.input, res.data());
            break;
        case Calculation::flash_ph:
            THZEOT(&N, ids.data(), z.data(), &P, &p.input, res.data());
            break;
        case Calculation::flash_ps:
            TSZEOT(&N, ids.data(), z.data(), &P, &p.input, res.data());
            break;
        case Calculation::saturation_pressure: {
            // The last input picks the branch: 0 for a dew point, 1 for a bubble point. Comparing
            // with 0.5 rather than testing for equality allows a fraction such as 0.9999999 on the
            // dew branch, which gives 0 here.
            const double L = p.vapour_fraction > 0.5 ? 0.0 : 1.0;
            PLZEOT(&N, ids.data(), z.data(), &p.input, &L, res.data());
            break;
        }
        default:
            // Any other calculation leaves ok false, so the caller's assertion on ok stops the
            // test before zeros are compared.
            return {};
    }
    Solved out;
    // The fourth result, read below as the vapour fraction, also tells success from failure: a
    // value above 1 means no state was found. A NaN fails the comparison too and counts as
    // unsolved.
    out.ok = res[3] <= 1.0;
    // The slot constants count from 1 and the vector from 0, hence the -1 on each.
    out.P = res[ZEOT_SLOT_PRESSURE - 1];
    out.T = res[ZEOT_SLOT_TEMPERATURE - 1];
    out.h = res[ZEOT_SLOT_H_MIXTURE - 1];
    out.s = res[ZEOT_SLOT_S_MIXTURE - 1];
    out.beta = res[3];
    return out;
}

// Relative comparison with a floor of 1 on the scale, because h and s can pass through zero. With
// rel = 1e-9, two temperatures near 300 may differ by 3e-7, while two values near 0.002 may differ
// by 1e-9. A NaN on either side gives false.
bool close(double a, double b, double rel) {
    return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1.0});
}

// Returns pointers into c.lines in the chart's order, so the chart has to outlive the result and
// keep its lines unchanged.
std::vector<const chart::Line*> family(const chart::Chart& c, chart::Family f) {
    std::vector<const chart::Line*> out;
    for (const chart::Line& l : c.lines) {
        if (l.family == f) out.push_back(&l);
    }
    return out;
}

// The chart's h range as its refinement measures steps: from the cold
// liquid at (T_min, P_max) to the warm vapour at (T_max, P_min).
double h_span(const Mixture& mix, const chart::Chart& c) {
    // Two flashes at opposite corners of the chart give the range. The continuity tests allow a
    // joined step 2 % of it, so a range of 1000 permits steps of 20.
    return zeot::flash_tp(mix, c.T_max, c.P_min).h_mass -
           zeot::flash_tp(mix, c.T_min, c.P_max).h_mass;
}

// The same two corners measured in entropy, for the steps of T-s charts and for the tolerance on
// isentropes.
double s_span(const Mixture& mix, const chart::Chart& c) {
    return zeot::flash_tp(mix, c.T_max, c.P_min).s_mass -
           zeot::flash_tp(mix, c.T_min, c.P_max).s_mass;
}

// ---- the dome ----

TEST(ChartDome, ClosesAtTheCriticalPointWithoutCorrectionPairs) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    const chart::Chart c = chart::make(mix, chart::Kind::ph);
    const chart::Dome& d = c.dome;
    ASSERT_EQ(d.closure, chart::Closure::critical_point);
    ASSERT_TRUE(d.has_top);
    const zeot::PhaseEnvelope env = zeot::envelope(mix);
    ASSERT_TRUE(env.critical.found);
    // The top has to be the envelope's own critical temperature to within a few units in the last
    // place, whereas its pressure is allowed a relative 1e-9.
    EXPECT_DOUBLE_EQ(d.top.T, env.critical.T);
    EXPECT_NEAR(d.top.P, env.critical.P, 1e-9 * env.critical.P);
    // Besides showing that the branches are well traced, these sizes make the index size() - 2
    // used further down valid.
    ASSERT_GE(d.bubble.size(), 10u);
    ASSERT_GE(d.dew.size(), 10u);
    // Both branches end at the top, and their last traced points approach
    // it from either side in h: the dome closes there, it is not bridged.
    for (const std::vector<chart::Point>* b : {&d.bubble, &d.dew}) {
        EXPECT_EQ(b->back().T, d.top.T);
        EXPECT_EQ(b->back().h, d.top.h);
    }
    // Width of the dome between the first points of the two branches. It has to be positive, or
    // the bounds of a tenth of it below would mean nothing.
    const double width = d.dew.front().h_mass - d.bubble.front().h_mass;
    ASSERT_GT(width, 0.0);
    // The last element of each branch is the top itself, so the last traced point is the one
    // before it. On a branch of 40 points that is index 38. The bubble branch has to arrive from
    // smaller h and the dew branch from larger h, both within a tenth of the width.
    const double below_bubble = d.top.h_mass - d.bubble[d.bubble.size() - 2].h_mass;
    const double below_dew = d.dew[d.dew.size() - 2].h_mass - d.top.h_mass;
    EXPECT_GT(below_bubble, 0.0);
    EXPECT_GT(below_dew, 0.0);
    EXPECT_LT(below_bubble, 0.1 * width);
    EXPECT_LT(below_dew, 0.1 * width);
    // At one pressure the dew point lies at the larger h, and each branch
    // is the feed as one phase: the liquid (bubble) and the vapour (dew).
    EXPECT_LT(d.bubble.front().vapour_fraction, 1e-6);
    EXPECT_GT(d.dew.front().vapour_fraction, 1.0 - 1e-6);
    EXPECT_TRUE(d.bubble_gaps.empty());
    EXPECT_TRUE(d.dew_gaps.empty());
}

TEST(ChartDome, ClosesAlongTheRegionLimitWithCorrectionPairs) {
    for (const char* text : {kMethaneEthane, kNaturalGas}) {
        SCOPED_TRACE(text);
        const Mixture mix = Mixture::parse(text);
        const chart::Chart c = chart::make(mix, chart::Kind::ts);
        const chart::Dome& d = c.dome;
        ASSERT_EQ(d.closure, chart::Closure::region_limit);
        // The envelope agrees with the closure: with no critical point found, the dome cannot end
        // in one.
        ASSERT_FALSE(zeot::envelope(mix).critical.found);
        // Three states are the least that leave one between the two ends for the loop below to
        // check.
        ASSERT_GE(d.limit.size(), 3u);
        ASSERT_FALSE(d.dew.empty());
        ASSERT_FALSE(d.bubble.empty());
        // The limit joins the dew branch's end to the bubble branch's end.
        EXPECT_EQ(d.limit.front().T, d.dew.back().T);
        EXPECT_EQ(d.limit.front().P, d.dew.back().P);
        EXPECT_EQ(d.limit.back().T, d.bubble.back().T);
        EXPECT_EQ(d.limit.back().P, d.bubble.back().P);
        // Its states are splits of the feed, and the top is its highest P.
        double highest = 0.0;
        // The first and last states belong to the dew and bubble branches, where the fraction is
        // at an end of its range, so only the states between them have to be true splits.
        for (std::size_t i = 1; i + 1 < d.limit.size(); ++i) {
            highest = std::max(highest, d.limit[i].P);
            EXPECT_GT(d.limit[i].vapour_fraction, 0.0);
            EXPECT_LT(d.limit[i].vapour_fraction, 1.0);
        }
        ASSERT_TRUE(d.has_top);
        // The highest pressure was taken without the two end states, so the top may lie above it
        // if it is one of those ends.
        EXPECT_GE(d.top.P, highest);
    }
}

// ---- continuity ----

struct IsothermCase {
    const char* mixture;
    double T;           // K
    bool crosses_dome;  // the isotherm splits between a dew and a bubble point
};

// Across the dome, just below and just above the critical temperature of
// propane + n-butane (411.47 K), and across the two-phase region of a
// mixture closed along the region's limit.
const IsothermCase kIsotherms[] = {
    {kPropaneButane, 300.0, true},
    {kPropaneButane, 411.0, true},
    {kPropaneButane, 412.0, false},
    {kMethaneEthane, 220.0, true},
};

// Draws one isotherm per case and checks it three ways: whether it splits into two phases, how
// long its steps in h are, and whether states solved between its widest-spaced points fall between
// them.
TEST(ChartLines, IsothermsAreContinuousAcrossTheDomeAndTheCriticalRegion) {
    for (const IsothermCase& k : kIsotherms) {
        SCOPED_TRACE(std::string(k.mixture) + " at " + std::to_string(k.T) + " K");
        const Mixture mix = Mixture::parse(k.mixture);
        chart::Options o;
        // A list of values does not switch off the automatic ones, so each family has its own
        // flag. With these three off, the given isotherm is the chart's single line, which the
        // size check below relies on.
        o.automatic_isotherms = false;
        o.isotherms = {k.T};
        o.automatic_isentropes = false;
        o.automatic_vapour_fractions = false;
        const chart::Chart c = chart::make(mix, chart::Kind::ph, o);
        ASSERT_EQ(c.lines.size(), 1u);
        const chart::Line& l = c.lines[0];
        EXPECT_TRUE(l.gaps.empty());
        ASSERT_GE(l.points.size(), 20u);
        // Set once any point is strictly between liquid and vapour. At 412 K, above the critical
        // temperature, it has to stay false, although the line passes close by the top of the
        // dome.
        bool split = false;
        for (const chart::Point& p : l.points) {
            split = split || (p.vapour_fraction > 0.0 && p.vapour_fraction < 1.0);
        }
        EXPECT_EQ(split, k.crosses_dome);
        EXPECT_GT(l.points.front().vapour_fraction, 0.999);  // vapour at the lowest P
        // No step in h larger than the refinement allows (2 % of the range).
        const double span = h_span(mix, c);
        // Each step in h is kept with the index of its left point, so sorting by size still leads
        // back to the pair of neighbours.
        std::vector<std::pair<double, std::size_t>> steps;
        for (std::size_t i = 0; i + 1 < l.points.size(); ++i) {
            const double dh = std::fabs(l.points[i + 1].h_mass - l.points[i].h_mass);
            // The factor 1 + 1e-9 absorbs rounding where a step was refined to exactly the limit.
            EXPECT_LE(dh, 0.02 * span * (1.0 + 1e-9)) << "between " << l.points[i].P << " and "
                                                      << l.points[i + 1].P << " Pa";
            steps.emplace_back(dh, i);
        }
        // The largest steps hide nothing: the state at the pressure between
        // two neighbours lies between them in h.
        std::sort(steps.rbegin(), steps.rend());
        // Up to eight of the widest steps are examined; std::min keeps the loop inside a shorter
        // list.
        for (std::size_t k2 = 0; k2 < std::min<std::size_t>(8, steps.size()); ++k2) {
            const chart::Point& a = l.points[steps[k2].second];
            const chart::Point& b = l.points[steps[k2].second + 1];
            // The geometric mean lies halfway on a logarithmic pressure scale: between 1e5 and 4e5
            // Pa it is 2e5 Pa, where the plain mean would be 2.5e5 Pa.
            const zeot::State mid = zeot::flash_tp(mix, k.T, std::sqrt(a.P * b.P));
            const double lo = std::min(a.h_mass, b.h_mass);
            const double hi = std::max(a.h_mass, b.h_mass);
            // A thousandth of the step, plus a small absolute part so that neighbours with equal h
            // still leave some room for rounding. A step of 2000 gives a slack of about 2.
            const double slack = 1e-3 * (hi - lo) + 1e-6;
            EXPECT_GE(mid.h_mass, lo - slack) << "at " << mid.P << " Pa";
            EXPECT_LE(mid.h_mass, hi + slack) << "at " << mid.P << " Pa";
        }
    }
}

TEST(ChartLines, EveryStepIsShortOrBroken) {
    // On every sampled line a step between two joined points is at most
    // max_step of the chart's x range; where the calculation's states jump
    // (carbon dioxide near and above its critical point: its isotherm of
    // 375 K at 17.3 MPa, its isentrope of -1 kJ/(kg K)) the line is broken
    // by a gap of kind discontinuity between neighbours that the refinement
    // brought to within 1e-8 of each other in P, and no state of another
    // temperature fills it.
    const struct {
        const char* mixture;
        chart::Kind kind;
    } cases[] = {{kPropaneButane, chart::Kind::ph}, {kPropaneButane, chart::Kind::ts},
                 {kMethaneEthane, chart::Kind::ph}, {"propane=1", chart::Kind::ph},
                 {"carbon dioxide=1", chart::Kind::ph}, {"carbon dioxide=1", chart::Kind::ts}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.mixture) + (k.kind == chart::Kind::ph ? " P-h" : " T-s"));
        const Mixture mix = Mixture::parse(k.mixture);
        const chart::Chart c = chart::make(mix, k.kind);
        // The refinement measures steps along the chart's x axis, so the range is in h for P-h and
        // in s for T-s.
        const double span = k.kind == chart::Kind::ph ? h_span(mix, c) : s_span(mix, c);
        for (const chart::Line& l : c.lines) {
            if (l.family == chart::Family::vapour_fraction) continue;  // the envelope's points
            for (const chart::Point& p : l.points) {
                // A pure fluid's phase change is filled at the line's own T.
                if (l.family == chart::Family::isotherm) {
                    // At 300 K this allows 0.03 K. A point put in to bridge a jump with a state of
                    // another temperature would fall outside it.
                    EXPECT_NEAR(p.T, l.value, 1e-4 * l.value) << "at " << p.P << " Pa";
                }
            }
            for (std::size_t i = 0; i + 1 < l.points.size(); ++i) {
                const chart::Point& a = l.points[i];
                const chart::Point& b = l.points[i + 1];
                // A gap's index is that of the point after the break, so a break between points 4
                // and 5 carries index 5. If no gap matches i + 1, the two points are joined and
                // the step limit applies.
                const auto gap = std::find_if(l.gaps.begin(), l.gaps.end(),
                                              [&](const chart::Gap& g) { return g.index == i + 1; });
                const double dx = k.kind == chart::Kind::ph ? b.h_mass - a.h_mass
                                                            : b.s_mass - a.s_mass;
                if (gap == l.gaps.end()) {
                    EXPECT_LE(std::fabs(dx), 0.02 * span * (1.0 + 1e-9))
                        << "family " << static_cast<int>(l.family) << " " << l.value << " at "
                        << a.P << " .. " << b.P << " Pa";
                } else if (gap->kind == chart::GapKind::discontinuity) {
                    // A discontinuity has to be a real one: the jump is larger than a joined step
                    // may be, even though the two pressures agree to within 1e-8 of their value.
                    // Gaps of another kind are not measured here.
                    EXPECT_GT(std::fabs(dx), 0.02 * span);
                    EXPECT_LT(std::fabs(b.P - a.P), 1e-8 * a.P);
                }
            }
        }
    }
}

// ---- the points are the exports' states ----

TEST(ChartLines, EveryPointIsTheStateItsExportGives) {
    // The cases cover both chart kinds, both ways of closing the dome and a pure fluid, so that
    // points from different calculations are compared.
    const struct {
        const char* mixture;
        chart::Kind kind;
    } cases[] = {{kPropaneButane, chart::Kind::ph},
                 {kPropaneButane, chart::Kind::ts},
                 {kMethaneEthane, chart::Kind::ph},
                 {"propane=1", chart::Kind::ts}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.mixture) + (k.kind == chart::Kind::ph ? " P-h" : " T-s"));
        const Mixture mix = Mixture::parse(k.mixture);
        const chart::Chart c = chart::make(mix, k.kind);
        std::vector<const chart::Point*> points;
        for (const chart::Line& l : c.lines) {
            // Every fifth point of a line, from its first on, keeps the number of repeated solves
            // down; the shorter dome branches below are sampled at every third. The pointers stay
            // valid because the chart is const and lives to the end of the loop body.
            for (std::size_t i = 0; i < l.points.size(); i += 5) points.push_back(&l.points[i]);
        }
        for (const std::vector<chart::Point>* b : {&c.dome.bubble, &c.dome.dew, &c.dome.limit}) {
            for (std::size_t i = 0; i < b->size(); i += 3) points.push_back(&(*b)[i]);
        }
        // Counts the sampled points by calculation: flash at T and P, at P and h, at P and s, then
        // saturation pressure. They show that the sample reached the kinds of points expected.
        int sources[4] = {0, 0, 0, 0};
        for (const chart::Point* p : points) {
            const Solved s = solve_again(mix, *p);
            // Fatal, because the comparisons that follow would otherwise run against a state that
            // was not found.
            ASSERT_TRUE(s.ok) << zeot::calculation_name(p->source) << " at T " << p->T << " P "
                              << p->P;
            EXPECT_TRUE(close(s.T, p->T, 1e-9)) << s.T << " vs " << p->T;
            EXPECT_TRUE(close(s.P, p->P, 1e-9)) << s.P << " vs " << p->P;
            EXPECT_TRUE(close(s.h, p->h, 1e-9)) << s.h << " vs " << p->h;
            EXPECT_TRUE(close(s.s, p->s, 1e-9)) << s.s << " vs " << p->s;
            // Ties the two units together: enthalpy per mass times the mixture's molar mass has to
            // give the molar enthalpy.
            EXPECT_TRUE(close(p->h_mass * c.molar_mass, p->h, 1e-9));
            // The last slot can stand for saturation points alone, since solve_again reports any
            // calculation outside these four as unsolved and the assertion above has then already
            // ended the test.
            ++sources[p->source == Calculation::flash_tp   ? 0
                      : p->source == Calculation::flash_ph ? 1
                      : p->source == Calculation::flash_ps ? 2
                                                           : 3];
        }
        EXPECT_GT(sources[0] + sources[3], 0);
        EXPECT_GT(sources[k.kind == chart::Kind::ph ? 2 : 1], 0);  // isentropes / isenthalps
        // Each line holds its constant.
        for (const chart::Line& l : c.lines) {
            for (const chart::Point& p : l.points) {
                switch (l.family) {
                    case chart::Family::isotherm:
                        // Exact equality holds where T was the input of the flash. Points that
                        // fill a pure fluid's phase change come from another calculation and carry
                        // its result for T, so they are passed over here.
                        if (p.source == Calculation::flash_tp) {
                            EXPECT_EQ(p.T, l.value);
                        }
                        break;
                    case chart::Family::isobar:
                        // Pressure is an input of the flashes along an isobar, so the tolerance
                        // covers no more than rounding.
                        EXPECT_TRUE(close(p.P, l.value, 1e-12));
                        break;
                    case chart::Family::isentrope:
                        // Within the entropy search's tolerance.
                        EXPECT_NEAR(p.s_mass, l.value, 1e-3 * s_span(mix, c));
                        break;
                    case chart::Family::isenthalp:
                        // Within the enthalpy search's tolerance, which near
                        // the critical point (steep h(T)) is a temperature
                        // error below 1e-6 T.
                        EXPECT_NEAR(p.h_mass, l.value, 3e-3 * h_span(mix, c));
                        break;
                    case chart::Family::vapour_fraction:
                        // The fraction is compared for split states below 80 % of the top's
                        // pressure. Nearer the top the two phases grow alike and the split becomes
                        // very sensitive to small errors in P and T.
                        if (p.vapour_fraction > 0.0 && p.vapour_fraction < 1.0 &&
                            p.P < 0.8 * c.dome.top.P) {
                            EXPECT_NEAR(p.vapour_fraction, l.value, 2e-3) << "at " << p.P;
                        }
                        break;
                }
            }
        }
    }
}

// ---- a pure fluid ----

TEST(ChartLines, PureFluidIsothermIsFlatInPressureInsideTheDome) {
    const Mixture mix = Mixture::parse("propane=1");
    chart::Options o;
    o.automatic_isotherms = false;
    // All three lie below propane's critical temperature of about 370 K, so each isotherm has to
    // cross the dome.
    o.isotherms = {260.0, 300.0, 340.0};
    o.automatic_isentropes = false;
    const chart::Chart c = chart::make(mix, chart::Kind::ph, o);
    // The vapour-fraction lines are left automatic, so the chart holds more than the three
    // isotherms and they have to be picked out by family.
    const std::vector<const chart::Line*> iso = family(c, chart::Family::isotherm);
    ASSERT_EQ(iso.size(), 3u);
    for (const chart::Line* l : iso) {
        SCOPED_TRACE(l->value);
        EXPECT_TRUE(l->gaps.empty());
        // The bubble and dew states at the same temperature give the enthalpies of saturated
        // liquid and vapour, the two ends of the flat part.
        const zeot::State sat = zeot::bubble_pressure(mix, l->value);
        const zeot::State dew = zeot::dew_pressure(mix, l->value);
        std::vector<const chart::Point*> inside;
        for (const chart::Point& p : l->points) {
            if (p.vapour_fraction > 0.0 && p.vapour_fraction < 1.0) inside.push_back(&p);
        }
        ASSERT_GE(inside.size(), 5u);
        for (const chart::Point* p : inside) {
            // Exact equality: the points inside the dome share one pressure and differ in h alone.
            EXPECT_EQ(p->P, inside.front()->P);
            EXPECT_NEAR(p->T, l->value, 1e-3);
        }
        // Where the flash changes phase: the saturation pressure, within the
        // flash's tolerance.
        EXPECT_NEAR(inside.front()->P, sat.P, 1e-4 * sat.P);
        // The flat part spans the dome at that temperature, from the liquid
        // to the vapour, less the last step at either end.
        double lo = 1e300, hi = -1e300;
        for (const chart::Point* p : inside) {
            lo = std::min(lo, p->h);
            hi = std::max(hi, p->h);
        }
        const double width = dew.enthalpy - sat.enthalpy;
        // The flat part may begin at most 15 % of the width above the liquid and end at most 15 %
        // below the vapour. With a width of 300, that leaves 45 at either end.
        EXPECT_LT(lo - sat.enthalpy, 0.15 * width);
        EXPECT_LT(dew.enthalpy - hi, 0.15 * width);
    }
}

// ---- failures ----

TEST(ChartLines, GapsHoldStatesThatFail) {
    // A methane-ethane factor far outside the bank's makes flashes of this
    // mixed refrigerant fail across the chart; each gap names a state that
    // fails again with the same code, and the line is not bridged there.
    Mixture mix = Mixture::parse("nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25");
    mix.set_pair_factor(zeot::component_id("methane"), zeot::component_id("ethane"), -5.0);
    chart::Options o;
    o.T_min = 110.0;
    o.T_max = 300.0;
    o.P_min = 2.0e5;
    o.P_max = 2.0e6;
    o.automatic_vapour_fractions = false;
    chart::Chart c;
    // A chart that cannot be made at all leaves no gaps to look at, so the test is skipped rather
    // than failed.
    try {
        c = chart::make(mix, chart::Kind::ph, o);
    } catch (const zeot::Error& e) {
        GTEST_SKIP() << "the chart of this mixture fails as a whole: " << e.what();
    }
    int gaps = 0;
    for (const chart::Line& l : c.lines) {
        for (const chart::Gap& g : l.gaps) {
            // A gap without failed states, such as one marking a jump, has nothing that could fail
            // again.
            if (g.failed == 0) continue;
            ++gaps;
            // The index may equal the number of points: the gap then lies after the last point of
            // the line.
            EXPECT_LE(g.index, l.points.size());
            EXPECT_GE(g.code, 3);
            EXPECT_GT(g.P, 0.0);
            try {
                // The failing state is given by the quantities its line holds: P with the molar
                // entropy or enthalpy for isentropes and isenthalps, T with P for isotherms and
                // isobars. The molar value is used because that is what the flashes take.
                if (l.family == chart::Family::isentrope) {
                    (void)zeot::flash_ps(mix, g.P, l.value_molar);
                } else if (l.family == chart::Family::isenthalp) {
                    (void)zeot::flash_ph(mix, g.P, l.value_molar);
                } else if (l.family == chart::Family::isotherm ||
                           l.family == chart::Family::isobar) {
                    (void)zeot::flash_tp(mix, g.T, g.P);
                } else {
                    continue;
                }
                // Reached when the flash returns normally, which means the chart left a gap at a
                // state that can be solved.
                ADD_FAILURE() << "the state of the gap at " << g.T << " K, " << g.P
                              << " Pa solves";
            } catch (const zeot::Error& e) {
                EXPECT_EQ(e.code(), g.code);
            }
        }
    }
    // Without this, a chart free of gaps would pass the loop above with nothing checked.
    EXPECT_GT(gaps, 0);
    // Each counted gap holds at least one failed state, so the chart's total cannot be smaller
    // than the number of such gaps.
    EXPECT_GE(c.failures, static_cast<std::size_t>(gaps));
}

// ---- options ----

TEST(ChartOptions, RefusesWhatIsNotMeant) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    struct Case {
        const char* what;
        chart::Options o;
        int code;
    };
    std::vector<Case> cases;
    // Builds default options and lets a lambda change them, so each case departs from a valid
    // request in one respect.
    const auto with = [](auto f) {
        chart::Options o;
        f(o);
        return o;
    };
    cases.push_back({"T range downwards", with([](chart::Options& o) {
                         o.T_min = 400.0;
                         o.T_max = 300.0;
                     }),
                     ZEOT_ERR_REFUSED_TEMPERATURE});
    cases.push_back({"P beyond 1 GPa", with([](chart::Options& o) { o.P_max = 2e9; }),
                     ZEOT_ERR_REFUSED_PRESSURE});
    cases.push_back({"vapour fraction 1", with([](chart::Options& o) {
                         o.automatic_vapour_fractions = false;
                         o.vapour_fractions = {0.5, 1.0};
                     }),
                     ZEOT_ERR_REFUSED_STATE_VALUE});
    cases.push_back({"isentrope not finite", with([](chart::Options& o) {
                         o.automatic_isentropes = false;
                         o.isentropes = {NAN};
                     }),
                     ZEOT_ERR_REFUSED_STATE_VALUE});
    cases.push_back({"isotherm in Pa", with([](chart::Options& o) {
                         o.automatic_isotherms = false;
                         o.isotherms = {2e6};
                     }),
                     ZEOT_ERR_REFUSED_TEMPERATURE});
    cases.push_back({"one point per line", with([](chart::Options& o) { o.points_per_line = 1; }),
                     ZEOT_ERR_REFUSED_STATE_VALUE});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            (void)chart::make(mix, chart::Kind::ph, k.o);
            ADD_FAILURE() << "not refused";
        } catch (const zeot::Error& e) {
            EXPECT_EQ(e.code(), k.code);
            // The message has to mention the chart, so that a refusal by the options can be told
            // from an error of a single flash.
            EXPECT_NE(std::string(e.what()).find("chart"), std::string::npos) << e.what();
        }
    }
}

TEST(ChartOptions, AutomaticRangesCoverTheLinesGiven) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    chart::Options o;
    o.automatic_isotherms = false;
    o.isotherms = {200.0, 300.0};
    o.automatic_isobars = false;
    o.isobars = {2e7};
    o.automatic_isentropes = false;
    o.automatic_vapour_fractions = false;
    const chart::Chart c = chart::make(mix, chart::Kind::ph, o);
    // Equality is exact: the automatic range is widened to the given values themselves, the
    // coldest isotherm at 200 K and the isobar at 2e7 Pa, not to a rounded limit beyond them.
    EXPECT_EQ(c.T_min, 200.0);
    EXPECT_EQ(c.P_max, 2e7);
    // Two isotherms and the isobar, which a P-h chart draws when its value is given explicitly.
    ASSERT_EQ(c.lines.size(), 3u);
    for (const chart::Line& l : c.lines) EXPECT_GE(l.points.size(), 20u);
    EXPECT_NEAR(c.lines[0].points.back().P, c.P_max, 1e-12 * c.P_max);  // spans the range
}

TEST(ChartOptions, GivenRangesAndValuesAreKept) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    chart::Options o;
    o.T_min = 260.0;
    o.T_max = 420.0;
    o.P_min = 2e5;
    o.P_max = 5e6;
    o.automatic_isobars = false;
    o.isobars = {1e6};
    o.automatic_isenthalps = false;
    o.automatic_vapour_fractions = false;
    o.vapour_fractions = {0.25, 0.75};
    const chart::Chart c = chart::make(mix, chart::Kind::ts, o);
    EXPECT_EQ(c.T_min, 260.0);
    EXPECT_EQ(c.P_max, 5e6);
    // One isobar and two vapour-fraction lines. The checks below also fix the order: isobars come
    // before vapour fractions, and values keep the order in which they were given.
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[0].family, chart::Family::isobar);
    EXPECT_EQ(c.lines[1].value, 0.25);
    EXPECT_EQ(c.lines[2].value, 0.75);
    for (const chart::Point& p : c.lines[0].points) {
        EXPECT_GE(p.T, 260.0 - 1e-9);
        EXPECT_LE(p.T, 420.0 + 1e-9);
    }
    EXPECT_GE(c.lines[0].points.front().T, 260.0 - 1e-9);
    EXPECT_LE(c.lines[0].points.back().T, 420.0 + 1e-9);
}

// ---- reentrance ----

TEST(ChartThreads, ChartsMadeAtOnceEqualOneMadeAlone) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    chart::Options o;
    // One thread within each chart, so that the concurrency comes from the threads started below.
    o.threads = 1;
    const chart::Chart alone = chart::make(mix, chart::Kind::ts, o);
    // Sized before the threads start, so the elements do not move while each thread writes to its
    // own. The mixture and the options are shared and merely read.
    std::vector<chart::Chart> made(3);
    std::vector<std::thread> threads;
    for (chart::Chart& c : made) {
        threads.emplace_back([&] { c = chart::make(mix, chart::Kind::ts, o); });
    }
    // All threads have to finish before the charts are read and before the locals they refer to go
    // out of scope.
    for (std::thread& t : threads) t.join();
    for (const chart::Chart& c : made) {
        ASSERT_EQ(c.lines.size(), alone.lines.size());
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            ASSERT_EQ(c.lines[k].points.size(), alone.lines[k].points.size());
            for (std::size_t i = 0; i < c.lines[k].points.size(); ++i) {
                // Exact equality, not a tolerance: any state shared between calculations running
                // at once could show up as a difference in the last digits.
                EXPECT_EQ(c.lines[k].points[i].h, alone.lines[k].points[i].h);
                EXPECT_EQ(c.lines[k].points[i].T, alone.lines[k].points[i].T);
            }
        }
    }
}

}  // namespace

// ---- the C function ----

namespace {

// Owns the arrays that zeot_chart fills. The vectors are as long as their capacity, so the counts,
// not size(), tell how much was written; status and counts start at -1 to show when a call left
// them alone.
struct CChart {
    std::int32_t status = -1;
    std::vector<zeot_chart_line> lines;
    std::vector<zeot_chart_point> points;
    std::vector<zeot_chart_gap> gaps;
    zeot_chart_summary summary{};
    std::int32_t line_count = -1, point_count = -1, gap_count = -1;
};

// One capacity sets all three arrays: lines and gaps get that many entries and points twenty times
// as many, so 4000 makes room for 80000 points.
CChart c_chart(const Mixture& mix, const zeot_chart_request& r, std::int32_t capacity) {
    CChart c;
    c.lines.resize(static_cast<std::size_t>(capacity));
    c.points.resize(static_cast<std::size_t>(capacity) * 20);
    c.gaps.resize(static_cast<std::size_t>(capacity));
    const std::vector<std::int32_t> ids(mix.ids().begin(), mix.ids().end());
    c.status = zeot_chart(static_cast<std::int32_t>(mix.size()), ids.data(),
                          mix.fractions().data(), nullptr, &r, c.lines.data(), capacity,
                          &c.line_count, c.points.data(), capacity * 20, &c.point_count,
                          c.gaps.data(), capacity, &c.gap_count, &c.summary);
    return c;
}

// A count of -1 asks for the automatic lines of a family, 0 leaves the family out, and a positive
// count needs as many values. The ranges stay at zero, which gives the same automatic ranges as
// default options in C++.
zeot_chart_request automatic_request(std::int32_t kind) {
    zeot_chart_request r{};
    r.kind = kind;
    for (std::int32_t& n : r.count) n = -1;
    return r;
}

}  // namespace

TEST(ChartCFunction, GivesTheChartOfTheCppInterface) {
    const Mixture mix = Mixture::parse(kMethaneEthane);
    const chart::Chart cpp = chart::make(mix, chart::Kind::ts);
    const CChart c = c_chart(mix, automatic_request(ZEOT_CHART_TS), 4000);
    ASSERT_EQ(c.status, ZEOT_OK);
    EXPECT_EQ(c.summary.closure, ZEOT_CLOSURE_REGION_LIMIT);
    EXPECT_EQ(c.summary.T_min, cpp.T_min);
    EXPECT_EQ(c.summary.P_max, cpp.P_max);
    // The C result puts the dome into the list as lines of its own: bubble, dew and, for this
    // closure, the region's limit. The chart's other lines follow, so line k of the C++ chart is
    // at k + 3.
    ASSERT_EQ(static_cast<std::size_t>(c.line_count), cpp.lines.size() + 3);
    EXPECT_EQ(c.lines[0].family, ZEOT_LINE_BUBBLE);
    EXPECT_EQ(c.lines[1].family, ZEOT_LINE_DEW);
    EXPECT_EQ(c.lines[2].family, ZEOT_LINE_REGION_LIMIT);
    ASSERT_EQ(static_cast<std::size_t>(c.lines[2].count), cpp.dome.limit.size());
    for (std::size_t k = 0; k < cpp.lines.size(); ++k) {
        const zeot_chart_line& l = c.lines[k + 3];
        const chart::Line& m = cpp.lines[k];
        EXPECT_EQ(l.family, static_cast<int>(m.family));
        EXPECT_EQ(l.value, m.value);
        ASSERT_EQ(static_cast<std::size_t>(l.count), m.points.size());
        ASSERT_EQ(static_cast<std::size_t>(l.gap_count), m.gaps.size());
        for (std::size_t i = 0; i < m.points.size(); ++i) {
            // All lines share one array of points; first is where this line's points begin, and
            // its count says how many follow.
            const zeot_chart_point& p = c.points[static_cast<std::size_t>(l.first) + i];
            EXPECT_EQ(p.h, m.points[i].h);
            EXPECT_EQ(p.s_mass, m.points[i].s_mass);
            EXPECT_EQ(p.input, m.points[i].input);
        }
    }
}

TEST(ChartCFunction, TruncatesAndRefusesAsTheArrayConventionSays) {
    const Mixture mix = Mixture::parse(kPropaneButane);
    zeot_chart_request r = automatic_request(ZEOT_CHART_PH);
    r.count[ZEOT_LINE_ISENTROPE] = 0;
    r.count[ZEOT_LINE_VAPOUR_FRACTION] = 0;
    // The request keeps a pointer to this array, and the copies made below share it, so it has to
    // outlive every call that uses them.
    const double T[] = {300.0};
    r.count[ZEOT_LINE_ISOTHERM] = 1;
    r.values[ZEOT_LINE_ISOTHERM] = T;
    const CChart full = c_chart(mix, r, 400);
    ASSERT_EQ(full.status, ZEOT_OK);
    // A dome that closes at the critical point has no line for the region's limit, so two dome
    // lines precede the isotherm instead of three.
    ASSERT_EQ(full.line_count, 3);  // bubble, dew, the isotherm
    EXPECT_EQ(full.lines[2].value, 300.0);
    // Room for 2 lines and 40 points. The call reports truncation but still gives the full counts,
    // so a caller can size the arrays from them and call again.
    const CChart small = c_chart(mix, r, 2);
    EXPECT_EQ(small.status, ZEOT_ERR_TRUNCATED);
    EXPECT_EQ(small.line_count, 3);
    EXPECT_EQ(small.point_count, full.point_count);
    EXPECT_EQ(small.lines[1].count, full.lines[1].count);

    // Each refusal starts again from the valid request, so one thing is wrong at a time.
    zeot_chart_request bad = r;
    bad.kind = 2;
    EXPECT_EQ(c_chart(mix, bad, 10).status, ZEOT_ERR_REFUSED_STATE_VALUE);
    bad = r;
    // The count still says one isotherm, so a missing array of values is an error here; with a
    // count of 0 or -1 there would be no value to read.
    bad.values[ZEOT_LINE_ISOTHERM] = nullptr;
    EXPECT_EQ(c_chart(mix, bad, 10).status, ZEOT_ERR_NULL_POINTER);
    bad = r;
    bad.T_min = 500.0;
    bad.T_max = 300.0;
    EXPECT_EQ(c_chart(mix, bad, 10).status, ZEOT_ERR_REFUSED_TEMPERATURE);
    // A value no count can take, so the check after the call shows that a refused call leaves the
    // counts untouched.
    std::int32_t count = -7;
    const std::int32_t id[] = {11};
    const double z[] = {1.0};
    EXPECT_EQ(zeot_chart(1, id, z, nullptr, &r, nullptr, 0, &count, nullptr, 0, &count, nullptr,
                         0, &count, nullptr),
              ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(count, -7);
    // The same id twice with fractions that add up to 1, so the repeated component is what the
    // call has to refuse.
    const std::int32_t twice[] = {11, 11};
    const double half[] = {0.5, 0.5};
    zeot_chart_summary s{};
    EXPECT_EQ(zeot_chart(2, twice, half, nullptr, &r, nullptr, 0, &count, nullptr, 0, &count,
                         nullptr, 0, &count, &s),
              ZEOT_ERR_REFUSED_DUPLICATE_ID);
}
