// The C++ interface (include/zeot/zeot.hpp): its results against the C
// exports slot for slot, component names and aliases, mixture text, errors,
// and the batch evaluation against serial calls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

using zeot::Calculation;
using zeot::Error;
using zeot::Input;
using zeot::Mixture;
using zeot::State;

// The unnamed namespace gives these constants and the helpers internal linkage, so another test
// source in the same program can define kNaN, kInf or expect_same_state as well.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------------------
// The exports, called as a C host calls them.

struct ExportAnswer {
    // The fill value makes a slot that an export leaves unwritten stand out as -7.0 and not as a
    // plausible 0. The parentheses matter: with braces the vector would hold just two elements,
    // the size and -7.0.
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, -7.0);
    // Only the BUBZEOT call receives the address of this field; after every other call it still
    // holds -1.
    std::int32_t quality = -1;
    bool both_phases = false;  // the export reports both phase records
};

// Turns an Input into the raw call of its export: identifiers and fractions go into plain arrays,
// scalars into local variables, and the answer into res. Nothing is checked here. A failure comes
// back as a number above 1 in the vapour fraction slot, and the callers have to look there before
// they use the other slots.
ExportAnswer call_export(const Input& in) {
    ExportAnswer a;
    // Arrays of full capacity, never null, also for an empty mixture.
    std::vector<double> ids(ZEOT_SLOT_Y_FIRST - ZEOT_SLOT_X_FIRST, 0.0);
    std::vector<double> z(ids.size(), 0.0);
    // The exports take each scalar by address, the count included, so it needs a variable of
    // exactly this type.
    const std::int32_t N = static_cast<std::int32_t>(in.mixture.size());
    for (std::size_t i = 0; i < in.mixture.size(); ++i) {
        // The exports take the identifiers as doubles. The conversion from int is exact for
        // numbers of this size.
        ids[i] = in.mixture.ids()[i];
        z[i] = in.mixture.fractions()[i];
    }
    // These are copies because the Input is const and the calls need addresses of plain doubles.
    double P = in.P, T = in.T, H = in.H, S = in.S, T0 = in.T0, dT = in.dT;
    double L = in.liquid_fraction;
    double* res = a.res.data();
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when a calculation is added. Without a case of its own, such a calculation would leave res
    // at its fill value.
    switch (in.calculation) {
        // The export takes P before T, while Input::flash_tp takes T before P. Both are pointers
        // to double, so a swapped pair would compile without a word.
        case Calculation::flash_tp: HTZEOT(&N, ids.data(), z.data(), &P, &T, res); break;
        case Calculation::flash_ph: THZEOT(&N, ids.data(), z.data(), &P, &H, res); break;
        case Calculation::flash_ps: TSZEOT(&N, ids.data(), z.data(), &P, &S, res); break;
        case Calculation::bubble_temperature:
            BUBZEOT(&N, ids.data(), z.data(), &P, &L, res, &a.quality);
            a.both_phases = true;
            break;
        case Calculation::bubble_temperature_near:
            // The starting temperature and its step follow the result array here, unlike the other
            // inputs. This call also returns no quality.
            BUBTZEOT(&N, ids.data(), z.data(), &P, &L, res, &T0, &dT);
            a.both_phases = true;
            break;
        case Calculation::dew_temperature:
            DEWZEOT(&N, ids.data(), z.data(), &P, &L, res);
            a.both_phases = true;
            break;
        case Calculation::saturation_temperature:
            TLZEOT(&N, ids.data(), z.data(), &P, &L, res);
            a.both_phases = true;
            break;
        case Calculation::saturation_pressure:
            // This is the one saturation export that is given the temperature and solves for the
            // pressure, so T stands where the others have P.
            PLZEOT(&N, ids.data(), z.data(), &T, &L, res);
            a.both_phases = true;
            break;
    }
    return a;
}

// The slot constants count from 1 and the vector from 0, so slot 4 is res[3]. Code that indexes
// res directly must subtract the 1 itself, as the thread test does.
double slot(const ExportAnswer& a, int k) { return a.res[static_cast<std::size_t>(k - 1)]; }

