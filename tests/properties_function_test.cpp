// zeot_properties, the C function of the derived properties: the numbers of
// zeot::properties bit for bit, from the state's values as a C caller holds
// them, and its refusals.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {
namespace {

// Checks that the C entry point for derived properties returns exactly the doubles of the C++
// interface, and that it reports a specific code for unusable input. States solved in C++ are
// flattened into the plain C struct, passed through the C call, and the result is compared field
// by field with the C++ answer. The refusal test starts from one accepted struct and spoils a copy
// of it for each table row, so the expected code has a single cause.
zeot_state_values values_of(const State& s, std::int32_t calculation) {
    // Zero-initialising matters because the loop below fills only the mixture's slots of a present
    // phase; the rest of x and y stay 0.
    zeot_state_values v{};
    v.calculation = calculation;
    // Bit mask: liquid alone gives 1, vapour alone 2, both 3.
    v.phases = (s.liquid.present ? 1 : 0) | (s.vapour.present ? 2 : 0);
    v.T = s.T;
    v.P = s.P;
    v.liquid_fraction = s.liquid_fraction;
    v.liquid_molar_volume = s.liquid.molar_volume;
    v.vapour_molar_volume = s.vapour.molar_volume;
    for (std::size_t i = 0; i < s.ids.size(); ++i) {
        if (s.liquid.present) v.x[i] = s.liquid.composition[i];
        if (s.vapour.present) v.y[i] = s.vapour.composition[i];
    }
    return v;
}

// Comparisons are exact, with no tolerance, so a different order of arithmetic on either side can
// fail them. For an absent phase only the flag is checked.
void expect_same_phase(const DerivedPhaseProperties& a, const zeot_derived_phase& b, int n) {
    EXPECT_EQ(a.present, b.present != 0);
    if (!a.present) return;
    EXPECT_EQ(a.molar_volume, b.molar_volume);
    EXPECT_EQ(a.cp, b.cp);
    EXPECT_EQ(a.cv, b.cv);
    EXPECT_EQ(a.speed_of_sound, b.speed_of_sound);
    EXPECT_EQ(a.joule_thomson, b.joule_thomson);
    EXPECT_EQ(a.isothermal_compressibility, b.isothermal_compressibility);
    EXPECT_EQ(a.residual_gibbs_energy, b.residual_gibbs_energy);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(a.ln_phi[i], b.ln_phi[i]);
        EXPECT_EQ(a.dln_phi_dT[i], b.dln_phi_dT[i]);
        EXPECT_EQ(a.dln_phi_dP[i], b.dln_phi_dP[i]);
        // The C matrix is packed row by row with the actual component count as stride: for n = 3,
        // i = 1, j = 2 is element 5.
        for (int j = 0; j < n; ++j) EXPECT_EQ(a.dln_phi_dn_at(i, j), b.dln_phi_dn[i * n + j]);
    }
}

TEST(PropertiesFunction, GivesTheNumbersOfTheCppInterface) {
    const Mixture mix({{"propane", 0.3}, {"n-butane", 0.4}, {"n-pentane", 0.3}});
    struct Case {
        State state;
        std::int32_t calculation;
    };
    const std::vector<Case> cases = {
        {flash_tp(mix, 340.0, 7.0e5), ZEOT_CALC_FLASH_TP},
        {flash_tp(mix, 300.0, 2.0e6), ZEOT_CALC_FLASH_TP},
        {bubble_pressure(mix, 330.0), ZEOT_CALC_SATURATION_PRESSURE},
        {dew_temperature(mix, 5.0e5), ZEOT_CALC_DEW_TEMPERATURE},
    };
    const std::vector<std::int32_t> ids(mix.ids().begin(), mix.ids().end());
    for (const Case& c : cases) {
        const DerivedProperties cpp = properties(mix, c.state);
        const zeot_state_values v = values_of(c.state, c.calculation);
        zeot_derived_properties out;
        // A fatal assertion, since out is uninitialised and must not be read after a failed call.
        ASSERT_EQ(zeot_properties(3, ids.data(), mix.fractions().data(), &v, &out), ZEOT_OK);
        expect_same_phase(cpp.liquid, out.liquid, 3);
        expect_same_phase(cpp.vapour, out.vapour, 3);
        EXPECT_EQ(cpp.speed_of_sound.has_value(), out.has_speed_of_sound != 0);
        // A C++ optional without a value must appear as 0.0 in the C struct.
        EXPECT_EQ(cpp.joule_thomson.value_or(0.0), out.joule_thomson);
        EXPECT_EQ(cpp.saturation_slope.value_or(0.0), out.saturation_slope);
        for (std::size_t i = 0; i < cpp.K.size(); ++i) EXPECT_EQ(cpp.K[i], out.K[i]);
    }
}

TEST(PropertiesFunction, RefusesWhatItCannotUse) {
    const Mixture mix({{"propane", 0.5}, {"n-butane", 0.5}});
    const std::int32_t ids[] = {11, 13};
    const double z[] = {0.5, 0.5};
    const zeot_state_values good = values_of(flash_tp(mix, 300.0, 2.0e6), ZEOT_CALC_FLASH_TP);
    zeot_derived_properties out;
    // A non-zero fill makes even a write of zeros visible to the memcmp below.
    std::memset(&out, 0x5a, sizeof out);
    const zeot_derived_properties untouched = out;
    struct Refusal {
        const char* what;
        zeot_state_values v;
        std::int32_t n;
        std::int32_t code;
    };
    std::vector<Refusal> cases;
    // Each change acts on a fresh copy of good, so alterations never accumulate across rows.
    auto with = [&](const char* what, auto change, std::int32_t code, std::int32_t n = 2) {
        zeot_state_values v = good;
        change(v);
        cases.push_back({what, v, n, code});
    };
    with("no such calculation", [](zeot_state_values& v) { v.calculation = 9; },
         ZEOT_ERR_NO_SUCH_CALCULATION);
    with("no phase", [](zeot_state_values& v) { v.phases = 0; }, ZEOT_ERR_REFUSED_STATE_VALUE);
    with("a reported phase without a volume",
         [](zeot_state_values& v) { v.liquid_molar_volume = 0.0; }, ZEOT_ERR_REFUSED_STATE_VALUE);
    with("a temperature not finite", [](zeot_state_values& v) { v.T = -1.0; },
         ZEOT_ERR_REFUSED_TEMPERATURE);
    with("a pressure of zero", [](zeot_state_values& v) { v.P = 0.0; }, ZEOT_ERR_REFUSED_PRESSURE);
    // The state stays valid here; only the count passed to the call is 0.
    with("no component", [](zeot_state_values&) {}, ZEOT_ERR_REFUSED_N, 0);
    for (const Refusal& r : cases) {
        EXPECT_EQ(zeot_properties(r.n, ids, z, &r.v, &out), r.code) << r.what;
        EXPECT_EQ(std::memcmp(&out, &untouched, sizeof out), 0) << r.what << ": wrote out";
    }
    // Null pointers are tested outside the table, whose loop passes valid pointers throughout.
    EXPECT_EQ(zeot_properties(2, ids, z, &good, nullptr), ZEOT_ERR_NULL_POINTER);
    EXPECT_EQ(zeot_properties(2, nullptr, z, &good, &out), ZEOT_ERR_NULL_POINTER);
    const std::int32_t twice[] = {11, 11};
    EXPECT_EQ(zeot_properties(2, twice, z, &good, &out), ZEOT_ERR_REFUSED_DUPLICATE_ID);
}

}  // namespace
}  // namespace zeot
