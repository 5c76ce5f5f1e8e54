// The caller's interaction parameters through the C functions (struct
// zeot_pairs, the _with_pairs forms) against the C++ Mixture's overrides:
// the same numbers bit for bit, the bank's results untouched without them,
// the refusals with their codes and sentences, and the JSON file shared with
// the Python package.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace {

// One set of overrides in both forms: on a Mixture and as C arrays.
struct Overrides {
    // Only a label for SCOPED_TRACE, so that a failing check says which set of overrides was in
    // use.
    const char* what;
    std::vector<zeot_pair_factor> factors;
    std::vector<zeot_special_pair> special;
    std::vector<zeot_k_correction> k;

    // The returned struct borrows the vectors' storage and copies nothing, so the Overrides must
    // outlive it, and adding to a vector afterwards may leave its pointer dangling. The tests
    // therefore name the Overrides first and call c() once the vectors are filled.
    zeot_pairs c() const {
        zeot_pairs p{};
        p.factor_count = static_cast<int32_t>(factors.size());
        p.special_count = static_cast<int32_t>(special.size());
        p.k_count = static_cast<int32_t>(k.size());
        p.factors = factors.data();
        p.special_pairs = special.data();
        p.k_corrections = k.data();
        return p;
    }
    // Replays the same numbers through the Mixture's setters: factors, then special pairs, then
    // K-value corrections. A setter that refuses a value throws zeot::Error out of here, which the
    // refusal test below catches.
    void apply(zeot::Mixture& m) const {
        for (const zeot_pair_factor& f : factors) m.set_pair_factor(f.id1, f.id2, f.value);
        for (const zeot_special_pair& s : special) {
            zeot::SpecialPair p;
            p.id1 = s.id1;
            p.id2 = s.id2;
            p.present = s.present != 0;
            // Any number other than ZEOT_SPECIAL_PAIR_FACTOR turns into the energies form here, so
            // an invalid form such as 7 never reaches the Mixture as invalid.
            p.form = s.form == ZEOT_SPECIAL_PAIR_FACTOR ? zeot::SpecialPairForm::pair_factor
                                                        : zeot::SpecialPairForm::energies;
            p.alpha = s.alpha;
            p.alpha_T = s.alpha_T;
            p.energy_12 = s.energy_12;
            p.energy_12_T = s.energy_12_T;
            p.energy_21 = s.energy_21;
            p.energy_21_T = s.energy_21_T;
            p.factor = s.factor;
            p.factor_T = s.factor_T;
            m.set_special_pair(p);
        }
        for (const zeot_k_correction& c : k) {
            // The C initialisers in this file carry a 0 between present and p1 that
            // zeot::KCorrection has no place for, so the members are passed one by one and p1 to
            // p4 keep their positions.
            m.set_k_correction({c.id1, c.id2, c.present != 0, c.p1, c.p2, c.p3, c.p4});
        }
    }
};

// CO2 (22), methanol (47), propane (11): a pair of the table, a special pair
// of the bank and no K-value correction pair.
const std::vector<int> kIds = {22, 47, 11};
// Mole fractions in the order of kIds, summing to 1. The C calls take the same array beside their
// own int32_t ids, which must list the components in this same order.
const std::vector<double> kZ = {0.3, 0.2, 0.5};

// Reads one special pair of the bank as a starting point for an override. EXPECT is used because
// gtest's ASSERT macros only work in functions returning void; on a failure the test is marked
// failed and whatever s then holds is returned.
zeot_special_pair bank_special(int32_t id1, int32_t id2) {
    zeot_special_pair s{};
    EXPECT_EQ(zeot_bank_special_pair(id1, id2, &s), ZEOT_OK);
    return s;
}