// The documented relation of every State field to its slot (the unit factor
// where the units differ), compared as doubles.
void expect_state_is_slots(const State& s, const ExportAnswer& a, const Input& in) {
    EXPECT_EQ(s.calculation, in.calculation);
    EXPECT_EQ(s.ids, in.mixture.ids());
    EXPECT_EQ(s.P, slot(a, ZEOT_SLOT_PRESSURE));
    EXPECT_EQ(s.T, slot(a, ZEOT_SLOT_TEMPERATURE));
    EXPECT_EQ(s.liquid_fraction, slot(a, ZEOT_SLOT_LIQUID_FRACTION));
    EXPECT_EQ(s.vapour_fraction, slot(a, ZEOT_SLOT_VAPOUR_FRACTION));
    EXPECT_EQ(s.enthalpy, slot(a, ZEOT_SLOT_H_MIXTURE));
    EXPECT_EQ(s.entropy, slot(a, ZEOT_SLOT_S_MIXTURE));
    EXPECT_EQ(s.density, slot(a, ZEOT_SLOT_RHO_MIXTURE));
    EXPECT_EQ(s.viscosity, slot(a, ZEOT_SLOT_VISCOSITY_MIXTURE));
    EXPECT_EQ(s.molar_mass, slot(a, ZEOT_SLOT_M_MIXTURE));
    EXPECT_EQ(s.surface_tension, slot(a, ZEOT_SLOT_SURFACE_TENSION));
    EXPECT_EQ(s.liquid_volume_fraction, slot(a, ZEOT_SLOT_LIQUID_VOLUME_FRACTION));

    // Taken from the export and not from the State, so the expected presence of the phases does
    // not depend on the values under test.
    const double L = slot(a, ZEOT_SLOT_LIQUID_FRACTION);
    const std::size_t N = in.mixture.size();
    // The liquid and vapour slots of a property lie next to each other, so the loop variable
    // serves both as phase selector and as slot offset: ZEOT_SLOT_H_LIQUID + 1 is the vapour
    // enthalpy.
    for (int o : {0, 1}) {
        SCOPED_TRACE(o == 0 ? "liquid" : "vapour");
        const zeot::PhaseState& p = o == 0 ? s.liquid : s.vapour;
        // For a flash the liquid is present unless L is 0, and the vapour unless L is 1: L = 0.3
        // gives both, L = 1 the liquid alone. A saturation calculation reports both phases even at
        // L = 0 or 1, where one of them has no amount, and both_phases stands for that.
        EXPECT_EQ(p.present, a.both_phases || L != (o == 0 ? 0.0 : 1.0));
        EXPECT_EQ(p.enthalpy, slot(a, ZEOT_SLOT_H_LIQUID + o));
        EXPECT_EQ(p.entropy, slot(a, ZEOT_SLOT_S_LIQUID + o));
        EXPECT_EQ(p.density, slot(a, ZEOT_SLOT_RHO_LIQUID + o));
        // The volume slot is 1000 times the State's value and the molar density slot a thousandth
        // of it, so their product is the same in both sets of units. Since the comparison is
        // exact, the operation counts too: multiplying by 0.001 does not always round like
        // dividing by 1000.
        EXPECT_EQ(p.molar_volume, slot(a, ZEOT_SLOT_V_LIQUID + o) / 1000.0);
        EXPECT_EQ(p.molar_density, slot(a, ZEOT_SLOT_MOLAR_DENSITY_LIQUID + o) * 1000.0);
        EXPECT_EQ(p.cp, slot(a, ZEOT_SLOT_CP_LIQUID + o));
        EXPECT_EQ(p.Z, slot(a, ZEOT_SLOT_Z_LIQUID + o));
        EXPECT_EQ(p.viscosity, slot(a, ZEOT_SLOT_VISCOSITY_LIQUID + o));
        EXPECT_EQ(p.thermal_conductivity, slot(a, ZEOT_SLOT_CONDUCTIVITY_LIQUID + o));
        EXPECT_EQ(p.molar_mass, slot(a, ZEOT_SLOT_M_LIQUID + o));
        ASSERT_EQ(p.composition.size(), N);
        // Each phase has its own run of composition slots, filled in the order of the mixture's
        // components.
        const int first = o == 0 ? ZEOT_SLOT_X_FIRST : ZEOT_SLOT_Y_FIRST;
        for (std::size_t i = 0; i < N; ++i) {
            EXPECT_EQ(p.composition[i], slot(a, first + static_cast<int>(i))) << "component " << i;
        }
        // cv exists for a present vapour only. The liquid never has one, and a vapour that is
        // absent must leave it empty instead of reporting a number.
        if (o == 1 && p.present) {
            ASSERT_TRUE(p.cv.has_value());
            EXPECT_EQ(*p.cv, slot(a, ZEOT_SLOT_CV_VAPOUR));
        } else {
            EXPECT_FALSE(p.cv.has_value());
        }
    }
    // Only the plain bubble temperature carries a quality. The variant with a starting temperature
    // must leave the optional empty, since its export returns none.
    if (in.calculation == Calculation::bubble_temperature) {
        ASSERT_TRUE(s.bubble_quality.has_value());
        EXPECT_EQ(*s.bubble_quality, a.quality);
    } else {
        EXPECT_FALSE(s.bubble_quality.has_value());
    }
}

// The API's answer to an input against the export's: the same numbers, or
// the same code with the library's sentence. Returns true when it solved.
bool expect_api_matches_export(const Input& in, const std::string& label) {
    SCOPED_TRACE(label);
    const ExportAnswer a = call_export(in);
    // The slot has two uses. A value up to 1 is a vapour fraction, so 0.4 means a solved state; a
    // larger one cannot be a fraction and is the error code stored as a double, which the cast
    // turns back into an integer.
    const double v = slot(a, ZEOT_SLOT_VAPOUR_FRACTION);
    if (v > 1.0) {
        const int code = static_cast<int>(v);
        try {
            (void)zeot::evaluate(in);
            ADD_FAILURE() << "the API solved what the export reports as code " << code;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), code);
            // These two codes have sentences that vary with the argument and its value, so only
            // fixed pieces of them are looked for; other codes must carry the library's sentence
            // word for word. The piece "argument T" has no " of" after it and therefore also
            // matches a message about T0.
            if (code == ZEOT_ERR_REFUSED_TEMPERATURE || code == ZEOT_ERR_REFUSED_PRESSURE) {
                // The interface's own sentence names the argument and its unit.
                const std::string what = e.what();
                const bool pressure = code == ZEOT_ERR_REFUSED_PRESSURE;
                EXPECT_NE(what.find(pressure ? "argument P of " : "argument T"),
                          std::string::npos)
                    << what;
                EXPECT_NE(what.find(pressure ? " Pa" : " K"), std::string::npos) << what;
            } else {
                EXPECT_STREQ(e.what(), zeot_error_message(code));
            }
        }
        // False means that both sides failed alike, which is a pass. Callers use the result to
        // count how many inputs really solved.
        return false;
    }
    // This call stands outside any try block: if the API throws where the export solved, the
    // exception leaves the helper and fails the test.
    const State s = zeot::evaluate(in);
    expect_state_is_slots(s, a, in);
    return true;
}

