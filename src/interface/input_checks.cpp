// Every export reads N, the identifiers and the composition; the state values
// it reads depend on the export (the argument pointers it does not have are
// null in ExportArgs).
#include "interface/input_checks.hpp"

#include <cmath>

namespace zeot {

namespace {

bool positive_finite(double v) { return std::isfinite(v) && v > 0.0; }

}  // namespace

int check_export_arguments(const ExportArgs& args) {
    const int N = *args.N;
    if (N < 1 || N > kMaxComponents) return ZEOT_ERR_REFUSED_N;

    int ids[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        const double id = args.ids[i];
        if (!std::isfinite(id)) return ZEOT_ERR_REFUSED_ID;
        ids[i] = truncate_identifier(id);
        if (ids[i] < 1 || ids[i] > kBankSize) return ZEOT_ERR_REFUSED_ID;
        for (int j = 0; j < i; ++j) {
            if (ids[j] == ids[i]) return ZEOT_ERR_REFUSED_DUPLICATE_ID;
        }
    }

    if (args.T != nullptr && !positive_finite(*args.T)) return ZEOT_ERR_REFUSED_TEMPERATURE;
    if (args.T0 != nullptr && !positive_finite(*args.T0)) return ZEOT_ERR_REFUSED_TEMPERATURE;
    if (args.P != nullptr && !positive_finite(*args.P)) return ZEOT_ERR_REFUSED_PRESSURE;
    if (args.H != nullptr && !std::isfinite(*args.H)) return ZEOT_ERR_REFUSED_STATE_VALUE;
    if (args.S != nullptr && !std::isfinite(*args.S)) return ZEOT_ERR_REFUSED_STATE_VALUE;
    if (args.dT != nullptr && !std::isfinite(*args.dT)) return ZEOT_ERR_REFUSED_STATE_VALUE;
    if (args.L_in != nullptr && !std::isfinite(*args.L_in)) return ZEOT_ERR_REFUSED_STATE_VALUE;
    // PLZEOT (the export that reads L and does not rewrite it) reports its L
    // as the liquid fraction and 1 - L as the vapour fraction: outside 0..1
    // slot 4 would hold a value a caller reads as an error code.
    if (args.L_in != nullptr && args.L_out == nullptr && !(*args.L_in >= 0.0 && *args.L_in <= 1.0)) {
        return ZEOT_ERR_REFUSED_LIQUID_FRACTION;
    }

    double sum = 0.0;
    for (int i = 0; i < N; ++i) {
        const double zi = args.z[i];
        if (!std::isfinite(zi) || zi < 0.0) return ZEOT_ERR_REFUSED_COMPOSITION;
        sum += zi;
    }
    if (!(sum > 0.0)) return ZEOT_ERR_REFUSED_COMPOSITION_SUM;
    return 0;
}

std::int32_t c_mixture_refusal(std::int32_t n, const std::int32_t* ids, const double* z) {
    if (n < 1 || n > kMaxComponents) return ZEOT_ERR_REFUSED_N;
    for (std::int32_t i = 0; i < n; ++i) {
        if (ids[i] < 1 || ids[i] > kBankSize) return ZEOT_ERR_REFUSED_ID;
        for (std::int32_t j = 0; j < i; ++j) {
            if (ids[j] == ids[i]) return ZEOT_ERR_REFUSED_DUPLICATE_ID;
        }
    }
    double sum = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(z[i]) || z[i] < 0.0) return ZEOT_ERR_REFUSED_COMPOSITION;
        sum += z[i];
    }
    if (!(sum > 0.0) || !std::isfinite(sum)) return ZEOT_ERR_REFUSED_COMPOSITION_SUM;
    return ZEOT_OK;
}

}  // namespace zeot
