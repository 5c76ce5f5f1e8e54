// zeot_calculate and zeot_calculate_batch: the calculations of the legacy
// exports on model states of their own, reentrant and without the export
// lock. A batch shares its points out to worker threads one small run of
// points at a time (the cost of a point varies with its state by orders of
// magnitude, so a fixed split would leave threads idle).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "interface/fp_guard.hpp"
#include "interface/input_checks.hpp"
#include "interface/own_state_call.hpp"
#include "interface/pair_data_call.hpp"
#include "interface/worker_threads.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// The points of one batch and the position of the next run of points to take.
struct BatchWork {
    const ExportRow* row;
    std::int32_t n;
    const std::int32_t* ids;
    const double* z;
    std::size_t count;
    std::size_t run_length;
    const zeot_point* points;
    double* res;
    std::int32_t* codes;
    std::int32_t* qualities;
    const PairOverrides* pairs;  // the caller's interaction parameters, or null
    std::atomic<std::size_t> next{0};
};

void batch_worker(void* p) {
    BatchWork& b = *static_cast<BatchWork*>(p);
    FpEnvironmentGuard fp_guard;  // per thread: the environment is the thread's own
    OwnState* state = new_own_state();
    if (state == nullptr) {
        // This thread takes no points; the others run them. A batch in which
        // no thread has a state reports it (see zeot_calculate_batch).
        return;
    }
    for (;;) {
        const std::size_t first = b.next.fetch_add(b.run_length, std::memory_order_relaxed);
        if (first >= b.count) break;
        const std::size_t last = std::min(b.count, first + b.run_length);
        for (std::size_t k = first; k < last; ++k) {
            std::int32_t quality = 0;
            b.codes[k] = compute_point(*b.row, b.n, b.ids, b.z, b.points[k], *state,
                                       b.res + k * ZEOT_RESULT_SIZE, &quality, b.pairs);
            if (b.qualities != nullptr) b.qualities[k] = quality;
        }
    }
    delete_own_state(state);
}

// The pairs of a _with_pairs call in the model's form: 0 with *use null
// (none given: the bank's) or pointing at out, or the code of a refusal.
std::int32_t model_pairs(std::int32_t n, const std::int32_t* ids, const double* z,
                         const zeot_pairs* pairs, PairOverrides& out, const PairOverrides*& use) {
    use = nullptr;
    if (!carries_pairs(pairs)) return ZEOT_OK;
    // A refused mixture is reported before its pairs are looked at.
    const std::int32_t refused = c_mixture_refusal(n, ids, z);
    if (refused != ZEOT_OK) return refused;
    const std::int32_t code = pairs_from_c(n, ids, pairs, out);
    if (code != ZEOT_OK) return code;
    use = &out;
    return ZEOT_OK;
}

int32_t calculate(int32_t calculation, int32_t n, const int32_t* ids, const double* z,
                  const zeot_pairs* pairs, const zeot_point* point, double* res,
                  int32_t* quality) {
    const ExportRow* row = calculation_row(calculation);
    if (ids == nullptr || z == nullptr || point == nullptr || res == nullptr) {
        return ZEOT_ERR_NULL_POINTER;
    }
    if (row == nullptr) return ZEOT_ERR_NO_SUCH_CALCULATION;
    PairOverrides converted;
    const PairOverrides* own_pairs = nullptr;
    const std::int32_t refused = model_pairs(n, ids, z, pairs, converted, own_pairs);
    if (refused != ZEOT_OK) return refused;
    FpEnvironmentGuard fp_guard;
    OwnState* state = new_own_state();
    if (state == nullptr) return ZEOT_ERR_OUT_OF_MEMORY;
    // Into a vector of the call's own: a failed call leaves the caller's as it was.
    double out[ZEOT_RESULT_SIZE];
    std::int32_t q = 0;
    const std::int32_t code = compute_point(*row, n, ids, z, *point, *state, out, &q, own_pairs);
    delete_own_state(state);
    if (code != ZEOT_OK) return code;
    std::memcpy(res, out, sizeof out);
    if (quality != nullptr) *quality = q;
    return ZEOT_OK;
}

int32_t calculate_batch(int32_t calculation, int32_t n, const int32_t* ids, const double* z,
                        const zeot_pairs* pairs, int32_t count, const zeot_point* points,
                        double* res, int32_t* codes, int32_t* qualities, int32_t threads) {
    const ExportRow* row = calculation_row(calculation);
    if (ids == nullptr || z == nullptr || points == nullptr || res == nullptr ||
        codes == nullptr) {
        return ZEOT_ERR_NULL_POINTER;
    }
    if (row == nullptr) return ZEOT_ERR_NO_SUCH_CALCULATION;
    if (count < 0 || threads < 0) return ZEOT_ERR_REFUSED_COUNT;
    PairOverrides converted;
    const PairOverrides* own_pairs = nullptr;
    const std::int32_t refused = model_pairs(n, ids, z, pairs, converted, own_pairs);
    if (refused != ZEOT_OK) return refused;
    if (count == 0) return ZEOT_OK;

    unsigned workers = threads == 0 ? processor_count() : static_cast<unsigned>(threads);
    if (workers > static_cast<unsigned>(count)) workers = static_cast<unsigned>(count);

    BatchWork b;
    b.row = row;
    b.n = n;
    b.ids = ids;
    b.z = z;
    b.count = static_cast<std::size_t>(count);
    // Runs of up to 16 points: few enough trips to the shared counter for
    // points of a microsecond, and some 64 runs per worker to even out the
    // costs.
    b.run_length = std::clamp<std::size_t>(b.count / (64u * workers), 1, 16);
    b.points = points;
    b.res = res;
    b.codes = codes;
    b.qualities = qualities;
    b.pairs = own_pairs;  // read by every worker, alive until they have joined
    run_on_threads(workers, batch_worker, &b);
    // Every thread without a state: no point has been run.
    if (b.next.load(std::memory_order_relaxed) < b.count) return ZEOT_ERR_OUT_OF_MEMORY;
    return ZEOT_OK;
}

}  // namespace

}  // namespace zeot

extern "C" {

int32_t ZEOT_CALL zeot_calculate(int32_t calculation, int32_t n, const int32_t* ids,
                                 const double* z, const struct zeot_point* point, double* res,
                                 int32_t* quality) {
    return zeot::calculate(calculation, n, ids, z, nullptr, point, res, quality);
}

int32_t ZEOT_CALL zeot_calculate_with_pairs(int32_t calculation, int32_t n, const int32_t* ids,
                                            const double* z, const struct zeot_pairs* pairs,
                                            const struct zeot_point* point, double* res,
                                            int32_t* quality) {
    return zeot::calculate(calculation, n, ids, z, pairs, point, res, quality);
}

int32_t ZEOT_CALL zeot_calculate_batch(int32_t calculation, int32_t n, const int32_t* ids,
                                       const double* z, int32_t count,
                                       const struct zeot_point* points, double* res,
                                       int32_t* codes, int32_t* qualities, int32_t threads) {
    return zeot::calculate_batch(calculation, n, ids, z, nullptr, count, points, res, codes,
                                 qualities, threads);
}

int32_t ZEOT_CALL zeot_calculate_batch_with_pairs(int32_t calculation, int32_t n,
                                                  const int32_t* ids, const double* z,
                                                  const struct zeot_pairs* pairs, int32_t count,
                                                  const struct zeot_point* points, double* res,
                                                  int32_t* codes, int32_t* qualities,
                                                  int32_t threads) {
    return zeot::calculate_batch(calculation, n, ids, z, pairs, count, points, res, codes,
                                 qualities, threads);
}

}  // extern "C"
