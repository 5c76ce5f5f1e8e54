// TLZEOT with arbitrary N, identifiers, composition, pressure and liquid
// fraction (0 asks for the dew point, anything else for the bubble point).
#include "fuzz_call.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeot_fuzz;
    Decoder d(data, size);
    Outcome o;
    o.name = "TLZEOT";
    o.null_arg = d.null_argument(6);
    Mixture mix = decode_mixture(d);
    double P = d.value(kPressure);
    double L = d.value(kLiquidFraction);
    o.has_P = true;
    o.P_before = P;
    o.has_L = true;
    o.L_before = L;
    const int k = o.null_arg;
    o.ret = TLZEOT(argument(&mix.N, 0, k), argument(mix.ids.data(), 1, k),
                   argument(mix.z.data(), 2, k), argument(&P, 3, k), argument(&L, 4, k),
                   argument(o.res, 5, k));
    o.P_after = P;
    o.L_after = L;
    check_outcome(o);
    return 0;
}
