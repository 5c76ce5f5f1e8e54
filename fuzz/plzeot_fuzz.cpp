// PLZEOT with arbitrary N, identifiers, composition, temperature and liquid
// fraction (0 asks for the dew point, anything else for the bubble point).
#include "fuzz_call.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeot_fuzz;
    Decoder d(data, size);
    Outcome o;
    o.name = "PLZEOT";
    o.null_arg = d.null_argument(6);
    Mixture mix = decode_mixture(d);
    double T = d.value(kTemperature);
    double L = d.value(kLiquidFraction);
    // PLZEOT never writes its temperature or its liquid fraction.
    const double T_before = T;
    o.has_L = true;
    o.L_before = L;
    const int k = o.null_arg;
    o.ret = PLZEOT(argument(&mix.N, 0, k), argument(mix.ids.data(), 1, k),
                   argument(mix.z.data(), 2, k), argument(&T, 3, k), argument(&L, 4, k),
                   argument(o.res, 5, k));
    o.L_after = L;
    if (!same_bits(T, T_before) || !same_bits(L, o.L_before)) {
        fail(o.name, "the temperature or liquid-fraction argument was changed");
    }
    check_outcome(o);
    return 0;
}
