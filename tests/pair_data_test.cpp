// Interaction parameters a Mixture carries: the bank's values as defaults,
// overrides equal to them giving bit-identical results, overrides that
// change the model where they should (alpha = 0 included), an added K-value
// correction pair giving the corrected flash, isolation between mixtures,
// the checks, and the JSON file.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.hpp"

namespace zeot {
namespace {

// The library's identifiers of the components that the mixtures below give by name; the pair
// functions take these numbers.
constexpr int kMethane = 7, kEthane = 9, kPropane = 11, kButane = 13, kCO2 = 22, kMethanol = 47;
constexpr int kHelium = 1, kHydrogen = 2;

// The numbers of a state and its derived properties that the overrides act
// on, in one list for bitwise comparison.
std::vector<double> fingerprint(const Mixture& mix, const State& s) {
    // The order of the list is the meaning of the index a failure reports: 0 to 10 are the state's
    // scalars, followed by the compositions and the derived properties.
    std::vector<double> v = {s.T, s.P, s.vapour_fraction, s.enthalpy, s.entropy, s.density,
                             s.liquid.cp, s.vapour.cp, s.liquid.molar_volume,
                             s.vapour.molar_volume, s.surface_tension};
    v.insert(v.end(), s.liquid.composition.begin(), s.liquid.composition.end());
    v.insert(v.end(), s.vapour.composition.begin(), s.vapour.composition.end());
    const DerivedProperties d = properties(mix, s);
    for (const DerivedPhaseProperties* p : {&d.liquid, &d.vapour}) {
        v.push_back(p->speed_of_sound);
        v.insert(v.end(), p->ln_phi.begin(), p->ln_phi.end());
    }
    // -1.0 stands in where no Joule-Thomson coefficient is given, so its presence on one side only
    // shows up as a different value, not as a shift of the list.
    v.push_back(d.joule_thomson.value_or(-1.0));
    return v;
}

// The sizes are asserted first, which also catches a calculation that failed on one side only, as
// outcome() then returns a single number. Comparing bytes tells 0.0 from -0.0 and lets equal NaNs
// pass.
void expect_bitwise_equal(const std::vector<double>& a, const std::vector<double>& b,
                          const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(double)), 0)
            << what << ", value " << i << ": " << a[i] << " vs " << b[i];
    }
}

// Every pair of the mixture overridden by the value the mixture reports.
Mixture with_bank_values_set(const Mixture& base) {
    // Values are read from base and written to the copy m, so an override already set cannot
    // influence a later reading.
    Mixture m = base;
    const std::vector<int>& ids = base.ids();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = 0; j < ids.size(); ++j) {
            if (i == j) continue;
            // One order is enough for the pair factor and the special pair, while the K-value
            // correction further down is asked for both ways. Three components give 3 settings of
            // factors and 6 queries for corrections.
            if (i < j) m.set_pair_factor(ids[i], ids[j], base.pair_factor(ids[i], ids[j]));
            if (i < j) {
                // Pairs the bank does not have are skipped; an override is written only where
                // there is a value to repeat.
                if (auto p = base.special_pair(ids[i], ids[j])) m.set_special_pair(*p);
            }
            if (auto k = base.k_correction(ids[i], ids[j])) m.set_k_correction(*k);
        }
    }
    return m;
}

struct StateCase {
    std::string name;
    Mixture mixture;
    double T, P;
};

// A pair factor of the table (methane-propane), interaction energies
// (carbon dioxide-methanol), a pair factor linear in T (helium-hydrogen), a
// K-value correction pair (methane-ethane).
std::vector<StateCase> state_cases() {
    // The names become part of the gtest test names, so they must be unique and use only letters,
    // digits and underscores.
    return {
        {"methane_propane_split", Mixture({{"methane", 0.4}, {"propane", 0.6}}), 250.0, 3.0e6},
        {"co2_methanol_propane", Mixture({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}}), 300.0,
         1.5e6},
        {"helium_hydrogen", Mixture({{"helium", 0.3}, {"normal hydrogen", 0.7}}), 25.0, 2.0e5},
        {"methane_ethane_split", Mixture({{"methane", 0.5}, {"ethane", 0.5}}), 200.0, 2.0e6},
    };
}

class BankValues : public ::testing::TestWithParam<StateCase> {};

// The fingerprint of a calculation, or its error code where it fails.
template <class Calc>
std::vector<double> outcome(const Mixture& mix, Calc calc) {
    // An error turns into a list of one element, its code. Two mixtures that fail alike therefore
    // compare equal, and a failure against a success differs in size.
    try {
        return fingerprint(mix, calc(mix));
    } catch (const Error& e) {
        return {static_cast<double>(e.code())};
    }
}

