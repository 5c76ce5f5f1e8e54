// Saturation state of a pure component (pure_saturation_state): equal
// fugacities of the liquid and vapour roots, thermodynamic consistency with
// the caloric routines, the low-pressure liquid below the start value 1e-6,
// and the end of the saturation curve set by the constants above Tc.
#include "model/pure_saturation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../tools/fit_omega/saturation_deviations.hpp"
#include "databank/databank.hpp"
#include "model/eos.hpp"

namespace zeot {
namespace {

constexpr double kR = 8.314000129699707;

void set_up(Model& m, int id) {
    const int ids[1] = {id};
    load_component_constants(m, 1, ids);
    load_omega_coefficients(m, 1, ids);
}

// Slope of the cubic in Z at a root Z of a phase at (T, P).
double cubic_slope(double Z, double P, double T, const PhaseParameters& ph) {
    const double ALFA = P * ph.AM / (kR * kR * std::pow(T, 2.5));
    const double BETA = P * ph.BM / (kR * T);
    return (3.0 * Z - 2.0) * Z + ALFA - BETA - BETA * BETA;
}

struct StateCase {
    int id;
    double Tr;
};

std::string label(const StateCase& c) {
    return "id " + std::to_string(c.id) + " at Tr " + std::to_string(c.Tr);
}

// Light and heavy components, low and near-critical temperatures, printed
// rows (7, 45) and fitted ones.
const StateCase kStates[] = {{3, 0.55},  {7, 0.7},  {11, 0.35}, {22, 0.98}, {33, 0.45},
                             {39, 0.42}, {45, 0.6}, {47, 0.9},  {41, 0.995}};

TEST(PureSaturation, LiquidAndVapourRootsHaveEqualFugacities) {
    const double x[1] = {1.0};
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(label(c));
        Model m;
        set_up(m, c.id);
        const double T = c.Tr * m.Tc[0];
        PureSaturationState s;
        ASSERT_EQ(pure_saturation_state(m, kR, T, 0.0, s), 0);
        EXPECT_LT(s.Z_L, 0.5 * s.Z_V);
        EXPECT_GT(s.V_L, s.liquid.BM);
        EXPECT_NEAR(s.V_L, s.Z_L * kR * T / s.P, 1e-12 * s.V_L);
        // The liquid is the smallest root, where the cubic rises, not the
        // middle one where it falls.
        EXPECT_GT(cubic_slope(s.Z_L, s.P, T, s.liquid), 0.0);
        EXPECT_GT(cubic_slope(s.Z_V, s.P, T, s.vapour), 0.0);
        const double lnf_L =
            ln_fugacity(m, 1.0, kR, T, s.P, s.V_L, s.liquid.BM, s.liquid.q_term[0], 0);
        const double lnf_V =
            ln_fugacity(m, 1.0, kR, T, s.P, s.V_V, s.vapour.BM, s.vapour.q_term[0], 0);
        EXPECT_NEAR(lnf_L, lnf_V, 1e-10);
        // The vapour is the root solve_z finds from 1.0 at that pressure.
        PhaseParameters vapour;
        int err = 0;
        double Z = 1.0;
        EXPECT_NEAR(solve_z(m, Z, kR, s.P, T, x, vapour, err) / s.V_V, 1.0, 1e-12);
        EXPECT_EQ(err, 0);
    }
}

TEST(PureSaturation, StateDoesNotDependOnTheStartPressure) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(label(c));
        Model m;
        set_up(m, c.id);
        const double T = c.Tr * m.Tc[0];
        PureSaturationState reference;
        ASSERT_EQ(pure_saturation_state(m, kR, T, 0.0, reference), 0);
        for (double factor : {1e-3, 0.5, 1.7, 30.0}) {
            PureSaturationState s;
            ASSERT_EQ(pure_saturation_state(m, kR, T, factor * reference.P, s), 0) << factor;
            EXPECT_NEAR(s.P / reference.P, 1.0, 1e-10) << factor;
            EXPECT_NEAR(s.V_L / reference.V_L, 1.0, 1e-10) << factor;
        }
    }
}