// Each entry changes one kind of parameter, and the last combines three of them. Two tests depend
// on this layout: the batch test takes the last entry with back(), and the comparison test
// recognises the K-value case by its empty factors and special vectors.
std::vector<Overrides> cases() {
    // Starts from the bank's pair so that the energies stay as they are and only alpha and alpha_T
    // become 0; present is left untouched.
    zeot_special_pair alpha0 = bank_special(22, 47);
    alpha0.alpha = 0.0;
    alpha0.alpha_T = 0.0;
    // Read as 47-22 while the mixture lists 22 first, so the removal is also tried with the
    // identifiers reversed. Only the flag changes; the other members keep what the bank returned.
    zeot_special_pair removed = bank_special(47, 22);
    removed.present = 0;
    // Zero initialisation leaves the energies and alpha_T at 0, so only the members assigned below
    // carry a value for 11-47.
    zeot_special_pair factor_form{};
    factor_form.id1 = 11;
    factor_form.id2 = 47;
    factor_form.present = 1;
    factor_form.form = ZEOT_SPECIAL_PAIR_FACTOR;
    factor_form.alpha = 0.3;
    factor_form.factor = 0.8;
    factor_form.factor_T = 1e-4;
    return {
        {"pair factor", {{22, 11, 0.9, }}, {}, {}},
        {"special pair with alpha 0", {}, {alpha0}, {}},
        {"special pair removed", {}, {removed}, {}},
        {"special pair of the factor form added", {}, {factor_form}, {}},
        {"K-value correction added", {}, {}, {{11, 22, 1, 0, 0.95, 0.01, 280.0, 0.03}}},
        {"all at once", {{22, 11, 0.9}}, {alpha0}, {{11, 22, 1, 0, 0.95, 0.01, 280.0, 0.03}}},
    };
}

// The members other than T and P stay zero; the temperature-pressure flash used throughout this
// file is specified by these two.
zeot_point point_tp(double T, double P) {
    zeot_point p{};
    p.T = T;
    p.P = P;
    return p;
}

// Compares the whole result array, not only the slots a test names. memcmp is stricter than ==: it
// tells 0.0 from -0.0, and it accepts two NaNs when their bits agree.
void expect_same_bits(const double* a, const double* b, const std::string& what) {
    EXPECT_EQ(std::memcmp(a, b, ZEOT_RESULT_SIZE * sizeof(double)), 0) << what;
}

// Every set of overrides goes through the same flash twice, by the C call with pairs and by a
// Mixture, and the two must agree exactly. A third result without overrides serves as the
// contrast, since two paths that both ignored the overrides would agree as well.
TEST(PairDataC, SameNumbersAsTheMixturesOverridesAndOthersThanTheBanks) {
    const zeot_point at = point_tp(300.0, 1.5e6);
    double bank[ZEOT_RESULT_SIZE];
    int32_t q = 0;
    const int32_t ids[] = {22, 47, 11};
    ASSERT_EQ(zeot_calculate(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &at, bank, &q), ZEOT_OK);
    for (const Overrides& o : cases()) {
        SCOPED_TRACE(o.what);
        zeot::Mixture m = zeot::Mixture::from_ids(kIds, kZ);
        o.apply(m);
        const zeot::State s = zeot::flash_tp(m, 300.0, 1.5e6);
        const zeot_pairs p = o.c();
        double res[ZEOT_RESULT_SIZE];
        ASSERT_EQ(zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &p, &at, res,
                                            &q),
                  ZEOT_OK);
        // The slot constants count from 1, hence the - 1 for the C array. EXPECT_EQ on doubles
        // allows no tolerance, unlike EXPECT_DOUBLE_EQ.
        EXPECT_EQ(res[ZEOT_SLOT_VAPOUR_FRACTION - 1], s.vapour_fraction);
        EXPECT_EQ(res[ZEOT_SLOT_H_MIXTURE - 1], s.enthalpy);
        EXPECT_EQ(res[ZEOT_SLOT_RHO_MIXTURE - 1], s.density);
        // Shows that the override took effect: the mixture enthalpy has to differ from the bank's
        // for each case in the list.
        EXPECT_NE(res[ZEOT_SLOT_H_MIXTURE - 1], bank[ZEOT_SLOT_H_MIXTURE - 1]);

        // The derived properties of that state, through C and C++.
        zeot_state_values v{};
        v.calculation = ZEOT_CALC_FLASH_TP;
        // A bit mask: 1 for liquid and 2 for vapour, so a state with both phases gives 3.
        v.phases = (s.liquid.present ? 1 : 0) | (s.vapour.present ? 2 : 0);
        v.T = s.T;
        v.P = s.P;
        v.liquid_fraction = s.liquid_fraction;
        v.liquid_molar_volume = s.liquid.molar_volume;
        v.vapour_molar_volume = s.vapour.molar_volume;
        // The composition of an absent phase is not read; its x or y stays at the zeros from the
        // initialisation of v.
        for (std::size_t i = 0; i < 3; ++i) {
            if (s.liquid.present) v.x[i] = s.liquid.composition[i];
            if (s.vapour.present) v.y[i] = s.vapour.composition[i];
        }
        zeot_derived_properties c{}, c_bank{};
        // Both C calls get the same state v, computed with the overrides. Any difference between c
        // and c_bank therefore comes from the pairs passed here and not from a different
        // temperature, volume or composition.
        ASSERT_EQ(zeot_properties_with_pairs(3, ids, kZ.data(), &p, &v, &c), ZEOT_OK);
        ASSERT_EQ(zeot_properties(3, ids, kZ.data(), &v, &c_bank), ZEOT_OK);
        const zeot::DerivedProperties d = zeot::properties(m, s);
        EXPECT_EQ(c.liquid.ln_phi[0], d.liquid.ln_phi[0]);
        EXPECT_EQ(c.vapour.cp, d.vapour.cp);
        // True only for the case that adds nothing but a K-value correction.
        if (o.factors.empty() && o.special.empty()) {
            // A K-value correction leaves the phases' fugacities alone; the
            // state's equilibrium derivative follows the corrected condition,
            // the same through C and C++, and another than the bank's.
            ASSERT_EQ(c.has_joule_thomson, 1);
            // The flag is asserted on both sides first, because the coefficient is only meaningful
            // where has_joule_thomson is 1.
            ASSERT_EQ(c_bank.has_joule_thomson, 1);
            EXPECT_EQ(c.joule_thomson, d.joule_thomson.value());
            EXPECT_NE(c.joule_thomson, c_bank.joule_thomson);
        } else {
            // Factors and special pairs do enter the fugacities, so the first component's liquid
            // coefficient must move even when the overridden pair is propane-methanol and does not
            // include CO2.
            EXPECT_NE(c.liquid.ln_phi[0], c_bank.liquid.ln_phi[0]);
        }
    }
}

