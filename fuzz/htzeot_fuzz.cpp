// HTZEOT with arbitrary N, identifiers, composition, pressure and temperature.
#include "fuzz_call.hpp"

// Decodes one byte string into a single HTZEOT call and aborts when its outcome breaks a shared
// rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zeot_fuzz;
    Decoder d(data, size);
    Outcome o;
    o.name = "HTZEOT";
    o.null_arg = d.null_argument(6);
    Mixture mix = decode_mixture(d);
    // Read before T: swapping the two reads would change what an existing input decodes to.
    double P = d.value(kPressure);
    const double T = d.value(kTemperature);
    o.has_P = true;
    o.P_before = P;
    const int k = o.null_arg;
    o.ret = HTZEOT(argument(&mix.N, 0, k), argument(mix.ids.data(), 1, k),
                   argument(mix.z.data(), 2, k), argument(&P, 3, k), argument(&T, 4, k),
                   argument(o.res, 5, k));
    // HTZEOT may rewrite P; check_outcome demands identical bits only after a null argument or
    // codes 500 to 509.
    o.P_after = P;
    check_outcome(o);
    return 0;
}
