// Raoult's-law saturation temperature with the model's vapour-pressure
// estimates: the start of the saturation-temperature solver.
#include "flash/ideal_saturation_estimate.hpp"

#include <cmath>

#include "model/utilities.hpp"

namespace zeot {

namespace {

constexpr int kMaxEstimateIterations = 200;
constexpr double kEstimateTolerance = 0.001;  // K
constexpr double kBubbleLift = 10.0;          // K, a component with K below the smallest

}  // namespace

int ideal_saturation_estimate(const Model& m, int N, const int* ids, const double* z, double P,
                              IncipientKind kind, double* K, double& T) {
    const bool dew = (kind == IncipientKind::dew);
    double T_min = kSaturationScanLow < kSaturationTLow ? kSaturationScanLow : kSaturationTLow;
    double T_max = kSaturationScanHigh > kSaturationTHigh ? kSaturationScanHigh : kSaturationTHigh;
    double width = T_max - T_min;
    bool newton = true;
    for (int iteration = 1; iteration <= kMaxEstimateIterations; ++iteration) {
        double F = 0.0;
        double dF = 0.0;
        bool lifted = false;
        for (int i = 0; i < N; ++i) {
            if (z[i] == 0.0) continue;
            K[i] = ideal_k_value(m, ids[i], T, P, i);
            if (dew) {
                const double slope = ideal_k_value_slope(m, ids[i], T, P, K[i], i);
                if (K[i] < kSaturationMinK) K[i] = kSaturationMinK;
                F += z[i] / K[i];
                dF -= z[i] * slope / (K[i] * K[i]);
            } else {
                // A component that hardly boils: the temperature is far too low.
                if (K[i] < kSaturationMinK) {
                    lifted = true;
                    break;
                }
                const double slope = ideal_k_value_slope(m, ids[i], T, P, K[i], i);
                F += z[i] * K[i];
                dF += z[i] * slope;
            }
        }
        if (lifted) {
            T = T + kBubbleLift;
            continue;
        }
        F = F - 1.0;

        // For a dew point F falls with T, for a bubble point it rises.
        if (dew == (F <= 0.0)) {
            T_max = T_max < T ? T_max : T;
        } else {
            T_min = T_min > T ? T_min : T;
        }
        if (iteration >= 3 && newton && std::fabs(T_max - T_min) == width) newton = false;

        const double T_new = newton ? T - F / dF : (T_max + T_min) / 2.0;
        if (std::fabs(T - T_new) < kEstimateTolerance) {
            T = T_new;
            return 0;
        }
        T = T_new;
        if (T <= 0.0) T = kSaturationTLow;
        if (T > kSaturationScanHigh) T = kSaturationScanHigh;
        width = std::fabs(T_max - T_min);
    }
    return 1;
}

}  // namespace zeot
