// The C++ interface's handling of its inputs: amounts normalised to mole
// fractions, mass fractions, arguments outside their ranges refused with a
// message naming them, suggestions for unknown names, and the per-mass
// values of a state.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

using zeot::Error;
using zeot::Mixture;
using zeot::State;

// A NaN compares false with both ends of a range, so a test of the form x < lo || x > hi lets it
// pass. The refusal cases feed it in as an amount and as a temperature.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The comparison is exact. A difference in the last digit fails, 0.0 equals -0.0, and a NaN fails
// even when both states hold it, because NaN is not equal to itself. The expectations are
// non-fatal, so one run lists every field that differs.
void expect_same_state(const State& a, const State& b) {
    EXPECT_EQ(a.T, b.T);
    EXPECT_EQ(a.P, b.P);
    EXPECT_EQ(a.vapour_fraction, b.vapour_fraction);
    EXPECT_EQ(a.enthalpy, b.enthalpy);
    EXPECT_EQ(a.entropy, b.entropy);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.liquid.composition, b.liquid.composition);
    EXPECT_EQ(a.vapour.composition, b.vapour.composition);
}

// ---- normalisation ----

TEST(CppApiInputs, AmountsOnAnyScaleGiveTheSameState) {
    const State ref = zeot::flash_tp(Mixture::parse("methane=0.5,ethane=0.5"), 200.0, 2.0e6);
    // The reference has to be a two-phase state, with a vapour fraction strictly between 0 and 1,
    // so that the phase split and both compositions take part in the comparison. A fatal assertion
    // stops the test if the state ever becomes single-phase.
    ASSERT_GT(ref.vapour_fraction, 0.0);
    ASSERT_LT(ref.vapour_fraction, 1.0);
    for (const char* text : {"methane=50,ethane=50", "methane=1,ethane=1",
                             "methane=3e-3,ethane=3e-3", "methane=1e6,ethane=1e6"}) {
        SCOPED_TRACE(text);
        const Mixture m = Mixture::parse(text);
        // Exact equality is possible here because equal amounts a sum to exactly 2a in binary
        // floating point, and a / 2a is 0.5 without rounding. That holds even for 3e-3, which has
        // no exact binary form. Unequal amounts need the tolerance of the next test.
        EXPECT_EQ(m.fractions(), (std::vector<double>{0.5, 0.5}));
        expect_same_state(zeot::flash_tp(m, 200.0, 2.0e6), ref);
    }
}