// ---------------------------------------------------------------------------
// Cases: solved states of every calculation, with one, two, three and five
// components, a water-methanol liquid, states of one phase and of two, and
// failures of the solvers and refusals of the frame.

struct Case {
    const char* label;
    Input input;
};

// The parity, batch and thread tests share this table. A new case therefore also counts towards
// the minimum of solved states in the first and the limit on failures in the second.
std::vector<Case> parity_cases() {
    const Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    const Mixture cb({{"CO2", 0.3}, {"nC4", 0.7}});
    const Mixture wm({{"water", 0.6}, {"MeOH", 0.4}});
    const Mixture ng = Mixture::parse("N2=0.02,C1=0.85,C2=0.07,C3=0.04,nC4=0.02");
    const Mixture c3({{"propane", 1.0}});
    return {
        {"tp methane-ethane two-phase", Input::flash_tp(me, 200.0, 2.0e6)},
        {"tp methane-ethane vapour", Input::flash_tp(me, 300.0, 1.0e6)},
        {"tp CO2-nC4 liquid", Input::flash_tp(cb, 200.0, 2.0e6)},
        {"tp CO2-nC4 two-phase", Input::flash_tp(cb, 300.0, 1.0e6)},
        {"tp water-methanol liquid", Input::flash_tp(wm, 350.0, 1.0e5)},
        {"tp natural gas", Input::flash_tp(ng, 180.0, 3.0e6)},
        {"tp propane liquid", Input::flash_tp(c3, 300.0, 1.0e6)},
        {"bubble T methane-ethane", Input::bubble_temperature(me, 1.0e6)},
        {"bubble T water-methanol", Input::bubble_temperature(wm, 1.0e6)},
        {"bubble T natural gas", Input::bubble_temperature(ng, 3.0e6)},
        {"bubble T near CO2-nC4", Input::bubble_temperature(cb, 1.0e6, 256.0, 20.0)},
        {"bubble T near propane", Input::bubble_temperature(c3, 1.0e6, 297.0, 10.0)},
        {"dew T methane-ethane", Input::dew_temperature(me, 1.0e6)},
        {"dew T CO2-nC4", Input::dew_temperature(cb, 1.0e6)},
        {"saturation T bubble (L = 0.3)", Input::saturation_temperature(cb, 1.0e6, 0.3)},
        {"saturation T dew", Input::saturation_temperature(me, 1.0e6, 0.0)},
        {"saturation T water-methanol dew", Input::saturation_temperature(wm, 1.0e6, 0.0)},
        {"bubble P CO2-nC4", Input::bubble_pressure(cb, 250.0)},
        {"dew P methane-ethane", Input::dew_pressure(me, 250.0)},
        {"saturation P L = 0.5", Input::saturation_pressure(cb, 250.0, 0.5)},
        {"bubble P propane", Input::bubble_pressure(c3, 350.0)},
        {"bubble P water-methanol", Input::bubble_pressure(wm, 350.0)},
        // Failures: a saturation state too close to the critical point, no
        // root of the requested kind, and refusals of the frame.
        {"bubble P methane-ethane near critical", Input::bubble_pressure(me, 250.0)},
        {"dew P natural gas", Input::dew_pressure(ng, 250.0)},
        {"tp negative pressure", Input::flash_tp(me, 200.0, -1.0)},
        {"tp NaN temperature", Input::flash_tp(me, kNaN, 1.0e6)},
        {"ph infinite enthalpy", Input::flash_ph(me, 1.0e6, kInf)},
        {"ps NaN entropy", Input::flash_ps(me, 1.0e6, kNaN)},
        {"bubble near infinite dT", Input::bubble_temperature(me, 1.0e6, 170.0, kInf)},
        {"bubble near zero T0", Input::bubble_temperature(me, 1.0e6, 0.0, 10.0)},
        {"saturation P NaN L", Input::saturation_pressure(me, 250.0, kNaN)},
        {"empty mixture", Input::flash_tp(Mixture(), 200.0, 1.0e6)},
    };
}

// A case also passes when both sides fail with the same code, so matching answers alone would not
// show that anything was solved. The minimum of 20 closes that gap: 22 of the 32 cases stand
// before the failures in the table.
TEST(CppApiParity, EveryCalculationEqualsItsExportSlotForSlot) {
    int solved = 0;
    for (const Case& c : parity_cases()) {
        if (expect_api_matches_export(c.input, c.label)) ++solved;
    }
    // The table is meant to exercise solved states of every calculation.
    EXPECT_GE(solved, 20);
}

TEST(CppApiParity, EnthalpyAndEntropyFlashesEqualTheirExports) {
    // H and S taken from isothermal states one and two phases wide.
    const std::vector<std::pair<Mixture, std::pair<double, double>>> states = {
        {Mixture({{"methane", 0.5}, {"ethane", 0.5}}), {167.0, 1.0e6}},
        {Mixture({{"CO2", 0.3}, {"nC4", 0.7}}), {300.0, 1.0e6}},
        {Mixture({{"water", 0.6}, {"MeOH", 0.4}}), {425.0, 1.0e6}},
        {Mixture({{"propane", 1.0}}), {320.0, 1.0e6}},
    };
    int solved = 0;
    // The table holds T before P, so TP.second is the pressure. An enthalpy or entropy picked by
    // hand might match no state of the mixture; one taken from a solved flash does. What is
    // compared is the API with the export, not the temperature found with TP.first.
    for (const auto& [mix, TP] : states) {
        const State tp = zeot::flash_tp(mix, TP.first, TP.second);
        const std::string label = mix.to_string();
        if (expect_api_matches_export(Input::flash_ph(mix, TP.second, tp.enthalpy), "ph " + label))
            ++solved;
        if (expect_api_matches_export(Input::flash_ps(mix, TP.second, tp.entropy), "ps " + label))
            ++solved;
    }
    // Four mixtures with two flashes each make eight attempts, so at most two may end in an error
    // that both sides share.
    EXPECT_GE(solved, 6);
}