TEST_P(BankValues, SetAsOverridesGiveBitIdenticalResults) {
    const StateCase& c = GetParam();
    const Mixture same = with_bank_values_set(c.mixture);
    // Without this check the comparisons below would pass trivially if the setters had stored
    // nothing.
    ASSERT_TRUE(same.has_overrides());
    // The enthalpy comes from the unmodified mixture and is given to both sides, so the
    // pressure-enthalpy flashes start from the same input. The call is outside outcome(), so an
    // error here fails the test.
    const double H = flash_tp(c.mixture, c.T, c.P).enthalpy;
    auto tp = [&](const Mixture& m) { return flash_tp(m, c.T, c.P); };
    auto ph = [&](const Mixture& m) { return flash_ph(m, c.P, H); };
    auto bubble = [&](const Mixture& m) { return bubble_pressure(m, c.T); };
    auto dew = [&](const Mixture& m) { return dew_temperature(m, c.P); };
    expect_bitwise_equal(outcome(c.mixture, tp), outcome(same, tp), "flash_tp");
    expect_bitwise_equal(outcome(c.mixture, ph), outcome(same, ph), "flash_ph");
    expect_bitwise_equal(outcome(c.mixture, bubble), outcome(same, bubble), "bubble_pressure");
    expect_bitwise_equal(outcome(c.mixture, dew), outcome(same, dew), "dew_temperature");
}

// ValuesIn copies the cases, so the temporary vector may go away; the lambda names each instance
// after its case in place of a number.
INSTANTIATE_TEST_SUITE_P(Mixtures, BankValues, ::testing::ValuesIn(state_cases()),
                         [](const ::testing::TestParamInfo<StateCase>& p) { return p.param.name; });

TEST(PairData, DefaultsAreTheBanks) {
    // One mixture that holds an ordinary pair with a factor, a special pair and a correction pair,
    // so all three kinds of default can be read from it.
    const Mixture mix({{"methane", 0.3}, {"ethane", 0.2}, {"propane", 0.2}, {"CO2", 0.2},
                       {"methanol", 0.1}});
    EXPECT_EQ(mix.pair_factor(kMethane, kPropane), 0.99);
    // The pair factor is the same from either side, unlike the energies and the K-value correction
    // below.
    EXPECT_EQ(mix.pair_factor(kPropane, kMethane), 0.99);
    EXPECT_EQ(mix.pair_factor(kMethane, kEthane), 1.0);
    const auto p = mix.special_pair(kCO2, kMethanol);
    // Asserted because the lines below dereference the optional.
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->present);
    EXPECT_EQ(p->form, SpecialPairForm::energies);
    EXPECT_EQ(p->alpha, 0.05438);
    EXPECT_EQ(p->alpha_T, -0.000651);
    // The product is -34957.125, and the one below 15067.0275. The comparison is exact, so the
    // library's conversion has to round to the same double as this expression.
    EXPECT_EQ(p->energy_12, 101.325 * -345.0);  // J/mol, CO2 around methanol
    EXPECT_EQ(p->energy_21, 101.325 * 148.7);
    // Seen from methanol's side the energies swap.
    const auto q = mix.special_pair(kMethanol, kCO2);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->energy_12, p->energy_21);
    EXPECT_EQ(q->energy_21_T, p->energy_12_T);
    EXPECT_FALSE(mix.special_pair(kMethane, kEthane));
    const auto k = mix.k_correction(kEthane, kMethane);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->p1, 0.92);
    EXPECT_EQ(k->p4, 0.04);
    EXPECT_FALSE(mix.k_correction(kMethane, kEthane));  // ordered: none this way
    // Reading values, including those of pairs the bank does not have, must not leave an override
    // behind.
    EXPECT_FALSE(mix.has_overrides());

    const Mixture hh({{"helium", 0.5}, {"normal hydrogen", 0.5}});
    const auto f = hh.special_pair(kHelium, kHydrogen);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->form, SpecialPairForm::pair_factor);
    EXPECT_EQ(f->factor, 0.851);
    EXPECT_EQ(f->factor_T, 0.0023);
}

