// One model state per thread for the derived properties: allocated and
// cleared once, then reused (the set-up prepares a used model exactly as a
// new one, as the legacy exports' process-wide model relies on).
#include "interface/derived_properties_call.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "equilibrium/mixture_setup.hpp"
#include "interface/export_frame.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

struct ThreadCall {
    Model model;
    DerivedState derived;
    DerivedStateWork work;
    // The mixture the model was last set up for, empty when none is kept.
    std::vector<int> ids;
    std::vector<double> z;
    MixtureSetup setup;
};

ThreadCall* thread_call() {
    thread_local const std::unique_ptr<ThreadCall> call(new (std::nothrow) ThreadCall());
    return call.get();
}

}  // namespace

StatePointKind point_kind_of(std::int32_t calculation, bool liquid, bool vapour, double L) {
    switch (calculation) {
        case ZEOT_CALC_FLASH_TP:
        case ZEOT_CALC_FLASH_PH:
        case ZEOT_CALC_FLASH_PS:
            return liquid && vapour ? StatePointKind::split : StatePointKind::single_phase;
        case ZEOT_CALC_BUBBLE_TEMPERATURE:
        case ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR: return StatePointKind::bubble_point;
        case ZEOT_CALC_DEW_TEMPERATURE: return StatePointKind::dew_point;
        default:
            // Saturation temperature and pressure: L = 0 asks for the dew
            // point, any other value for the bubble point.
            return L == 0.0 ? StatePointKind::dew_point : StatePointKind::bubble_point;
    }
}

std::int32_t derived_properties_on_thread(const DerivedPropertiesRequest& r,
                                          const DerivedState*& out) {
    ThreadCall* call = thread_call();
    if (call == nullptr) return ZEOT_ERR_OUT_OF_MEMORY;
    Model& m = call->model;
    PairLookup lookup = PairLookup::reevaluate;
    const bool same = r.pairs == nullptr && call->ids.size() == static_cast<std::size_t>(r.n) &&
                      std::equal(call->ids.begin(), call->ids.end(), r.ids) &&
                      std::equal(call->z.begin(), call->z.end(), r.z);
    if (!same) {
        call->ids.clear();  // no set-up kept while it is made
        call->z.clear();
        m.pair_overrides = r.pairs;
        call->setup = set_up_mixture(m, r.n, r.ids, r.z);
        if (r.pairs == nullptr) {
            call->ids.assign(r.ids, r.ids + r.n);
            call->z.assign(r.z, r.z + r.n);
        }
        lookup = PairLookup::look_up;
    }
    const int err = derive_state(m, kExportR, call->setup.k_correction_pairs, lookup, r.in,
                                 call->work, call->derived);
    // The caller's parameters are not kept beyond the call.
    m.pair_overrides = nullptr;
    if (r.pairs != nullptr) call->ids.clear();
    if (err != 0) return err;
    out = &call->derived;
    return ZEOT_OK;
}

}  // namespace zeot
