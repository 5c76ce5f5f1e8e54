// Derived properties of a State of the C++ interface: the state's values
// handed to the derived-properties call of the interface layer, on the
// calling thread's model state.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "api/api_detail.hpp"
#include "interface/derived_properties_call.hpp"
#include "interface/fp_guard.hpp"

namespace zeot {

namespace {

// One phase into p, reusing its vectors' storage.
void phase_into(const DerivedPhase& d, int N, DerivedPhaseProperties& p) {
    if (!d.present) {
        // The target may hold an earlier state's values, so an absent phase is reset to defaults
        // as a whole and not merely marked absent.
        p = DerivedPhaseProperties{};
        return;
    }
    const SinglePhaseProperties& s = d.properties;
    p.present = true;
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
    const LnPhiDerivatives& f = d.fugacity;
    p.ln_phi.assign(f.ln_phi, f.ln_phi + N);
    p.dln_phi_dT.assign(f.d_dT, f.d_dT + N);
    p.dln_phi_dP.resize(static_cast<std::size_t>(N));
    p.dln_phi_dn.resize(static_cast<std::size_t>(N) * static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
        p.dln_phi_dP[i] = f.d_dP[i] / 1000.0;  // 1/kPa -> 1/Pa
        // The N by N matrix is stored row by row: i is the component whose ln phi is
        // differentiated, j the mole number. With N = 3, entry i = 1, j = 2 is at index 5.
        for (int j = 0; j < N; ++j) p.dln_phi_dn[i * N + j] = f.d_dn[i][j];
    }
    p.residual_gibbs_energy = d.residual_gibbs;
}

}  // namespace

// Checks the state, converts it to the units of the interface layer, makes the call and copies the
// result. Everything that can be refused is settled before out is touched, so an Error leaves it
// as it was.
void properties(const Mixture& mixture, const State& state, DerivedProperties& out) {
    if (mixture.empty() || state.ids != mixture.ids()) {
        throw Error(ZEOT_ERR_REFUSED_N,
                    "Refused: the state was not calculated for this mixture (its component "
                    "identifiers differ from the mixture's).");
    }
    const int N = static_cast<int>(mixture.size());
    for (const PhaseState* p : {&state.liquid, &state.vapour}) {
        if (!p->present) continue;
        // The copy into x and y below reads N fractions from each present phase, so a shorter
        // composition must be stopped here.
        if (p->composition.size() != mixture.size()) {
            throw Error(ZEOT_ERR_REFUSED_N,
                        "Refused: a phase of the state has " + std::to_string(p->composition.size()) +
                            " mole fractions for a mixture of " + std::to_string(N) +
                            " components.");
        }
        // Written as !(v > 0) so that NaN is refused too, as every comparison with NaN is false;
        // isfinite() then catches infinity. Temperature and pressure are tested the same way.
        if (!(p->molar_volume > 0.0) || !std::isfinite(p->molar_volume)) {
            throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                        "Refused: a phase of the state has no finite positive molar volume.");
        }
    }
    if (!(state.T > 0.0) || !std::isfinite(state.T)) throw Error(ZEOT_ERR_REFUSED_TEMPERATURE);
    if (!(state.P > 0.0) || !std::isfinite(state.P)) throw Error(ZEOT_ERR_REFUSED_PRESSURE);
    double x[kMaxComponents];
    double y[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        // An absent phase gets zeros, and its composition, which was not checked above, is not
        // read.
        x[i] = state.liquid.present ? state.liquid.composition[i] : 0.0;
        y[i] = state.vapour.present ? state.vapour.composition[i] : 0.0;
    }
    DerivedPropertiesRequest r;
    r.n = N;
    r.ids = mixture.ids().data();
    r.z = mixture.fractions().data();
    // Declared outside the if because the request keeps a pointer to it, which must stay valid
    // until the call below. Without overrides r.pairs keeps its default.
    PairOverrides pairs;
    if (mixture.has_overrides()) {
        model_overrides(mixture, pairs);
        r.pairs = &pairs;
    }
    r.in.T = state.T;
    // The interface layer works in kPa, so 101325 Pa is passed as 101.325. The molar volumes below
    // are scaled by 1000 the other way.
    r.in.P = state.P / 1000.0;
    r.in.L = state.liquid_fraction;
    r.in.kind = point_kind_of(calculation_code(state.calculation), state.liquid.present,
                              state.vapour.present, state.liquid_fraction);
    r.in.liquid_present = state.liquid.present;
    r.in.vapour_present = state.vapour.present;
    r.in.x = x;
    r.in.y = y;
    r.in.V_liquid = state.liquid.molar_volume * 1000.0;
    r.in.V_vapour = state.vapour.molar_volume * 1000.0;
    const DerivedState* d = nullptr;
    std::int32_t err = 0;
    {
        // The inner block ends the guard's life right after the call, so the throw and the copying
        // below run outside it.
        FpEnvironmentGuard fp_guard;
        err = derived_properties_on_thread(r, d);
    }
    if (err != 0) throw Error(err);

    phase_into(d->liquid, N, out.liquid);
    phase_into(d->vapour, N, out.vapour);
    out.K.clear();
    // K-values need both phases, so with a single phase the list stays empty. With y = 0.6 and x =
    // 0.2 the value is 3; a component with no liquid fraction gets NaN instead of a division by
    // zero.
    if (state.liquid.present && state.vapour.present) {
        out.K.resize(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) {
            out.K[i] = x[i] > 0.0 ? y[i] / x[i] : std::numeric_limits<double>::quiet_NaN();
        }
    }
    // Cleared first because out may come from an earlier call, and a value not available for this
    // state must not show the old one.
    out.speed_of_sound.reset();
    out.joule_thomson.reset();
    out.saturation_slope.reset();
    if (d->has_wood_speed) out.speed_of_sound = d->wood_speed_of_sound;
    if (d->has_equilibrium_joule_thomson) out.joule_thomson = d->equilibrium_joule_thomson;
    if (d->has_saturation_slope) out.saturation_slope = d->saturation_slope;
}

// For a single state. A loop over many states does better with the overload above, which can reuse
// the storage in out.
DerivedProperties properties(const Mixture& mixture, const State& state) {
    DerivedProperties out;
    properties(mixture, state, out);
    return out;
}

}  // namespace zeot