TEST(CppApiParity, NamedFunctionsEqualTheirInputs) {
    const Mixture cb({{"CO2", 0.3}, {"nC4", 0.7}});
    struct Pair {
        const char* label;
        std::function<State()> call;
        Input input;
    };
    // The inputs of the last entries are written out in full on purpose: they pin bubble_pressure
    // to a saturation pressure with liquid fraction 1 and dew_pressure to one with liquid fraction
    // 0.
    const Pair pairs[] = {
        {"flash_tp", [&] { return zeot::flash_tp(cb, 300.0, 1.0e6); }, Input::flash_tp(cb, 300.0, 1.0e6)},
        {"bubble_temperature", [&] { return zeot::bubble_temperature(cb, 1.0e6); },
         Input::bubble_temperature(cb, 1.0e6)},
        {"bubble_temperature near", [&] { return zeot::bubble_temperature(cb, 1.0e6, 250.0, 10.0); },
         Input::bubble_temperature(cb, 1.0e6, 250.0, 10.0)},
        {"dew_temperature", [&] { return zeot::dew_temperature(cb, 1.0e6); },
         Input::dew_temperature(cb, 1.0e6)},
        {"bubble_pressure", [&] { return zeot::bubble_pressure(cb, 250.0); },
         Input::saturation_pressure(cb, 250.0, 1.0)},
        {"dew_pressure", [&] { return zeot::dew_pressure(cb, 250.0); },
         Input::saturation_pressure(cb, 250.0, 0.0)},
        {"saturation_temperature", [&] { return zeot::saturation_temperature(cb, 1.0e6, 1.0); },
         Input::saturation_temperature(cb, 1.0e6, 1.0)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.label);
        const ExportAnswer a = call_export(p.input);
        // An error code ends the test here, because comparing a State with the slots of a failed
        // call would say nothing.
        ASSERT_LE(slot(a, 4), 1.0) << "code " << slot(a, 4);
        expect_state_is_slots(p.call(), a, p.input);
    }
}

// The units of the fields, pinned by relations between them: n = 1/v, rho =
// M/v, Z = P v/(R T) with the result vector's R, and the mixture averages.
TEST(CppApiUnits, FieldsAreConsistentInSI) {
    const Mixture cb({{"CO2", 0.3}, {"nC4", 0.7}});
    const State s = zeot::flash_tp(cb, 300.0, 1.0e6);
    // Both phases have to exist, as the loop divides by the molar volume and molar mass of each.
    ASSERT_TRUE(s.liquid.present && s.vapour.present);
    for (const zeot::PhaseState* p : {&s.liquid, &s.vapour}) {
        EXPECT_NEAR(p->molar_density * p->molar_volume, 1.0, 1e-9);
        EXPECT_NEAR(p->density * p->molar_volume / p->molar_mass, 1.0, 1e-9);
        // The constant must stay as it is. The modern value 8.31446 differs from it by about 2e-5
        // relative, twenty times the tolerance of this check.
        EXPECT_NEAR(p->Z * 8.3143 * s.T / (s.P * p->molar_volume), 1.0, 1e-6);
    }
    EXPECT_NEAR(s.vapour.Z, 0.9, 0.1);  // a vapour near 1 MPa
    // A liquid of about 600 kg/m3 and 0.058 kg/mol has a molar volume near 9.7e-5 m3/mol, so Z is
    // about 1e6 * 9.7e-5 / (8.3143 * 300) = 0.04.
    EXPECT_LT(s.liquid.Z, 0.1);
    EXPECT_NEAR(s.liquid.density, 600.0, 100.0);  // kg/m3 of a butane-rich liquid
    // A mole balance: weighting the molar masses of the phases by their fractions returns the
    // feed's, 0.3 * 44.01 + 0.7 * 58.12 = 53.887 g/mol or 0.053887 kg/mol, however the feed
    // splits.
    EXPECT_NEAR(s.molar_mass,
                s.liquid_fraction * s.liquid.molar_mass + s.vapour_fraction * s.vapour.molar_mass,
                1e-15);
    // Molar masses in kg/mol: the feed average of 44.01 and 58.12 g/mol.
    EXPECT_NEAR(s.liquid_fraction * s.liquid.molar_mass + s.vapour_fraction * s.vapour.molar_mass,
                (0.3 * 44.01 + 0.7 * 58.12) / 1000.0, 1e-6);
    EXPECT_GT(s.liquid.viscosity, 1e-5);  // Pa s, a liquid's order
    EXPECT_LT(s.liquid.viscosity, 1e-3);
    EXPECT_GT(s.surface_tension, 1e-3);  // N/m
    EXPECT_LT(s.surface_tension, 3e-2);
}

// ---------------------------------------------------------------------------
// Component names.