// The expected fractions are amount over sum: 0.5 and 0.7 sum to 1.2 and give about 0.4167 and
// 0.5833, and 1, 1, 2 give 0.25, 0.25, 0.5. In the last case the component with amount 0 must stay
// in the mixture with fraction 0; dropping it would fail the size check.
TEST(CppApiInputs, AmountsThatDoNotSumToOneAreNormalised) {
    struct Case {
        std::vector<int> ids;
        std::vector<double> amounts;
        std::vector<double> fractions;
    };
    const Case cases[] = {
        {{7, 9}, {0.5, 0.7}, {0.5 / 1.2, 0.7 / 1.2}},
        {{7, 9}, {30.0, 70.0}, {0.3, 0.7}},
        {{7, 9, 22}, {1.0, 1.0, 2.0}, {0.25, 0.25, 0.5}},
        {{7}, {42.0}, {1.0}},
        {{7, 9}, {0.0, 5.0}, {0.0, 1.0}},
    };
    for (const Case& c : cases) {
        const Mixture m = Mixture::from_ids(c.ids, c.amounts);
        // Fatal, because the loop indexes both vectors up to the expected length and would read
        // past the end of a shorter result.
        ASSERT_EQ(m.fractions().size(), c.fractions.size());
        double sum = 0.0;
        for (std::size_t i = 0; i < c.fractions.size(); ++i) {
            // EXPECT_DOUBLE_EQ allows 4 units in the last place, so the order of the divisions
            // behind a fraction does not matter.
            EXPECT_DOUBLE_EQ(m.fractions()[i], c.fractions[i]) << "component " << i;
            sum += m.fractions()[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-15);
    }
    // The reported vapour composition of the 0.5/0.7 mixture is a set of
    // mole fractions (before, the amounts were used as given and the vapour
    // methane fraction came out above 1).
    const State s = zeot::flash_tp(Mixture::parse("methane=0.5,ethane=0.7"), 200.0, 2.0e6);
    double y = 0.0;
    for (double yi : s.vapour.composition) {
        EXPECT_GE(yi, 0.0);
        EXPECT_LE(yi, 1.0);
        y += yi;
    }
    // The tolerance is wider than the 1e-15 of the feed because the vapour composition comes out
    // of the flash, not out of one division by a sum.
    EXPECT_NEAR(y, 1.0, 1e-6);
}

// Each case must throw an Error that has both the given code and the given piece of text. A case
// that returns is recorded as a non-fatal failure, so the remaining cases still run.
TEST(CppApiInputs, BadCompositionsAreRefusedNamingTheProblem) {
    struct Case {
        const char* label;
        std::function<Mixture()> make;
        int code;
        const char* names;  // a piece the message holds
    };
    // The code depends on what is wrong. One negative or non-finite amount gives the composition
    // code, even for 1.5 and -0.5, which sum to exactly 1. Amounts that are acceptable one by one
    // but have an unusable sum give the sum code: 1e308 + 1e308 exceeds the largest double, about
    // 1.8e308, and becomes inf.
    const Case cases[] = {
        {"negative", [] { return Mixture({{"methane", 1.5}, {"ethane", -0.5}}); },
         ZEOT_ERR_REFUSED_COMPOSITION, "component 'ethane' is -0.5"},
        {"NaN", [] { return Mixture({{"methane", kNaN}}); }, ZEOT_ERR_REFUSED_COMPOSITION,
         "component 'methane' is nan"},
        {"infinite", [] { return Mixture::from_ids({7, 9}, {kInf, 1.0}); },
         ZEOT_ERR_REFUSED_COMPOSITION, "component 'methane' is inf"},
        {"zero sum", [] { return Mixture::parse("methane=0,ethane=0"); },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM, "sum to 0"},
        {"sum overflows", [] { return Mixture::from_ids({7, 9}, {1e308, 1e308}); },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM, "sum to inf"},
        {"mass negative", [] { return Mixture::from_mass_fractions({{"methane", -1.0}}); },
         ZEOT_ERR_REFUSED_COMPOSITION, "mass amount of component 'methane' is -1"},
        {"mass zero sum",
         [] { return Mixture::from_mass_fractions({{"methane", 0.0}, {"ethane", 0.0}}); },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM, "mass amounts of the mixture sum to 0"},
    };
    for (const Case& c : cases) {
        try {
            (void)c.make();
            ADD_FAILURE() << c.label << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.label;
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos)
                << c.label << ": " << e.what();
        }
    }
}

// ---- mass fractions ----