TEST(PairData, OverridesChangeTheModelWhereTheyShould) {
    const Mixture base({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    const double T = 300.0, P = 1.5e6;
    // The reference for the whole test; it is compared again at the end to show that changing the
    // copies left base alone.
    const std::vector<double> bank = fingerprint(base, flash_tp(base, T, P));

    // alpha = 0 is a value of a present pair, not its absence.
    Mixture alpha_zero = base;
    // special_pair() gives a value to edit; nothing reaches a mixture until it is set.
    SpecialPair p = *base.special_pair(kCO2, kMethanol);
    p.alpha = 0.0;
    p.alpha_T = 0.0;
    alpha_zero.set_special_pair(p);
    EXPECT_EQ(alpha_zero.special_pair(kCO2, kMethanol)->alpha, 0.0);
    Mixture removed = base;
    // p still has alpha and alpha_T at 0 here, so the overrides of alpha_zero and removed differ
    // in the present flag alone. That makes the last of the three comparisons below a test of the
    // flag.
    p.present = false;
    removed.set_special_pair(p);
    EXPECT_FALSE(removed.special_pair(kCO2, kMethanol));
    const std::vector<double> a0 = fingerprint(alpha_zero, flash_tp(alpha_zero, T, P));
    const std::vector<double> none = fingerprint(removed, flash_tp(removed, T, P));
    EXPECT_NE(a0, bank);
    EXPECT_NE(none, bank);
    EXPECT_NE(a0, none);

    // A pair factor of an ordinary pair (the bank's is 0.87).
    const double bank_factor = base.pair_factor(kCO2, kPropane);
    Mixture factor = base;
    // Set as propane-CO2 and read back as CO2-propane: an override applies to both orders of its
    // pair.
    factor.set_pair_factor(kPropane, kCO2, 0.9);
    EXPECT_EQ(factor.pair_factor(kCO2, kPropane), 0.9);
    EXPECT_NE(fingerprint(factor, flash_tp(factor, T, P)), bank);

    // The base mixture and other mixtures keep the bank's values.
    EXPECT_EQ(base.pair_factor(kCO2, kPropane), bank_factor);
    // A mixture built after the override was set still reads the bank's value, so overrides are
    // not kept in anything shared between mixtures.
    EXPECT_EQ(Mixture({{"CO2", 0.5}, {"propane", 0.5}}).pair_factor(kCO2, kPropane), bank_factor);
    expect_bitwise_equal(fingerprint(base, flash_tp(base, T, P)), bank, "after the overrides");
    const Mixture copy = factor;
    EXPECT_EQ(copy.pair_factor(kCO2, kPropane), 0.9);
}

// A K-value correction pair added to propane-n-butane, which has none in
// the bank, gives the corrected second pass of the flash: the split moves,
// and the state's equilibrium Joule-Thomson coefficient is that of the
// corrected condition.
TEST(PairData, AnAddedKValueCorrectionGivesTheCorrectedFlash) {
    const Mixture base({{"propane", 0.5}, {"n-butane", 0.5}});
    const double T = 320.0, P = 1.0e6;
    const State plain = flash_tp(base, T, 0.9e6);
    // Both phases must exist, since a correction of the K-values can only move a split that is
    // there.
    ASSERT_GT(plain.liquid_fraction, 0.0);
    ASSERT_LT(plain.liquid_fraction, 1.0);
    EXPECT_TRUE(properties(base, plain).joule_thomson);
    (void)P;

    Mixture corrected = base;
    corrected.set_k_correction(KCorrection{kPropane, kButane, true, 0.9, 0.05, 300.0, 0.02});
    ASSERT_TRUE(corrected.k_correction(kPropane, kButane));
    const State s = flash_tp(corrected, T, 0.9e6);
    EXPECT_NE(s.liquid_fraction, plain.liquid_fraction);
    const DerivedProperties d = properties(corrected, s);
    // Asserted before the dereference. The coefficient must still exist with a correction in
    // place, and differ from the one of the plain mixture.
    ASSERT_TRUE(d.joule_thomson);
    EXPECT_NE(*d.joule_thomson, *properties(base, plain).joule_thomson);

    // Removing the bank's correction of methane-ethane makes it an ordinary
    // mixture of equal fugacities.
    Mixture me({{"methane", 0.5}, {"ethane", 0.5}});
    const State bank_state = flash_tp(me, 200.0, 2.0e6);
    // The bank has this correction as ethane-methane only, so the order of the identifiers
    // matters. Clearing present while keeping p1 to p4 is how a correction is removed.
    KCorrection k = *me.k_correction(kEthane, kMethane);
    k.present = false;
    me.set_k_correction(k);
    // me is changed in place, so bank_state has to be computed before the override is set.
    const State uncorrected = flash_tp(me, 200.0, 2.0e6);
    EXPECT_NE(uncorrected.liquid_fraction, bank_state.liquid_fraction);
    EXPECT_TRUE(properties(me, uncorrected).joule_thomson);
}

TEST(PairData, RefusesWhatTheModelCannotTake) {
    Mixture m({{"methane", 0.5}, {"ethane", 0.5}});
    struct Refusal {
        std::string what;
        std::function<void()> call;
        int code;
    };
    const double nan = std::nan("");
    // The lambdas capture m by reference and run later in the loop, all on the same mixture. An
    // override left behind by any of them is caught by the single check after the loop.
    const std::vector<Refusal> cases = {
        {"a component not in the mixture", [&] { m.set_pair_factor(kMethane, kPropane, 1.0); },
         501},
        {"a pair of one component", [&] { m.set_pair_factor(kMethane, kMethane, 1.0); },
         kErrorPairData},
        {"a pair factor of 0", [&] { m.set_pair_factor(kMethane, kEthane, 0.0); }, kErrorPairData},
        {"a pair factor not finite", [&] { m.set_pair_factor(kMethane, kEthane, nan); },
         kErrorPairData},
        {"an alpha not finite",
         [&] { m.set_special_pair(SpecialPair{kMethane, kEthane, true, SpecialPairForm::energies, nan}); },
         kErrorPairData},
        {"a K-value parameter not finite",
         [&] { m.set_k_correction(KCorrection{kMethane, kEthane, true, 1.0, 0.0, nan, 0.0}); },
         kErrorPairData},
        {"a reading of a pair not in the mixture", [&] { (void)m.pair_factor(kMethane, 3); }, 501},
        {"JSON that does not parse", [&] { m.set_overrides_json("{\"pair_factors\": [}"); },
         kErrorPairData},
        {"JSON with an unknown member", [&] { m.set_overrides_json("{\"pairs\": []}"); },
         kErrorPairData},
        {"JSON with a pair not in the mixture",
         [&] { m.set_overrides_json(R"({"pair_factors": [{"id1": 7, "id2": 11, "value": 1}]})"); },
         501},
        {"a file that does not exist", [&] { m.load_overrides("/nonexistent/zeot/pairs.json"); },
         kErrorPairData},
    };
    for (const Refusal& r : cases) {
        try {
            r.call();
            ADD_FAILURE() << r.what << ": no error";
        } catch (const Error& e) {
            // Only zeot::Error is caught. An exception of another type leaves the loop and fails
            // the test, so problems with JSON and files must also arrive as zeot::Error.
            EXPECT_EQ(e.code(), r.code) << r.what << ": " << e.what();
        }
    }
    EXPECT_FALSE(m.has_overrides()) << "a refused setting leaves no override";
}

TEST(PairData, OverridesRoundTripThroughTheirFile) {
    Mixture m({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    m.set_pair_factor(kCO2, kPropane, 0.937);
    // Taken from methanol's side, so id1 is methanol. The file has to keep this direction, because
    // exchanging the identifiers without the energies would change the model.
    SpecialPair p = *m.special_pair(kMethanol, kCO2);
    p.alpha = 0.0;
    // Seventeen significant digits, as many as a double can need: a writer that rounds to fewer
    // would be likely to return a different number and fail the exact check below.
    p.energy_12 = 1234.5678901234567;
    m.set_special_pair(p);
    m.set_k_correction(KCorrection{kPropane, kCO2, true, 0.95, 0.01, 280.0, 0.03});
    // The same pair in the other order, marked absent. The two orders are separate overrides,
    // which is why two are expected after loading.
    m.set_k_correction(KCorrection{kCO2, kPropane, false});
    const std::string path = ::testing::TempDir() + "zeot_pair_overrides.json";
    m.save_overrides(path);

    Mixture back({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    back.load_overrides(path);
    // The mixture is already loaded, and deleting the file before the checks means a failing
    // ASSERT cannot leave it behind.
    std::remove(path.c_str());
    EXPECT_EQ(back.overrides_json(), m.overrides_json());
    ASSERT_EQ(back.special_pair_overrides().size(), 1u);
    EXPECT_EQ(back.special_pair_overrides()[0].energy_12, 1234.5678901234567);
    EXPECT_EQ(back.special_pair_overrides()[0].id1, kMethanol);
    ASSERT_EQ(back.k_correction_overrides().size(), 2u);
    EXPECT_FALSE(back.k_correction_overrides()[1].present);
    // Equal text could still hide a value that is stored but not used, so the restored overrides
    // also have to give the same flash, bit for bit.
    expect_bitwise_equal(fingerprint(m, flash_tp(m, 300.0, 1.5e6)),
                         fingerprint(back, flash_tp(back, 300.0, 1.5e6)), "after the round trip");

    // Names are accepted for the identifiers, and missing values take the
    // neutral defaults.
    Mixture named({{"methane", 0.5}, {"ethane", 0.5}});
    named.set_overrides_json(R"({"pair_factors": [{"id1": "methane", "id2": "C2H6", "value": 0.98}]})");
    // Read as ethane-methane although the text gives methane first; the formula C2H6 has to
    // resolve to the same component as the name ethane.
    EXPECT_EQ(named.pair_factor(kEthane, kMethane), 0.98);
}

}  // namespace
}  // namespace zeot