// Three ways of asking for no change are held against the plain call: a null pairs pointer, a
// struct with zero counts, and overrides equal to the bank's values. The last one shows that
// carrying an override does not by itself disturb the arithmetic.
TEST(PairDataC, NoPairsAndTheBanksValuesGiveTheBanksResultsBitForBit) {
    const int32_t ids[] = {22, 47, 11};
    const zeot_point at = point_tp(300.0, 1.5e6);
    double bank[ZEOT_RESULT_SIZE], res[ZEOT_RESULT_SIZE];
    int32_t q = 0;
    ASSERT_EQ(zeot_calculate(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &at, bank, &q), ZEOT_OK);
    ASSERT_EQ(zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), nullptr, &at, res,
                                        &q),
              ZEOT_OK);
    expect_same_bits(res, bank, "pairs NULL");
    // Value initialisation also leaves the three array pointers null, so a null array is accepted
    // as long as its count is 0.
    const zeot_pairs none{};
    ASSERT_EQ(zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &none, &at, res,
                                        &q),
              ZEOT_OK);
    expect_same_bits(res, bank, "every count 0");
    // The bank's own values set as overrides.
    Overrides same{"the bank's values", {}, {bank_special(47, 22)}, {}};
    double f = 0.0;
    // This factor and the special pair above are both read and set in the reverse of the order in
    // ids. The special pair's energies depend on direction, so equal bits also require the
    // reversed order to be handled consistently.
    ASSERT_EQ(zeot_bank_pair_factor(11, 22, &f), ZEOT_OK);
    same.factors.push_back({11, 22, f});
    const zeot_pairs p = same.c();
    ASSERT_EQ(zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &p, &at, res, &q),
              ZEOT_OK);
    expect_same_bits(res, bank, same.what);
}