TEST(CppApiInputs, MassFractionsConvertWithTheBankMolarMasses) {
    // Reading the molar masses from the bank keeps the expected values in step with its data.
    const double M1 = zeot::component(7).molar_mass;  // methane
    const double M2 = zeot::component(9).molar_mass;  // ethane
    struct Case {
        double w1, w2;
    };
    for (const Case c : {Case{0.5, 0.5}, Case{0.2, 0.8}, Case{30.0, 70.0}, Case{1.0, 0.0}}) {
        const Mixture m = Mixture::from_mass_fractions({{"methane", c.w1}, {"ethane", c.w2}});
        // Dividing mass by molar mass gives moles. For 0.5 and 0.5, with about 0.01604 and 0.0301
        // kg/mol, that is about 31.2 and 16.6 mol, so the methane mole fraction is near 0.652. The
        // scale of the masses cancels, which is why 30 and 70 are valid amounts too.
        const double n1 = c.w1 / M1, n2 = c.w2 / M2;
        EXPECT_DOUBLE_EQ(m.fractions()[0], n1 / (n1 + n2)) << c.w1 << "/" << c.w2;
        EXPECT_DOUBLE_EQ(m.fractions()[1], n2 / (n1 + n2)) << c.w1 << "/" << c.w2;
        // The same mixture by identifiers, and by mole fractions.
        EXPECT_EQ(Mixture::from_mass_fractions({7, 9}, {c.w1, c.w2}).fractions(), m.fractions());
        // Fractions that are already normalised go through the normalisation again here. Their sum
        // may miss 1 by a rounding error, hence a comparison within a few last digits and not an
        // exact one.
        const Mixture by_moles = Mixture::from_ids({7, 9}, m.fractions());
        EXPECT_DOUBLE_EQ(by_moles.fractions()[0], m.fractions()[0]);
        EXPECT_DOUBLE_EQ(by_moles.fractions()[1], m.fractions()[1]);
    }
    // The mass fractions of the state's mixture come back from its molar
    // mass: w_i = x_i M_i / M.
    const Mixture m = Mixture::from_mass_fractions({{"methane", 0.3}, {"ethane", 0.7}});
    const State s = zeot::flash_tp(m, 300.0, 1.0e5);
    // With masses 0.3 and 0.7 the methane mole fraction is about 0.4455 and the mixture's molar
    // mass about 0.02382 kg/mol, so 0.4455 * 0.01604 / 0.02382 returns 0.3.
    EXPECT_NEAR(m.fractions()[0] * M1 / s.molar_mass, 0.3, 1e-6);
}

// ---- argument ranges ----

