// The first flash of docs/getting-started.md, in C++: an equimolar methane +
// ethane feed at 200 K and 2 MPa through the C++ interface.
#include <cstdio>

#include "zeot/zeot.hpp"

int main() {
    try {
        const zeot::Mixture mix({{"methane", 0.5}, {"ethane", 0.5}});
        const zeot::State s = zeot::flash_tp(mix, 200.0, 2.0e6);  // T in K, P in Pa

        std::printf("methane 0.5 + ethane 0.5 at T = %g K, P = %g Pa\n", s.T, s.P);
        std::printf("  vapour fraction       %g mol/mol\n", s.vapour_fraction);
        std::printf("  liquid methane        %g mol/mol\n", s.liquid.composition[0]);
        std::printf("  vapour methane        %g mol/mol\n", s.vapour.composition[0]);
        std::printf("  liquid density        %g kg/m3\n", s.liquid.density);
        std::printf("  vapour density        %g kg/m3\n", s.vapour.density);
        std::printf("  liquid molar volume   %g m3/mol\n", s.liquid.molar_volume);
        std::printf("  mixture enthalpy      %g J/mol\n", s.enthalpy);
    } catch (const zeot::Error& e) {
        std::fprintf(stderr, "flash failed: %s (code %d)\n", e.what(), e.code());
        return 1;
    }
    return 0;
}
