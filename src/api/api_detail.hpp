// Pieces of the C++ interface shared by its source files (not part of the
// public header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "model/pair_overrides.hpp"
#include "zeot/zeot.h"
#include "zeot/zeot.hpp"

namespace zeot {

// The form in which component names are compared: lower case, with blanks,
// hyphens and underscores dropped ("n-Butane" and "nbutane" give one key).
std::string name_key(std::string_view name);

// The data-bank names or aliases closest to an unknown name (edit distance
// of their name_key forms, a few edits at most): those at the least distance
// found, at most three, in identifier order; empty when none is close.
std::vector<std::string> closest_names(std::string_view name);

// evaluate(in) without exceptions: fills s and returns 0, or returns the
// library's code of a failed call. For a refusal of the C++ layer with a
// sentence of its own (an argument outside its range), *message receives
// it; otherwise it is left empty and the library's sentence applies.
int evaluate_into(const Input& in, State& s, std::string* message = nullptr);

// Runs task(0) .. task(count - 1) on `threads` worker threads of the batch's
// pool (0 = one per processor, 1 = the calling thread only), each index
// once, taken one at a time as for evaluate(). A task reports its own
// failures in what it writes; an exception out of a task stops the others
// and is rethrown here.
void run_tasks(std::size_t count, unsigned threads,
               const std::function<void(std::size_t)>& task);

// The ZEOT_CALC_* value of a calculation: the C functions and this interface
// run one mapping of calculations to exports (interface/own_state_call.cpp).
std::int32_t calculation_code(Calculation c);

// Runs the body of a C function and maps a failure to the library's code: an
// Error its own, an exhausted allocation ZEOT_ERR_OUT_OF_MEMORY, any other
// exception ZEOT_ERR_SOLVER_FAILED; no exception leaves a C function.
template <typename F>
std::int32_t guarded_c_call(F&& f) {
    try {
        return f();
    } catch (const Error& e) {
        return e.code();
    } catch (const std::bad_alloc&) {
        return ZEOT_ERR_OUT_OF_MEMORY;
    } catch (const std::exception&) {
        return ZEOT_ERR_SOLVER_FAILED;
    }
}

// The argument ranges of the calculations: values outside them are refused
// as clearly not meant (a temperature given in place of a pressure, a
// pressure in the wrong unit).
inline constexpr double kMinTemperature = 1.0;     // K
inline constexpr double kMaxTemperature = 5000.0;  // K
inline constexpr double kMinPressure = 1.0;        // Pa
inline constexpr double kMaxPressure = 1.0e9;      // Pa

// The sentence of a refused argument: "Refused: the temperature argument T of
// pxy is 6000 K, outside the range 1 K to 5000 K."
std::string range_refusal_message(std::string_view calculation, const char* quantity,
                                  const char* name, double v, double lo, double hi,
                                  const char* unit);

// The mixture's interaction-parameter overrides in the model's form.
void model_overrides(const Mixture& mixture, PairOverrides& out);

// Sets the C caller's interaction parameters (null: none) on mixture, in
// their order, each checked as by the set_ functions (Error 501 or
// kErrorPairData, naming the pair).
void set_c_pairs(const zeot_pairs* pairs, Mixture& mixture);

// The mixture of a C function's (n, ids, z), or the code that refuses it
// (500 for n outside 1..20, ZEOT_ERR_NULL_POINTER; identifiers and amounts
// are checked by Mixture::from_ids, which throws the codes of the exports).
// The caller's interaction parameters (pairs, may be null) are set on it,
// each checked as by the Mixture's set_ functions.
std::int32_t make_mixture(std::int32_t n, const std::int32_t* ids, const double* z,
                          const zeot_pairs* pairs, Mixture& mixture);

}  // namespace zeot