TEST(CppApiInputs, ArgumentsOutsideTheirRangesAreRefusedNamingThem) {
    const Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    struct Case {
        const char* label;
        std::function<State()> call;
        int code;
        const char* message;
    };
    // In the swapped case 2e6 lands in T while 200 Pa is still an allowed pressure, so only T can
    // be named. The messages name the calculation, not the function called: bubble_pressure and
    // dew_pressure both appear as saturation_pressure, and the overload with T0 as
    // bubble_temperature_near.
    const Case cases[] = {
        {"T and P swapped", [&] { return zeot::flash_tp(me, 2e6, 200.0); },
         ZEOT_ERR_REFUSED_TEMPERATURE,
         "Refused: the temperature argument T of flash_tp is 2e+06 K, outside the range 1 K to "
         "5000 K."},
        {"T below 1 K", [&] { return zeot::flash_tp(me, 0.5, 2e6); }, ZEOT_ERR_REFUSED_TEMPERATURE,
         "Refused: the temperature argument T of flash_tp is 0.5 K, outside the range 1 K to "
         "5000 K."},
        {"P above 1 GPa", [&] { return zeot::flash_tp(me, 200.0, 2e9); },
         ZEOT_ERR_REFUSED_PRESSURE,
         "Refused: the pressure argument P of flash_tp is 2e+09 Pa, outside the range 1 Pa to "
         "1e+09 Pa."},
        {"P below 1 Pa", [&] { return zeot::flash_ph(me, 0.2, 0.0); }, ZEOT_ERR_REFUSED_PRESSURE,
         "Refused: the pressure argument P of flash_ph is 0.2 Pa, outside the range 1 Pa to "
         "1e+09 Pa."},
        {"P infinite", [&] { return zeot::flash_ps(me, kInf, 0.0); }, ZEOT_ERR_REFUSED_PRESSURE,
         "Refused: the pressure argument P of flash_ps is inf Pa, outside the range 1 Pa to "
         "1e+09 Pa."},
        {"bubble P", [&] { return zeot::bubble_temperature(me, 5e9); }, ZEOT_ERR_REFUSED_PRESSURE,
         "argument P of bubble_temperature is 5e+09 Pa"},
        {"bubble near T0", [&] { return zeot::bubble_temperature(me, 2e6, 6000.0, 10.0); },
         ZEOT_ERR_REFUSED_TEMPERATURE, "argument T0 of bubble_temperature_near is 6000 K"},
        {"bubble near P", [&] { return zeot::bubble_temperature(me, 0.0, 200.0, 10.0); },
         ZEOT_ERR_REFUSED_PRESSURE, "argument P of bubble_temperature_near is 0 Pa"},
        {"dew P", [&] { return zeot::dew_temperature(me, -1.0); }, ZEOT_ERR_REFUSED_PRESSURE,
         "argument P of dew_temperature is -1 Pa"},
        {"saturation temperature P", [&] { return zeot::saturation_temperature(me, 1e10, 1.0); },
         ZEOT_ERR_REFUSED_PRESSURE, "argument P of saturation_temperature is 1e+10 Pa"},
        {"bubble pressure T", [&] { return zeot::bubble_pressure(me, 1e5); },
         ZEOT_ERR_REFUSED_TEMPERATURE, "argument T of saturation_pressure is 100000 K"},
        {"dew pressure T NaN", [&] { return zeot::dew_pressure(me, kNaN); },
         ZEOT_ERR_REFUSED_TEMPERATURE, "argument T of saturation_pressure is nan K"},
    };
    for (const Case& c : cases) {
        try {
            (void)c.call();
            ADD_FAILURE() << c.label << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), c.code) << c.label;
            // A substring search lets the table hold either the whole sentence or only the part
            // that names the argument and its value.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.label << ": " << e.what();
        }
    }
    // The batch reports the same code and sentence.
    const std::vector<zeot::Input> inputs = {zeot::Input::flash_tp(me, 2e6, 200.0)};
    // The batch does not throw for a refused input. The code and the sentence are stored in that
    // input's Result.
    const std::vector<zeot::Result> r = zeot::evaluate(inputs, 1u);
    ASSERT_FALSE(r[0].ok());
    EXPECT_EQ(r[0].error_code, ZEOT_ERR_REFUSED_TEMPERATURE);
    EXPECT_NE(r[0].error_message.find("argument T of flash_tp is 2e+06 K"), std::string::npos);
}

// The ends belong to the ranges. Each pair puts one argument exactly on a bound and the other well
// inside, so a check that excluded its own bound would show up as one of the two range codes.
TEST(CppApiInputs, TheEdgesOfTheRangesAreAccepted) {
    const Mixture n2({{"nitrogen", 1.0}});
    // In range: these reach the solver (they may solve or fail there, but
    // are not refused as out of range).
    for (const auto& [T, P] : {std::pair{1.0, 1e5}, std::pair{5000.0, 1e5},
                               std::pair{300.0, 1.0}, std::pair{300.0, 1e9}}) {
        try {
            (void)zeot::flash_tp(n2, T, P);
        } catch (const Error& e) {
            EXPECT_NE(e.code(), ZEOT_ERR_REFUSED_TEMPERATURE) << T << " " << P << e.what();
            EXPECT_NE(e.code(), ZEOT_ERR_REFUSED_PRESSURE) << T << " " << P << e.what();
        }
    }
}

// ---- suggestions ----