TEST(CppApiComponents, NamesAliasesAndIdentifierForms) {
    struct NameCase {
        const char* name;
        int id;
    };
    // The cases require a lookup that ignores letter case and surrounding blanks and takes spaces
    // for hyphens. An identifier may be given bare, after "#" or after "id". "1-butene" and
    // "1,3-butadiene" start with a digit and must still be read as names, not as numbers.
    const NameCase cases[] = {
        {"methane", 7}, {"Methane", 7}, {"METHANE", 7}, {"  methane ", 7}, {"C1", 7}, {"ch4", 7},
        {"CO2", 22}, {"carbon dioxide", 22}, {"Carbon-Dioxide", 22}, {"H2S", 23}, {"N2", 3},
        {"O2", 6}, {"CO", 4}, {"Ar", 5}, {"He", 1}, {"Ne", 27}, {"Kr", 26}, {"Xe", 25},
        {"H2", 2}, {"hydrogen", 2}, {"normal hydrogen", 2}, {"o-H2", 28}, {"p-H2", 29},
        {"C2", 9}, {"C3", 11}, {"nC4", 13}, {"NC4", 13}, {"n-butane", 13}, {"nbutane", 13},
        {"iC4", 14}, {"isobutane", 14}, {"nC5", 15}, {"iC5", 16}, {"nC6", 17}, {"nC10", 21},
        {"nC11", 32}, {"nC18", 39}, {"C2H4", 8}, {"C3H6", 10}, {"H2O", 45}, {"water", 45},
        {"MeOH", 47}, {"methanol", 47}, {"NH3", 31}, {"CF4", 30}, {"COS", 48},
        {"benzene", 42}, {"toluene", 46}, {"acetone", 44}, {"1,3-butadiene", 43},
        {"1-butene", 12}, {"#40", 40}, {"id41", 41}, {"ID 41", 41}, {"40", 40}, {"7", 7},
        {"#48", 48},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(zeot::component_id(c.name), c.id) << "'" << c.name << "'";
    }
}

// Checks both directions: each identifier's printed name, its own name and its aliases all have to
// lead back to it. The set catches one spelling listed twice. It distinguishes letter case, which
// the lookup does not, so spellings that differ only in case are checked through component_id
// alone.
TEST(CppApiComponents, EveryNameAndAliasNamesOneIdentifier) {
    const std::vector<zeot::ComponentInfo> bank = zeot::components();
    // A larger bank changes more than this count: other tests in this program use 49 as the first
    // identifier outside it.
    ASSERT_EQ(bank.size(), 48u);
    std::set<std::string> seen;
    for (const zeot::ComponentInfo& c : bank) {
        SCOPED_TRACE(c.id);
        // This holds for components without a name too, because component_name then returns a form
        // such as "#40" that component_id accepts.
        EXPECT_EQ(zeot::component_id(zeot::component_name(c.id)), c.id);
        // A component may have no name, and an empty string is itself refused as unknown, so the
        // lookup is skipped.
        if (!c.name.empty()) {
            EXPECT_EQ(zeot::component_id(c.name), c.id);
        }
        for (const std::string& alias : c.aliases) {
            EXPECT_EQ(zeot::component_id(alias), c.id) << alias;
            EXPECT_TRUE(seen.insert(alias).second) << "alias listed twice: " << alias;
        }
    }
    EXPECT_EQ(zeot::component_name(40), "#40");
    EXPECT_EQ(zeot::component_name(41), "#41");
    EXPECT_EQ(zeot::component_name(45), "water");
}

TEST(CppApiComponents, DataBankInSIUnits) {
    const zeot::ComponentInfo methane = zeot::component(7);
    EXPECT_EQ(methane.name, "methane");
    EXPECT_EQ(methane.critical_temperature, 190.7);
    // The comparison is exact, so the expected value is written as the conversion itself: 45.8 atm
    // * 101325 = 4640685 Pa. A rounded literal could miss the last digit.
    EXPECT_EQ(methane.critical_pressure, 45.8 * 101325.0);
    EXPECT_EQ(methane.molar_mass, 16.042 / 1000.0);
    EXPECT_EQ(methane.boiling_temperature, 111.7);
    EXPECT_EQ(methane.vaporisation_enthalpy, 2016.9 * 4.1868);
    const zeot::ComponentInfo water = zeot::component(45);
    EXPECT_NEAR(water.critical_pressure, 22.05e6, 0.01e6);  // Pa
    EXPECT_NEAR(water.molar_mass, 0.018016, 1e-12);          // kg/mol
    EXPECT_TRUE(zeot::component(40).name.empty());
    for (int id : {0, 49, -3}) {
        try {
            (void)zeot::component(id);
            ADD_FAILURE() << id;
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_ID);
        }
    }
}

TEST(CppApiComponents, UnknownNamesThrowWithTheName) {
    // "#" and "id" without a number, and "-7", count as unknown names and not as identifiers out
    // of range. "C4" is refused although "nC4" and "iC4" are known. The message has to quote the
    // name even when it is empty or blank.
    for (const char* name : {"unobtainium", "", "   ", "C4", "#", "id", "methane2", "-7"}) {
        try {
            (void)zeot::component_id(name);
            ADD_FAILURE() << "'" << name << "' accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), zeot::kErrorUnknownComponent) << name;
            EXPECT_NE(std::string(e.what()).find(std::string("'") + name + "'"), std::string::npos)
                << e.what();
        }
    }
    // An identifier form outside the bank is a refused identifier.
    for (const char* name : {"49", "#0", "id99", "123456"}) {
        try {
            (void)zeot::component_id(name);
            ADD_FAILURE() << "'" << name << "' accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.code() == ZEOT_ERR_REFUSED_ID || e.code() == zeot::kErrorUnknownComponent)
                << name << ": " << e.code();
        }
    }
    // The loop has already required "49" to throw. This block narrows the two codes allowed there
    // to one and compares the whole sentence.
    try {
        (void)zeot::component_id("49");
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_ID);
        EXPECT_STREQ(e.what(), zeot_error_message(ZEOT_ERR_REFUSED_ID));
    }
}

// ---------------------------------------------------------------------------
// Mixtures.

