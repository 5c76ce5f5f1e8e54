// Saturation pressure from the boundary of the isothermal flash in pressure
// (see saturation_pressure_from_flash.hpp).
#include "flash/saturation_pressure_from_flash.hpp"

#include <cmath>
#include <memory>

#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/saturation_trace.hpp"
#include "model/eos.hpp"
#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr int kScanPoints = 41;      // from kFlashScanHigh to kFlashScanLow
constexpr int kBisections = 30;      // about 1e-6 relative on a scan step

enum class FlashSide { alone, split, failed };

struct Probe {
    FlashSide side = FlashSide::failed;
    EquilibriumState st;
};

// The flash of feed z at (T, P) on a model of its own: the feed phase of this
// kind alone, a split, or a failure (the other phase alone counts as failed:
// no boundary of this kind next to it).
Probe flash_at(double R, int N, const int* ids, const double* z, double P, double T, bool dew) {
    Probe p;
    auto own = std::make_unique<Model>();
    double K[kMaxComponents];
    bool k_correction_pairs = false;
    int err = 0;
    if (solve_tp_equilibrium(*own, R, N, ids, z, K, P, T, PropertyMode::enthalpies_only, p.st,
                             k_correction_pairs, err, SplitSettling::also_past_saturation) == 1) {
        return p;
    }
    const double L = p.st.L;
    if (L > 0.0 && L < 1.0) {
        p.side = FlashSide::split;
    } else if (dew ? L <= 0.0 : L >= 1.0) {
        p.side = FlashSide::alone;
    }
    return p;
}

// The solve from the split st next to the boundary at P_start: the K-values
// of its minor phase against the feed.
bool converge_from_split(Model& m, double R, int N, const double* z, double T, bool dew,
                         bool k_correction_pairs, const EquilibriumState& split, double P_start,
                         double& P, EquilibriumState& st) {
    const double* minor = split.L < 0.5 ? split.liq.comp : split.vap.comp;
    double K[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        if (!(minor[i] > 0.0) || !(z[i] > 0.0)) return false;
        K[i] = dew ? z[i] / minor[i] : minor[i] / z[i];
    }
    set_special_pairs(m, T, PairLookup::reevaluate);
    compute_eos_parameters(m, R, T);
    double P_found = P_start;
    double Z_L = 0.0, Z_V = 0.0;
    EquilibriumState found;
    if (converge_saturation_pressure(m, R, z, T, k_correction_pairs, dew, P_found, K, found, Z_L,
                                     Z_V) != 0) {
        return false;
    }
    if (!(std::fabs(P_found / P_start - 1.0) <= kBoundaryWindow)) return false;
    if (roots_coincide(Z_V, Z_L)) return false;
    P = P_found;
    st.liq = found.liq;
    st.vap = found.vap;
    return true;
}

}  // namespace

bool saturation_pressure_from_flash(Model& m, double R, int N, const int* ids, const double* z,
                                    double T, bool dew, bool k_correction_pairs, double& P,
                                    EquilibriumState& st) {
    const double ratio = std::pow(kFlashScanLow / kFlashScanHigh, 1.0 / (kScanPoints - 1));
    double P_prev = kFlashScanHigh;
    Probe prev = flash_at(R, N, ids, z, P_prev, T, dew);
    for (int k = 1; k < kScanPoints; ++k) {
        const double P_k = kFlashScanHigh * std::pow(ratio, k);
        Probe cur = flash_at(R, N, ids, z, P_k, T, dew);
        const bool change = (prev.side == FlashSide::alone && cur.side == FlashSide::split) ||
                            (prev.side == FlashSide::split && cur.side == FlashSide::alone);
        if (change) {
            double P_alone = prev.side == FlashSide::alone ? P_prev : P_k;
            double P_split = prev.side == FlashSide::split ? P_prev : P_k;
            EquilibriumState split = prev.side == FlashSide::split ? prev.st : cur.st;
            for (int b = 0; b < kBisections; ++b) {
                const double P_mid = std::sqrt(P_alone * P_split);
                const Probe mid = flash_at(R, N, ids, z, P_mid, T, dew);
                if (mid.side == FlashSide::alone) {
                    P_alone = P_mid;
                } else if (mid.side == FlashSide::split) {
                    P_split = P_mid;
                    split = mid.st;
                } else {
                    break;
                }
            }
            if (converge_from_split(m, R, N, z, T, dew, k_correction_pairs, split, P_split, P,
                                    st)) {
                return true;
            }
        }
        P_prev = P_k;
        prev = cur;
    }
    return false;
}

}  // namespace zeot
