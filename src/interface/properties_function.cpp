// zeot_properties: the derived properties of a state for C and the other
// languages that reach the library through its C functions.
#include <cmath>
#include <cstring>

#include "interface/derived_properties_call.hpp"
#include "interface/fp_guard.hpp"
#include "interface/input_checks.hpp"
#include "interface/pair_data_call.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// Computes derived properties at a state the caller already has, such as the result of an earlier
// calculation. Both exported functions lead to properties, which checks the arguments, converts
// pairs and units into a request, runs it under the floating-point guard and copies the answer
// into the C structs. Nothing is written to out until the checks and the calculation have
// succeeded.
bool positive(double v) { return std::isfinite(v) && v > 0.0; }

void copy_phase(const DerivedPhase& d, std::int32_t n, zeot_derived_phase& p) {
    // An absent phase is reported as zeros with present 0. For a present one this also clears the
    // array elements beyond the n components.
    std::memset(&p, 0, sizeof p);
    if (!d.present) return;
    const SinglePhaseProperties& s = d.properties;
    p.present = 1;
    p.molar_volume = s.V;
    p.cv = s.cv;
    p.cp = s.cp;
    p.cp_cv_ratio = s.cp_cv_ratio;
    p.isentropic_exponent = s.isentropic_exponent;
    p.speed_of_sound = s.speed_of_sound;
    p.joule_thomson = s.joule_thomson;
    p.isothermal_compressibility = s.isothermal_compressibility;
    p.volume_expansivity = s.volume_expansivity;
    p.dP_dT_V = s.dP_dT_V;
    p.dP_dV_T = s.dP_dV_T;
    p.dH_dP_T = s.dH_dP_T;
    p.residual_gibbs_energy = d.residual_gibbs;
    for (std::int32_t i = 0; i < n; ++i) {
        p.ln_phi[i] = d.fugacity.ln_phi[i];
        p.dln_phi_dT[i] = d.fugacity.d_dT[i];
        p.dln_phi_dP[i] = d.fugacity.d_dP[i] / 1000.0;  // 1/kPa -> 1/Pa
        // The matrix is packed with a stride of n, not of the maximum number of components: for n
        // = 3, row 1 and column 2 land in element 5.
        for (std::int32_t j = 0; j < n; ++j) p.dln_phi_dn[i * n + j] = d.fugacity.d_dn[i][j];
    }
}

}  // namespace

}  // namespace zeot

