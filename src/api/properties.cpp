// Derived properties of a State of the C++ interface: the mixture is set up
// on a model of the call's own, and each phase the state reports is handed
// to the equilibrium layer's derived-state routine at the state's T and P.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "api/api_detail.hpp"
#include "equilibrium/derived_state.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "interface/export_frame.hpp"
#include "interface/fp_guard.hpp"

namespace zeot {

namespace {

StatePointKind point_kind(const State& s) {
    switch (s.calculation) {
        case Calculation::flash_tp:
        case Calculation::flash_ph:
        case Calculation::flash_ps:
            return s.liquid.present && s.vapour.present ? StatePointKind::split
                                                        : StatePointKind::single_phase;
        case Calculation::bubble_temperature:
        case Calculation::bubble_temperature_near:
            return StatePointKind::bubble_point;
        case Calculation::dew_temperature:
            return StatePointKind::dew_point;
        case Calculation::saturation_temperature:
        case Calculation::saturation_pressure:
            // L = 0 asks for the dew point, any other value for the bubble point.
            return s.liquid_fraction == 0.0 ? StatePointKind::dew_point
                                            : StatePointKind::bubble_point;
    }
    return StatePointKind::single_phase;
}

DerivedPhaseProperties phase_of(const DerivedPhase& d, int N) {
    DerivedPhaseProperties p;
    if (!d.present) return p;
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
        for (int j = 0; j < N; ++j) p.dln_phi_dn[i * N + j] = f.d_dn[i][j];
    }
    p.residual_gibbs_energy = d.residual_gibbs;
    return p;
}

// The model state and work areas of the calls of one thread: allocated and
// cleared once, then reused (the set-up prepares a used model exactly as a
// new one, as the exports' process-wide model relies on).
struct PropertiesCall {
    Model model;
    DerivedState derived;
    DerivedStateWork work;
    // The mixture the model was last set up for: a call for the same one
    // keeps the set-up and only re-evaluates its special pairs.
    std::vector<int> ids;
    std::vector<double> fractions;
    MixtureSetup setup;
    // The interaction parameters of a mixture that sets any (such a mixture
    // is always set up afresh).
    PairOverrides overrides;
};

PropertiesCall& thread_call() {
    thread_local const std::unique_ptr<PropertiesCall> call = std::make_unique<PropertiesCall>();
    return *call;
}

}  // namespace

DerivedProperties properties(const Mixture& mixture, const State& state) {
    if (mixture.empty() || state.ids != mixture.ids()) {
        throw Error(ZEOT_ERR_REFUSED_N,
                    "Refused: the state was not calculated for this mixture (its component "
                    "identifiers differ from the mixture's).");
    }
    const int N = static_cast<int>(mixture.size());
    PropertiesCall& call = thread_call();
    Model& m = call.model;
    double z[kMaxComponents] = {};
    int ids[kMaxComponents] = {};
    double x[kMaxComponents] = {};
    double y[kMaxComponents] = {};
    for (int i = 0; i < N; ++i) {
        ids[i] = mixture.ids()[i];
        z[i] = mixture.fractions()[i];
        if (state.liquid.present) x[i] = state.liquid.composition[i];
        if (state.vapour.present) y[i] = state.vapour.composition[i];
    }
    DerivedStateInput in;
    in.T = state.T;
    in.P = state.P / 1000.0;
    in.L = state.liquid_fraction;
    in.kind = point_kind(state);
    in.liquid_present = state.liquid.present;
    in.vapour_present = state.vapour.present;
    in.x = x;
    in.y = y;
    in.V_liquid = state.liquid.molar_volume * 1000.0;
    in.V_vapour = state.vapour.molar_volume * 1000.0;
    int err = 0;
    {
        FpEnvironmentGuard fp_guard;
        PairLookup lookup = PairLookup::reevaluate;
        const bool own_pairs = mixture.has_overrides();
        if (own_pairs || call.ids != mixture.ids() || call.fractions != mixture.fractions()) {
            call.ids.clear();  // no set-up recorded while it is made
            m.pair_overrides = nullptr;
            if (own_pairs) {
                model_overrides(mixture, call.overrides);
                m.pair_overrides = &call.overrides;
            }
            call.setup = set_up_mixture(m, N, ids, z);
            if (!own_pairs) {
                call.ids = mixture.ids();
                call.fractions = mixture.fractions();
            }
            lookup = PairLookup::look_up;
        }
        err = derive_state(m, kExportR, call.setup.k_correction_pairs, lookup, in, call.work,
                           call.derived);
    }
    if (err != 0) throw Error(err);

    const DerivedState& d = call.derived;
    DerivedProperties out;
    out.liquid = phase_of(d.liquid, N);
    out.vapour = phase_of(d.vapour, N);
    if (state.liquid.present && state.vapour.present) {
        out.K.resize(static_cast<std::size_t>(N));
        for (int i = 0; i < N; ++i) {
            out.K[i] = x[i] > 0.0 ? y[i] / x[i] : std::numeric_limits<double>::quiet_NaN();
        }
    }
    if (d.has_wood_speed) out.speed_of_sound = d.wood_speed_of_sound;
    if (d.has_equilibrium_joule_thomson) out.joule_thomson = d.equilibrium_joule_thomson;
    if (d.has_saturation_slope) out.saturation_slope = d.saturation_slope;
    return out;
}

}  // namespace zeot
