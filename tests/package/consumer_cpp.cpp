// A C++ program on the installed C++ interface: a flash of methane-ethane.
#include <cstdio>

#include <zeot/zeot.hpp>

// The project asks for C++14; zeot::zeot_cpp requires C++17 of its users.
static_assert(__cplusplus >= 201703L, "zeot::zeot_cpp did not carry its C++17 requirement");

int main() {
    const zeot::Mixture mix = zeot::Mixture::parse("methane=0.5,ethane=0.5");
    const zeot::State s = zeot::flash_tp(mix, 200.0, 2.0e6);
    std::printf("C++: vapour fraction %.6f at %.2f K\n", s.vapour_fraction, s.T);
    return s.vapour_fraction > 0.0 && s.vapour_fraction < 1.0 ? 0 : 1;
}