// Below Tr = 0.95 the temperature derivatives of Omega_a, Omega_b are those
// of the piece in use, so the enthalpy of vaporisation from mixture_enthalpy
// and the slope of the saturation curve obey Clapeyron's equation,
// h_V - h_L = T (V_V - V_L) dPsat/dT (kPa L = J).
TEST(PureSaturation, VaporisationEnthalpyObeysClapeyron) {
    const StateCase cases[] = {{3, 0.8}, {7, 0.6}, {11, 0.5}, {45, 0.7}, {47, 0.45}, {36, 0.9}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(label(c));
        Model m;
        set_up(m, c.id);
        const double T = c.Tr * m.Tc[0];
        const double dT = 1e-4 * T;
        PureSaturationState lo;
        PureSaturationState hi;
        PureSaturationState s;
        ASSERT_EQ(pure_saturation_state(m, kR, T - dT, 0.0, lo), 0);
        ASSERT_EQ(pure_saturation_state(m, kR, T + dT, 0.0, hi), 0);
        ASSERT_EQ(pure_saturation_state(m, kR, T, 0.0, s), 0);
        const double slope = (hi.P - lo.P) / (2.0 * dT);
        const double clapeyron = T * (s.V_V - s.V_L) * slope;
        EXPECT_NEAR(fit::vaporisation_enthalpy(m, kR, T, s) / clapeyron, 1.0, 1e-5);
    }
}

// Heavy components at their lowest temperatures: both smaller roots of the
// cubic lie below 1e-6, Halley's method from 1e-6 ends on the middle root,
// and the liquid is taken from the covolume instead. The state agrees with
// the algebraic route, which needs no root classification.
TEST(PureSaturation, LiquidBelowTheStartValueComesFromTheCovolume) {
    const StateCase cases[] = {{41, 0.40}, {39, 0.40}, {47, 0.35}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(label(c));
        Model m;
        set_up(m, c.id);
        const double T = c.Tr * m.Tc[0];
        PureSaturationState s;
        ASSERT_EQ(pure_saturation_state(m, kR, T, 0.0, s), 0);
        EXPECT_TRUE(s.liquid_from_covolume);
        EXPECT_LT(s.Z_L, 1e-6);
        EXPECT_GT(cubic_slope(s.Z_L, s.P, T, s.liquid), 0.0);
        compute_eos_parameters(m, kR, T);
        double P = 0.0;
        double V_L = 0.0;
        ASSERT_TRUE(fit::algebraic_saturation_state(m, kR, T, P, V_L));
        EXPECT_NEAR(P / s.P, 1.0, 1e-9);
        EXPECT_NEAR(V_L / s.V_L, 1.0, 1e-9);
    }
    // At ordinary pressures the start 1e-6 already finds the liquid.
    Model m;
    set_up(m, 11);
    PureSaturationState s;
    ASSERT_EQ(pure_saturation_state(m, kR, 0.6 * m.Tc[0], 0.0, s), 0);
    EXPECT_FALSE(s.liquid_from_covolume);
}

// Above Tc the constants c13, c28 of nitrogen (0.412719, 0.082533, fixed by
// the data bank) make plain Redlich-Kwong, whose critical temperature lies
// at Tr = (0.412719/0.082533/4.93398)^(2/3) = 1.00899: the saturation curve
// reaches up to there and no further.
TEST(PureSaturation, CurveEndsAtTheCriticalPointOfTheConstants) {
    Model m;
    set_up(m, 3);
    PureSaturationState s;
    double previous = 0.0;
    for (double Tr : {1.0, 1.004, 1.008, 1.0088}) {
        ASSERT_EQ(pure_saturation_state(m, kR, Tr * m.Tc[0], previous, s), 0) << Tr;
        EXPECT_GT(s.P, previous) << Tr;
        previous = s.P;
    }
    for (double Tr : {1.0092, 1.02, 1.5}) {
        EXPECT_EQ(pure_saturation_state(m, kR, Tr * m.Tc[0], 0.0, s), 1) << Tr;
        EXPECT_EQ(pure_saturation_state(m, kR, Tr * m.Tc[0], m.Pc[0], s), 1) << Tr;
    }
}

}  // namespace
}  // namespace zeot