TEST(CppApiMixture, ConstructionAndText) {
    // Five ways to build one mixture must agree exactly. The third shows what the text form
    // allows: blanks around names and numbers, ":" in place of "=", ";" in place of ",", and an
    // exponent in the amount.
    const Mixture a({{"methane", 0.5}, {"ethane", 0.5}});
    const Mixture b = Mixture::parse("methane=0.5,ethane=0.5");
    const Mixture c = Mixture::parse("  C1 = 0.5 ; C2H6 : 5e-1 ");
    const Mixture d = Mixture::from_ids({7, 9}, {0.5, 0.5});
    const Mixture e(std::vector<std::pair<std::string, double>>{{"CH4", 0.5}, {"C2", 0.5}});
    for (const Mixture* m : {&a, &b, &c, &d, &e}) {
        EXPECT_EQ(m->ids(), (std::vector<int>{7, 9}));
        EXPECT_EQ(m->fractions(), (std::vector<double>{0.5, 0.5}));
    }
    EXPECT_EQ(a.names(), (std::vector<std::string>{"methane", "ethane"}));
    EXPECT_EQ(a.to_string(), "methane=0.5,ethane=0.5");

    // Names with commas, unnamed ids and fractions that need 17 digits
    // survive the round trip through text.
    const Mixture f = Mixture::from_ids({43, 40, 22}, {0.1, 1.0 / 3.0, 2.0 / 3.0 - 0.1});
    const Mixture g = Mixture::parse(f.to_string());
    EXPECT_EQ(g.ids(), f.ids()) << f.to_string();
    // Exact equality asks two things: the text must carry enough digits to restore each double,
    // and normalising again while parsing must not move the last one.
    EXPECT_EQ(g.fractions(), f.fractions()) << f.to_string();

    // Amounts are normalised to mole fractions.
    EXPECT_EQ(Mixture::parse("methane=2,ethane=6").fractions(), (std::vector<double>{0.25, 0.75}));
}

TEST(CppApiMixture, MalformedTextThrowsSyntaxError) {
    // An amount too large for a double, 1e999, counts as malformed text and not as an infinite
    // amount. An empty text is a syntax error as well, whereas an empty identifier list is refused
    // for its number of components.
    for (const char* text : {"", "methane", "methane=", "methane=abc", "methane=0.5,",
                             "=0.5", "methane=0.5 ethane=0.5", "methane=0.5x", "methane==0.5",
                             "methane=0.5,,ethane=0.5", "methane=1e999"}) {
        try {
            (void)Mixture::parse(text);
            ADD_FAILURE() << "'" << text << "' accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), zeot::kErrorMixtureSyntax) << "'" << text << "': " << e.what();
        }
    }
}

