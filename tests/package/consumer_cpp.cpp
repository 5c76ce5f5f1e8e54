// A C++ program on the installed C++ interface: a flash of methane-ethane.
#include <cstdio>

#include <zeot/zeot.hpp>

int main() {
    const zeot::Mixture mix = zeot::Mixture::parse("methane=0.5,ethane=0.5");
    const zeot::State s = zeot::flash_tp(mix, 200.0, 2.0e6);
    std::printf("C++: vapour fraction %.6f at %.2f K\n", s.vapour_fraction, s.T);
    return s.vapour_fraction > 0.0 && s.vapour_fraction < 1.0 ? 0 : 1;
}