TEST(PairDataC, TheBanksValuesAreTheMixtures) {
    const zeot::Mixture m = zeot::Mixture::from_ids(kIds, kZ);
    // The first element is spelled std::pair so that the type of the braced list can be deduced;
    // the others convert to it. 22-11 and 22-47 appear in both orders because energies and K-value
    // corrections depend on direction.
    for (auto [a, b] : {std::pair{22, 11}, {11, 22}, {22, 47}, {47, 22}, {47, 11}}) {
        SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(b));
        double f = 0.0;
        ASSERT_EQ(zeot_bank_pair_factor(a, b, &f), ZEOT_OK);
        EXPECT_EQ(f, m.pair_factor(a, b));
        const zeot_special_pair s = bank_special(a, b);
        const std::optional<zeot::SpecialPair> cpp = m.special_pair(a, b);
        // Absence is a flag in C and an empty optional in C++. The two must agree before the
        // values are compared, and the values are only read when the pair exists.
        ASSERT_EQ(s.present != 0, cpp.has_value());
        if (cpp) {
            EXPECT_EQ((std::vector<double>{s.alpha, s.alpha_T, s.energy_12, s.energy_12_T,
                                           s.energy_21, s.energy_21_T}),
                      (std::vector<double>{cpp->alpha, cpp->alpha_T, cpp->energy_12,
                                           cpp->energy_12_T, cpp->energy_21, cpp->energy_21_T}));
        }
        zeot_k_correction k{};
        ASSERT_EQ(zeot_bank_k_correction(a, b, &k), ZEOT_OK);
        EXPECT_EQ(k.present != 0, m.k_correction(a, b).has_value());
    }
    double f = 0.0;
    // Three refused readings with three codes: a component paired with itself is bad pair data, 0
    // is no accepted identifier, and a null output pointer has a code of its own.
    EXPECT_EQ(zeot_bank_pair_factor(22, 22, &f), ZEOT_ERR_PAIR_DATA);
    EXPECT_EQ(zeot_bank_pair_factor(0, 22, &f), ZEOT_ERR_REFUSED_ID);
    EXPECT_EQ(zeot_bank_pair_factor(11, 22, nullptr), ZEOT_ERR_NULL_POINTER);
}

// The single calls provide the reference, and the batch must reproduce it bit for bit whether one
// thread or four share the points.
TEST(PairDataC, TheBatchWithPairsIsTheSingleCallOnEveryThreadCount) {
    const int32_t ids[] = {22, 47, 11};
    const Overrides o = cases().back();
    const zeot_pairs p = o.c();
    std::vector<zeot_point> points;
    // Twelve temperatures from 250 K to 360 K (250 + 10 * 11) at one pressure, so the points have
    // different results and a mix-up of their order would show.
    for (int k = 0; k < 12; ++k) points.push_back(point_tp(250.0 + 10.0 * k, 1.5e6));
    const int32_t count = static_cast<int32_t>(points.size());
    std::vector<double> single(points.size() * ZEOT_RESULT_SIZE);
    for (std::size_t k = 0; k < points.size(); ++k) {
        int32_t q = 0;
        // Results lie one after another in blocks of ZEOT_RESULT_SIZE doubles, point k starting at
        // k * ZEOT_RESULT_SIZE. The batch's output is compared as one array, so it has to use the
        // same layout.
        zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &p, &points[k],
                                  &single[k * ZEOT_RESULT_SIZE], &q);
    }
    for (int32_t threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::vector<double> res(single.size());
        std::vector<int32_t> codes(points.size());
        ASSERT_EQ(zeot_calculate_batch_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &p,
                                                  count, points.data(), res.data(), codes.data(),
                                                  nullptr, threads),
                  ZEOT_OK);
        EXPECT_EQ(std::memcmp(res.data(), single.data(), res.size() * sizeof(double)), 0);
    }
}