TEST(CppApiMixture, RefusalsCarryTheExportsCodes) {
    struct Refusal {
        const char* label;
        std::function<Mixture()> make;
        int code;
    };
    std::vector<int> many(21);
    // The identifiers 1 to 21 are distinct and all in the bank, which leaves their number as the
    // only thing to refuse.
    for (int i = 0; i < 21; ++i) many[static_cast<std::size_t>(i)] = i + 1;
    // The duplicate case spells one component in two ways, so duplicates must be found among the
    // identifiers after the lookup and not among the names as typed.
    const Refusal cases[] = {
        {"unknown name", [] { return Mixture::parse("methane=0.5,kryptonite=0.5"); },
         zeot::kErrorUnknownComponent},
        {"duplicate", [] { return Mixture::parse("methane=0.5,C1=0.5"); },
         ZEOT_ERR_REFUSED_DUPLICATE_ID},
        {"negative", [] { return Mixture({{"methane", 1.5}, {"ethane", -0.5}}); },
         ZEOT_ERR_REFUSED_COMPOSITION},
        {"NaN", [] { return Mixture({{"methane", kNaN}}); }, ZEOT_ERR_REFUSED_COMPOSITION},
        {"zero sum", [] { return Mixture::parse("methane=0,ethane=0"); },
         ZEOT_ERR_REFUSED_COMPOSITION_SUM},
        {"21 components", [&] { return Mixture::from_ids(many, std::vector<double>(21, 0.05)); },
         ZEOT_ERR_REFUSED_N},
        {"no components", [] { return Mixture::from_ids({}, {}); }, ZEOT_ERR_REFUSED_N},
        {"lengths differ", [] { return Mixture::from_ids({7, 9}, {1.0}); }, ZEOT_ERR_REFUSED_N},
        {"id outside", [] { return Mixture::from_ids({7, 49}, {0.5, 0.5}); }, ZEOT_ERR_REFUSED_ID},
    };
    for (const Refusal& r : cases) {
        try {
            (void)r.make();
            ADD_FAILURE() << r.label << " accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), r.code) << r.label;
            if (r.code == ZEOT_ERR_REFUSED_COMPOSITION) {
                // The sentence names the component and its amount.
                EXPECT_NE(std::string(e.what()).find("component '"), std::string::npos)
                    << e.what();
            } else if (r.code == ZEOT_ERR_REFUSED_COMPOSITION_SUM) {
                EXPECT_NE(std::string(e.what()).find("sum to 0"), std::string::npos) << e.what();
            } else if (r.code >= 500 && r.code < 600) {
                // Refusals without a sentence of their own must carry the library's text. Codes
                // outside 500 to 599 are checked by number alone.
                EXPECT_STREQ(e.what(), zeot_error_message(r.code));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Errors.

TEST(CppApiErrors, SolverFailuresThrowTheLibraryCodeAndSentence) {
    const Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    try {
        // The bubble curve of this mixture ends near 248.7 K.
        (void)zeot::bubble_pressure(me, 250.0);
        ADD_FAILURE() << "solved";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_NO_SATURATION_POINT);
        EXPECT_EQ(std::string(e.what()), zeot::error_message(ZEOT_ERR_NO_SATURATION_POINT));
        // The class is a std::runtime_error, catchable as such.
        const std::runtime_error& base = e;
        EXPECT_STREQ(base.what(), zeot_error_message(ZEOT_ERR_NO_SATURATION_POINT));
    }
    try {
        (void)zeot::flash_tp(me, 200.0, 0.0);
        ADD_FAILURE() << "solved";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_PRESSURE);
    }
    EXPECT_EQ(zeot::error_message(12345), zeot_error_message(12345));
    // An Error built from a code alone must fetch the library's sentence for that code by itself.
    EXPECT_EQ(Error(ZEOT_ERR_NO_ROOT).what(), zeot::error_message(ZEOT_ERR_NO_ROOT));
}

// ---------------------------------------------------------------------------
// Batch evaluation.

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares bit patterns, which is stricter than == for zeros, as 0.0 and -0.0 differ, and looser
// for NaNs, as two with the same bits agree. A fatal assertion in here returns from this helper
// only; the calling test carries on.
void expect_same_phase(const zeot::PhaseState& a, const zeot::PhaseState& b) {
    EXPECT_EQ(a.present, b.present);
    ASSERT_EQ(a.composition.size(), b.composition.size());
    for (std::size_t i = 0; i < a.composition.size(); ++i) {
        EXPECT_TRUE(same_bits(a.composition[i], b.composition[i]));
    }
    // A missing cv becomes -1.0 in both arrays, so a cv that is set on one side only shows up as a
    // difference.
    const double fa[] = {a.molar_volume, a.density, a.molar_density, a.molar_mass, a.enthalpy,
                         a.entropy, a.cp, a.cv.value_or(-1.0), a.Z, a.viscosity,
                         a.thermal_conductivity};
    const double fb[] = {b.molar_volume, b.density, b.molar_density, b.molar_mass, b.enthalpy,
                         b.entropy, b.cp, b.cv.value_or(-1.0), b.Z, b.viscosity,
                         b.thermal_conductivity};
    // The loop takes its length from fa. A new field has to go into both arrays at the same
    // position, or unrelated values are compared and fb may be read past its end.
    for (std::size_t k = 0; k < std::size(fa); ++k) EXPECT_TRUE(same_bits(fa[k], fb[k])) << k;
}

// Applies the same bitwise rule to a whole State and leaves the two phases to expect_same_phase.
// The number in a failure message is the position in the arrays, so 4 is the enthalpy.
void expect_same_state(const State& a, const State& b) {
    EXPECT_EQ(a.calculation, b.calculation);
    EXPECT_EQ(a.ids, b.ids);
    const double fa[] = {a.T, a.P, a.vapour_fraction, a.liquid_fraction, a.enthalpy, a.entropy,
                         a.density, a.viscosity, a.molar_mass, a.surface_tension,
                         a.liquid_volume_fraction};
    const double fb[] = {b.T, b.P, b.vapour_fraction, b.liquid_fraction, b.enthalpy, b.entropy,
                         b.density, b.viscosity, b.molar_mass, b.surface_tension,
                         b.liquid_volume_fraction};
    for (std::size_t k = 0; k < std::size(fa); ++k) EXPECT_TRUE(same_bits(fa[k], fb[k])) << k;
    EXPECT_EQ(a.bubble_quality, b.bubble_quality);
    expect_same_phase(a.liquid, b.liquid);
    expect_same_phase(a.vapour, b.vapour);
}

// A sweep over every calculation with failing inputs among them, so that the
// workers take inputs of very different cost.
std::vector<Input> batch_inputs() {
    std::vector<Input> inputs;
    for (const Case& c : parity_cases()) inputs.push_back(c.input);
    const Mixture cb({{"CO2", 0.3}, {"nC4", 0.7}});
    // Over the 40 steps the flash runs from 220 K to 337 K, the bubble pressure from 220 K to 298
    // K and the dew temperature from 0.2 MPa to 2.15 MPa. With the 32 table cases that makes 152
    // inputs.
    for (int k = 0; k < 40; ++k) {
        inputs.push_back(Input::flash_tp(cb, 220.0 + 3.0 * k, 1.0e6));
        inputs.push_back(Input::bubble_pressure(cb, 220.0 + 2.0 * k));
        inputs.push_back(Input::dew_temperature(cb, 2.0e5 + 5.0e4 * k));
    }
    return inputs;
}

TEST(CppApiBatch, ResultsEqualSerialCallsBitForBitWhateverTheThreadCount) {
    const std::vector<Input> inputs = batch_inputs();
    // The reference: one call after another, outside the batch.
    std::vector<zeot::Result> serial;
    for (const Input& in : inputs) {
        // Builds by hand what the batch should return for this input: a state when the call
        // succeeds, and the code and message of the Error when it throws.
        zeot::Result r;
        try {
            r.state = zeot::evaluate(in);
        } catch (const Error& e) {
            r.error_code = e.code();
            r.error_message = e.what();
        }
        serial.push_back(r);
    }
    int failures = 0;
    for (const zeot::Result& r : serial) failures += r.ok() ? 0 : 1;
    // Some inputs must fail, or the error path would go untested, and fewer than half of them,
    // here 76 of 152, so that the comparison still rests mainly on solved states.
    ASSERT_GT(failures, 0);
    ASSERT_LT(failures, static_cast<int>(inputs.size()) / 2);

    // With 7 workers the 152 inputs do not divide evenly. A count of 0 has to be accepted too and
    // give the same results.
    for (unsigned threads : {1u, 2u, 4u, 7u, 0u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const std::vector<zeot::Result> batch = zeot::evaluate(inputs, threads);
        ASSERT_EQ(batch.size(), inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(i));
            // Fatal, because the last line of the loop dereferences both states, which is valid
            // only if both inputs solved.
            ASSERT_EQ(batch[i].ok(), serial[i].ok());
            EXPECT_EQ(batch[i].error_code, serial[i].error_code);
            EXPECT_EQ(batch[i].error_message, serial[i].error_message);
            if (batch[i].ok()) expect_same_state(*batch[i].state, *serial[i].state);
        }
    }
}

TEST(CppApiBatch, ValueRethrowsTheErrorOfAFailedInput) {
    const Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    const std::vector<Input> inputs = {Input::flash_tp(me, 200.0, 2.0e6),
                                       Input::flash_tp(me, 200.0, -5.0)};
    // Uses the overload that takes a pointer and a length. The refused second input must not
    // disturb the first, which still has to return its state.
    const std::vector<zeot::Result> r = zeot::evaluate(inputs.data(), inputs.size(), 2u);
    ASSERT_TRUE(r[0].ok());
    EXPECT_EQ(r[0].value().T, 200.0);
    ASSERT_FALSE(r[1].ok());
    EXPECT_EQ(r[1].error_code, ZEOT_ERR_REFUSED_PRESSURE);
    EXPECT_EQ(r[1].error_message,
              "Refused: the pressure argument P of flash_tp is -5 Pa, outside the range 1 Pa "
              "to 1e+09 Pa.");
    // The batch keeps the failure as data; it becomes an exception only when value() is called on
    // that Result.
    try {
        (void)r[1].value();
        ADD_FAILURE() << "no throw";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ZEOT_ERR_REFUSED_PRESSURE);
    }
    EXPECT_TRUE(zeot::evaluate(std::vector<Input>{}, 4u).empty());
}

TEST(CppApiBatch, ProgressRunsOnTheCallingThreadAndEndsAtTheTotal) {
    const std::vector<Input> inputs = batch_inputs();
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<std::size_t> seen;
        bool other_thread = false;
        // Taken outside the callback, since inside it the call would return whichever thread runs
        // the callback.
        const std::thread::id caller = std::this_thread::get_id();
        zeot::EvaluateOptions options;
        options.threads = threads;
        // The callback writes to seen and other_thread without a lock. That is correct only as
        // long as it runs on the calling thread, which is the rule this test checks.
        options.progress = [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, inputs.size());
            // The flag stays set once a call has come from another thread, so a later call from
            // the right thread cannot hide it.
            other_thread = other_thread || std::this_thread::get_id() != caller;
            seen.push_back(done);
        };
        const std::vector<zeot::Result> r = zeot::evaluate(inputs, options);
        EXPECT_EQ(r.size(), inputs.size());
        EXPECT_FALSE(other_thread);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), inputs.size());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // One thread reports after every input. With more threads the number of calls is left
        // open, and only their order and the final total are fixed.
        if (threads == 1) {
            EXPECT_EQ(seen.size(), inputs.size());
        }
    }
}