TEST(CppApiInputs, UnknownNamesGetTheClosestNamesOfTheBank) {
    struct Case {
        const char* typed;
        const char* suggestion;  // nullptr: none expected
    };
    // An entry with the question mark right after the name requires that name to be the only
    // suggestion; an entry with just the quoted name accepts it among others. "C02" is typed with
    // the digit zero. "kryptonite" is three letters longer than its match and must still find it,
    // while the last two names must find nothing.
    const Case cases[] = {
        {"methan", "Did you mean 'methane'?"},
        {"Methan", "Did you mean 'methane'?"},
        {"methanee", "Did you mean 'methane'?"},
        {"ehtane", "'ethane'"},
        {"nitrogn", "'nitrogen'"},
        {"propnae", "'propane'"},
        {"C02", "'CO2'"},
        {"buthane", "'butane'"},
        {"kryptonite", "Did you mean 'krypton'?"},
        {"unobtainium", nullptr},
        {"xyzzy", nullptr},
    };
    for (const Case& c : cases) {
        try {
            (void)zeot::component_id(c.typed);
            ADD_FAILURE() << c.typed << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), zeot::kErrorUnknownComponent);
            const std::string what = e.what();
            // The message has to quote the name as it was typed, so "Methan" must not come back in
            // lower case.
            EXPECT_NE(what.find(std::string("'") + c.typed + "'"), std::string::npos) << what;
            if (c.suggestion != nullptr) {
                EXPECT_NE(what.find(c.suggestion), std::string::npos) << what;
            } else {
                EXPECT_EQ(what.find("Did you mean"), std::string::npos) << what;
            }
        }
    }
    // The same message through a mixture.
    try {
        (void)Mixture::parse("methan=0.5,ethane=0.5");
        ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Did you mean 'methane'"), std::string::npos);
    }
}

// ---- per-mass values ----

TEST(CppApiInputs, MassValuesAreMolarValuesOverMolarMass) {
    const Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    // The states cover both branches of the loop below: at 300 K and 1e5 Pa the mixture is all
    // vapour, so its liquid takes the branch for an absent phase.
    const State states[] = {zeot::flash_tp(me, 200.0, 2.0e6), zeot::flash_tp(me, 300.0, 1.0e5),
                            zeot::flash_tp(me, 120.0, 2.0e6), zeot::bubble_temperature(me, 2e6),
                            zeot::dew_pressure(me, 200.0)};
    for (const State& s : states) {
        SCOPED_TRACE(std::string(zeot::calculation_name(s.calculation)) + " T=" +
                     std::to_string(s.T));
        ASSERT_GT(s.molar_mass, 0.0);
        // Dividing the same two doubles always gives the same result, so the comparison can be
        // exact. Multiplying by a stored 1 / molar_mass instead could differ in the last digit and
        // fail.
        EXPECT_EQ(s.h_mass, s.enthalpy / s.molar_mass);
        EXPECT_EQ(s.s_mass, s.entropy / s.molar_mass);
        for (const zeot::PhaseState* p : {&s.liquid, &s.vapour}) {
            if (!p->present) {
                // An absent phase reports plain zeros and an empty cv_mass, and the quotients
                // below are skipped for it.
                EXPECT_EQ(p->h_mass, 0.0);
                EXPECT_EQ(p->cp_mass, 0.0);
                EXPECT_FALSE(p->cv_mass.has_value());
                continue;
            }
            ASSERT_GT(p->molar_mass, 0.0);
            EXPECT_EQ(p->h_mass, p->enthalpy / p->molar_mass);
            EXPECT_EQ(p->s_mass, p->entropy / p->molar_mass);
            EXPECT_EQ(p->cp_mass, p->cp / p->molar_mass);
            EXPECT_EQ(p->cv.has_value(), p->cv_mass.has_value());
            if (p->cv) {
                EXPECT_EQ(*p->cv_mass, *p->cv / p->molar_mass);
            }
        }
    }
    // A magnitude check: methane gas near ambient has cp of about 2.2 kJ/(kg K).
    const State g = zeot::flash_tp(Mixture({{"methane", 1.0}}), 300.0, 1.0e5);
    // The band catches a wrong unit: the same cp is about 35 in J/(mol K) and about 2.2 in kJ/(kg
    // K), both far outside it.
    EXPECT_GT(g.vapour.cp_mass, 1800.0);
    EXPECT_LT(g.vapour.cp_mass, 2600.0);
}

}  // namespace