TEST(PairDataC, RefusedPairsGiveTheirCodeAndASentenceNamingThePair) {
    const int32_t ids[] = {22, 47, 11};
    const double nan = std::nan("");
    // The Overrides are held by value, so the pointers that c.o.c() hands out remain valid while
    // the table exists.
    struct Case {
        const char* what;
        Overrides o;
        int32_t code;
        const char* names;  // in the sentence
    };
    // A valid pair of the bank with only the form spoiled, so nothing else in it can be the cause
    // of the refusal.
    zeot_special_pair bad_form = bank_special(22, 47);
    bad_form.form = 7;
    // The expected names follow the order in which the override gives its pair: 22-11 is reported
    // as carbon dioxide-propane and 11-22 as propane-carbon dioxide.
    const std::vector<Case> refused = {
        {"a component of another mixture", {"", {{22, 7, 0.9}}, {}, {}}, ZEOT_ERR_REFUSED_ID,
         "identifier 7"},
        {"a pair of one component", {"", {{22, 22, 0.9}}, {}, {}}, ZEOT_ERR_PAIR_DATA,
         "carbon dioxide-carbon dioxide"},
        {"a pair factor of 0", {"", {{22, 11, 0.0}}, {}, {}}, ZEOT_ERR_PAIR_DATA,
         "carbon dioxide-propane"},
        {"a pair factor not finite", {"", {{11, 22, nan}}, {}, {}}, ZEOT_ERR_PAIR_DATA,
         "propane-carbon dioxide"},
        {"a special pair of no form", {"", {}, {bad_form}, {}}, ZEOT_ERR_PAIR_DATA,
         "carbon dioxide-methanol"},
        {"a K-value correction not finite", {"", {}, {}, {{47, 11, 1, 0, 1.0, nan, 0.0, 0.0}}},
         ZEOT_ERR_PAIR_DATA, "methanol-propane"},
    };
    const zeot_point at = point_tp(300.0, 1.5e6);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const zeot_pairs p = c.o.c();
        // 42 is a marker: if the refused call touched the first slot, the check below would see
        // another number.
        double res[ZEOT_RESULT_SIZE] = {42.0};
        int32_t q = 0;
        EXPECT_EQ(zeot_calculate_with_pairs(ZEOT_CALC_FLASH_TP, 3, ids, kZ.data(), &p, &at, res,
                                            &q),
                  c.code);
        EXPECT_EQ(res[0], 42.0);  // nothing written
        char text[256];
        // The check gives the same code as the calculation without computing anything, and it is
        // the call that supplies the sentence naming the pair.
        EXPECT_EQ(zeot_pairs_check(3, ids, &p, text, sizeof text, nullptr), c.code);
        EXPECT_NE(std::string(text).find(c.names), std::string::npos) << text;
        // The C++ Mixture refuses the same overrides with the same code
        // (its form is an enum: no invalid one to give it).
        zeot::Mixture m = zeot::Mixture::from_ids(kIds, kZ);
        if (!c.o.special.empty()) continue;
        try {
            c.o.apply(m);
            // Reached only if no setter threw, which means the Mixture took a value the C
            // functions refuse.
            ADD_FAILURE() << "accepted";
        } catch (const zeot::Error& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    for (const Case& c : refused) {  // through the C++ interface's C functions
        SCOPED_TRACE(c.what);
        const zeot_pairs p = c.o.c();
        zeot_critical_point_result r{};
        EXPECT_EQ(zeot_critical_point_with_pairs(3, ids, kZ.data(), &p, &r), c.code);
    }
    // More than 20 corrected pairs: every ordered pair of six components.
    const int32_t six[] = {1, 2, 3, 4, 5, 6};
    // Corrections are ordered, so a-b and b-a count separately: six components give 6 * 5 = 30
    // entries, ten more than allowed.
    std::vector<zeot_k_correction> all;
    for (int32_t a : six) {
        for (int32_t b : six) {
            if (a != b) all.push_back({a, b, 1, 0, 1.0, 0.0, 0.0, 0.0});
        }
    }
    zeot_pairs p{};
    p.k_count = static_cast<int32_t>(all.size());
    p.k_corrections = all.data();
    char text[256];
    EXPECT_EQ(zeot_pairs_check(6, six, &p, text, sizeof text, nullptr), ZEOT_ERR_PAIR_DATA);
    EXPECT_NE(std::string(text).find("20 K-value correction pairs"), std::string::npos) << text;
    // The limit is inclusive. The array is the same one; lowering the count offers only its first
    // 20 entries.
    p.k_count = 20;
    EXPECT_EQ(zeot_pairs_check(6, six, &p, text, sizeof text, nullptr), ZEOT_OK);
    // The buffer still holds the previous refusal's sentence, so an accepted set has to clear it.
    EXPECT_STREQ(text, "");
    // The count is still 20: entries announced without an array are refused.
    p.k_corrections = nullptr;
    EXPECT_EQ(zeot_pairs_check(6, six, &p, text, sizeof text, nullptr), ZEOT_ERR_PAIR_DATA);
}

// CO2-propane: no K-value correction pair in the bank; one added changes the
// envelope, in C++ and through C alike.
TEST(PairDataC, TheEnvelopeCriticalPointAndDiagramsApplyTheOverrides) {
    const std::vector<int> ids = {22, 11};
    const std::vector<double> z = {0.4, 0.6};
    zeot::Mixture bank = zeot::Mixture::from_ids(ids, z);
    zeot::Mixture corrected = bank;
    corrected.set_k_correction({11, 22, true, 0.9, 0.0, 0.0, 0.0});
    zeot::EnvelopeOptions opt;
    // The same 400 is passed to the C call below. Both traces need the same limit, as their points
    // are compared one by one.
    opt.max_points = 400;
    const zeot::PhaseEnvelope e0 = zeot::envelope(bank, opt);
    const zeot::PhaseEnvelope e1 = zeot::envelope(corrected, opt);
    ASSERT_FALSE(e0.envelope.points.empty());
    ASSERT_FALSE(e1.envelope.points.empty());
    EXPECT_NE(e0.cricondenbar.P, e1.cricondenbar.P);

    const int32_t cids[] = {22, 11};
    const Overrides o{"", {}, {}, {{11, 22, 1, 0, 0.9, 0.0, 0.0, 0.0}}};
    const zeot_pairs p = o.c();
    // Room for a single curve, and for 2000 points where the trace is limited to 400, so the
    // capacity of the buffer does not cut the curve short.
    std::vector<zeot_envelope_curve> curves(1);
    std::vector<zeot_envelope_point> points(2000);
    zeot_envelope_special special{};
    int32_t count = 0;
    ASSERT_EQ(zeot_envelope_with_pairs(2, cids, z.data(), &p, nullptr, 0, 0.0, 400, curves.data(),
                                       points.data(), nullptr, nullptr, nullptr,
                                       static_cast<int32_t>(points.size()), &count, &special),
              ZEOT_OK);
    // Asserted before the loop, which uses count to index the C++ points as well.
    ASSERT_EQ(static_cast<std::size_t>(count), e1.envelope.points.size());
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(points[i].T, e1.envelope.points[i].T);
        EXPECT_EQ(points[i].P, e1.envelope.points[i].P);
    }
    EXPECT_EQ(special.cricondenbar.P, e1.cricondenbar.P);

    // A pair factor moves the critical point and the P-x-y diagram.
    zeot::Mixture factor = bank;
    factor.set_pair_factor(22, 11, 0.8);
    const zeot::CriticalPointResult c0 = zeot::critical_point(bank);
    const zeot::CriticalPointResult c1 = zeot::critical_point(factor);
    EXPECT_NE(c0.P, c1.P);
    const Overrides f{"", {{22, 11, 0.8}}, {}, {}};
    const zeot_pairs fp = f.c();
    zeot_critical_point_result r{};
    ASSERT_EQ(zeot_critical_point_with_pairs(2, cids, z.data(), &fp, &r), ZEOT_OK);
    EXPECT_EQ(r.P, c1.P);
    EXPECT_EQ(r.T, c1.T);

    // The 11 after the temperature is not propane's identifier: the C call below passes the pair
    // 22, 11 and then this same argument again after 280.0.
    const zeot::BinaryDiagram d0 = zeot::pxy(bank, 280.0, 11);
    const zeot::BinaryDiagram d1 = zeot::pxy(factor, 280.0, 11);
    ASSERT_FALSE(d1.branches.empty());
    std::vector<zeot_binary_point> bp(200);
    ASSERT_EQ(zeot_pxy_with_pairs(22, 11, &fp, 280.0, 11, bp.data(),
                                  static_cast<int32_t>(bp.size()), &count),
              ZEOT_OK);
    ASSERT_GE(count, 3);
    // The trace steps in pressure: the compositions move.
    EXPECT_EQ(bp[5].x1, d1.branches[0].points[5].x1);
    EXPECT_EQ(bp[5].y1, d1.branches[0].points[5].y1);
    EXPECT_NE(d0.branches[0].points[5].x1, d1.branches[0].points[5].x1);
}

