// BUBTZEOT with arbitrary N, identifiers, composition, pressure, start
// estimate and half-width; the liquid-fraction argument starts with
// arbitrary contents.
#include "fuzz_call.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeot_fuzz;
    Decoder d(data, size);
    Outcome o;
    o.name = "BUBTZEOT";
    o.null_arg = d.null_argument(8);
    Mixture mix = decode_mixture(d);
    double P = d.value(kPressure);
    double L = d.value(kLiquidFraction);  // only written, whatever it holds
    const double T0 = d.value(kTemperature);
    const double dT = d.value(kHalfWidth);
    o.has_P = true;
    o.P_before = P;
    o.has_L = true;
    o.L_before = L;
    const int k = o.null_arg;
    o.ret = BUBTZEOT(argument(&mix.N, 0, k), argument(mix.ids.data(), 1, k),
                     argument(mix.z.data(), 2, k), argument(&P, 3, k), argument(&L, 4, k),
                     argument(o.res, 5, k), argument(&T0, 6, k), argument(&dT, 7, k));
    o.P_after = P;
    o.L_after = L;
    check_outcome(o);
    return 0;
}