// Calls of the API from several threads at once, while other threads call the
// exports: every answer is the one a lone serial call gives.
TEST(CppApiThreads, ConcurrentCallsGiveTheSerialAnswers) {
    const std::vector<Case> cases = parity_cases();
    // The expected answers are computed before any thread starts. From then on the threads only
    // read them and the cases, so neither needs a lock.
    std::vector<ExportAnswer> expected;
    for (const Case& c : cases) expected.push_back(call_export(c.input));

    // One list per thread, all created up front: each thread appends to its own, and the outer
    // vector never changes size while they run.
    std::vector<std::vector<std::string>> mismatches(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing t. The rest is
        // captured by reference and outlives the threads, which are joined before the function
        // returns.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    // Each thread starts five cases further on than the one before, so thread 3
                    // begins at case 15, wraps around after case 31 and still visits each case
                    // once a round. Different calculations thus tend to overlap in time.
                    const std::size_t k = (i + static_cast<std::size_t>(t) * 5) % cases.size();
                    const double v = expected[k].res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
                    // Odd threads call the exports and even ones the API, so each interface runs
                    // beside itself and beside the other.
                    if (t % 2 == 1) {
                        // An export call beside the API calls.
                        const ExportAnswer a = call_export(cases[k].input);
                        if (a.res != expected[k].res) mismatches[t].push_back(cases[k].label);
                        continue;
                    }
                    try {
                        const State s = zeot::evaluate(cases[k].input);
                        // The first condition catches an input the API solves although the export
                        // had reported an error; the others compare a sample of the fields
                        // exactly.
                        if (v > 1.0 || s.T != expected[k].res[ZEOT_SLOT_TEMPERATURE - 1] ||
                            s.P != expected[k].res[ZEOT_SLOT_PRESSURE - 1] ||
                            s.enthalpy != expected[k].res[ZEOT_SLOT_H_MIXTURE - 1] ||
                            s.vapour.viscosity != expected[k].res[ZEOT_SLOT_VISCOSITY_VAPOUR - 1]) {
                            mismatches[t].push_back(cases[k].label);
                        }
                    } catch (const Error& e) {
                        // For an input that fails, v holds the export's code, and the exception
                        // has to carry the same number.
                        if (e.code() != static_cast<int>(v)) mismatches[t].push_back(cases[k].label);
                    }
                }
            }
        });
    }
    // The lists may be read only after every thread has been joined. Mismatches are then reported
    // from the main thread, so the workers make no test assertions themselves.
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 8; ++t) {
        for (const std::string& m : mismatches[t]) ADD_FAILURE() << "thread " << t << ": " << m;
    }
}

}  // namespace