// Binary mode keeps the line ends as they are on disk, which matters for an exact comparison. A
// file that cannot be opened gives an empty string, so the comparison then fails instead of the
// read.
std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The file the Python package's tests compare their own writing with, and
// read back: the one format of both.
TEST(PairDataC, TheSharedFileIsWhatTheMixtureWrites) {
    zeot::Mixture m({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    m.set_pair_factor(22, 11, 0.9);
    // A copy of the bank's pair: the energies keep the bank's values, and the Mixture changes only
    // when the copy is set.
    zeot::SpecialPair p = *m.special_pair(22, 47);
    p.alpha = 0.0;
    p.alpha_T = 0.0;
    m.set_special_pair(p);
    m.set_k_correction({11, 22, true, 0.95, 0.01, 280.0, 0.03});
    // A correction marked absent is an override too, so the file covers this form beside the one
    // with parameters.
    m.set_k_correction({47, 11, false});
    const std::string file = std::string(ZEOT_TEST_SOURCE_DIR) + "/tests/data/pairs.json";
    // Compared as text, so the order of members, the spacing and the digits of each number are all
    // part of the format. A change to the writer needs a matching change to pairs.json.
    EXPECT_EQ(m.overrides_json(), read_text(file));
    zeot::Mixture back({{"CO2", 0.3}, {"methanol", 0.2}, {"propane", 0.5}});
    back.load_overrides(file);
    EXPECT_EQ(back.overrides_json(), m.overrides_json());
}

}  // namespace