namespace zeot {

namespace {

int32_t properties(int32_t n, const int32_t* ids, const double* z, const zeot_pairs* pairs,
                   const zeot_state_values* state, zeot_derived_properties* out) {
    // pairs is left out of this test because null is valid there and means the data bank's
    // parameters.
    if (ids == nullptr || z == nullptr || state == nullptr || out == nullptr) {
        return ZEOT_ERR_NULL_POINTER;
    }
    if (state->calculation < ZEOT_CALC_FLASH_TP ||
        state->calculation > ZEOT_CALC_SATURATION_PRESSURE) {
        return ZEOT_ERR_NO_SUCH_CALCULATION;
    }
    const int32_t refused = zeot::c_mixture_refusal(n, ids, z);
    if (refused != ZEOT_OK) return refused;
    if (!zeot::positive(state->T)) return ZEOT_ERR_REFUSED_TEMPERATURE;
    if (!zeot::positive(state->P)) return ZEOT_ERR_REFUSED_PRESSURE;
    const bool liquid = (state->phases & 1) != 0;
    const bool vapour = (state->phases & 2) != 0;
    // Bit 1 is the liquid and bit 2 the vapour, so 3 means both. The range test also refuses a
    // value like 5, which has the liquid bit but an unknown one beside it. A molar volume is
    // checked only for a phase that is present.
    if (state->phases < 1 || state->phases > 3 || !std::isfinite(state->liquid_fraction) ||
        (liquid && !zeot::positive(state->liquid_molar_volume)) ||
        (vapour && !zeot::positive(state->vapour_molar_volume))) {
        return ZEOT_ERR_REFUSED_STATE_VALUE;
    }
    // Declared at this level because the request keeps a pointer to it until the calculation is
    // done.
    zeot::PairOverrides converted;
    // A negative count also counts as carrying pairs, so it reaches pairs_from_c and is refused
    // there instead of being ignored.
    if (zeot::carries_pairs(pairs)) {
        const int32_t code = zeot::pairs_from_c(n, ids, pairs, converted);
        if (code != ZEOT_OK) return code;
    }

    zeot::DerivedPropertiesRequest r;
    r.n = n;
    r.ids = ids;
    r.z = z;
    r.pairs = zeot::carries_pairs(pairs) ? &converted : nullptr;
    r.in.T = state->T;
    // Pa to kPa: 101325 becomes 101.325. The molar volumes below are multiplied by 1000 in turn,
    // 0.025 becoming 25, so the product of pressure and volume keeps its value.
    r.in.P = state->P / 1000.0;
    r.in.L = state->liquid_fraction;
    r.in.kind = zeot::point_kind_of(state->calculation, liquid, vapour, state->liquid_fraction);
    r.in.liquid_present = liquid;
    r.in.vapour_present = vapour;
    r.in.x = state->x;
    r.in.y = state->y;
    r.in.V_liquid = liquid ? state->liquid_molar_volume * 1000.0 : 0.0;
    r.in.V_vapour = vapour ? state->vapour_molar_volume * 1000.0 : 0.0;
    const zeot::DerivedState* d = nullptr;
    int32_t code = 0;
    {
        // The inner block ends the guard's life as soon as the calculation returns, before the
        // results are copied.
        zeot::FpEnvironmentGuard fp_guard;
        code = zeot::derived_properties_on_thread(r, d);
    }
    if (code != ZEOT_OK) return code;

    zeot::copy_phase(d->liquid, n, out->liquid);
    zeot::copy_phase(d->vapour, n, out->vapour);
    // Runs over the full array so that elements beyond n are set to 0. K is y/x, for example 0.5 /
    // 0.2 = 2.5, and stays 0 when a phase is missing or x is not positive, which avoids a division
    // by zero.
    for (int32_t i = 0; i < ZEOT_MAX_COMPONENTS; ++i) {
        out->K[i] = liquid && vapour && i < n && state->x[i] > 0.0 ? state->y[i] / state->x[i]
                                                                   : 0.0;
    }
    // The flags tell a property that was not obtained from one whose value is 0, since both are
    // reported as 0.
    out->has_speed_of_sound = d->has_wood_speed ? 1 : 0;
    out->has_joule_thomson = d->has_equilibrium_joule_thomson ? 1 : 0;
    out->has_saturation_slope = d->has_saturation_slope ? 1 : 0;
    out->unused = 0;
    out->speed_of_sound = d->has_wood_speed ? d->wood_speed_of_sound : 0.0;
    out->joule_thomson = d->has_equilibrium_joule_thomson ? d->equilibrium_joule_thomson : 0.0;
    out->saturation_slope = d->has_saturation_slope ? d->saturation_slope : 0.0;
    return ZEOT_OK;
}

}  // namespace

}  // namespace zeot

extern "C" {

int32_t ZEOT_CALL zeot_properties(int32_t n, const int32_t* ids, const double* z,
                                  const struct zeot_state_values* state,
                                  struct zeot_derived_properties* out) {
    return zeot::properties(n, ids, z, nullptr, state, out);
}

int32_t ZEOT_CALL zeot_properties_with_pairs(int32_t n, const int32_t* ids, const double* z,
                                             const struct zeot_pairs* pairs,
                                             const struct zeot_state_values* state,
                                             struct zeot_derived_properties* out) {
    return zeot::properties(n, ids, z, pairs, state, out);
}

}  // extern "C"

static_assert(sizeof(zeot_state_values) == 368, "zeot_state_values has no padding");
static_assert(sizeof(zeot_derived_phase) == 3792, "zeot_derived_phase has no padding");
// Two phases of 3792 bytes make 7584; the K values, the four integers and the three doubles fill
// the remaining 200.
static_assert(sizeof(zeot_derived_properties) == 7784, "zeot_derived_properties has no padding");
