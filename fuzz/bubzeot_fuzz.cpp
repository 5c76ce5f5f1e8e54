// BUBZEOT with arbitrary N, identifiers, composition and pressure; the liquid
// fraction and quality arguments start with arbitrary contents.
#include "fuzz_call.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeot_fuzz;
    Decoder d(data, size);
    Outcome o;
    o.name = "BUBZEOT";
    o.null_arg = d.null_argument(7);
    Mixture mix = decode_mixture(d);
    double P = d.value(kPressure);
    double L = d.value(kLiquidFraction);  // only written, whatever it holds
    std::int32_t quality = -777;
    o.has_P = true;
    o.P_before = P;
    o.has_L = true;
    o.L_before = L;
    o.has_quality = true;
    o.quality_before = quality;
    const int k = o.null_arg;
    o.ret = BUBZEOT(argument(&mix.N, 0, k), argument(mix.ids.data(), 1, k),
                    argument(mix.z.data(), 2, k), argument(&P, 3, k), argument(&L, 4, k),
                    argument(o.res, 5, k), argument(&quality, 6, k));
    o.P_after = P;
    o.L_after = L;
    o.quality_after = quality;
    check_outcome(o);
    return 0;
}
