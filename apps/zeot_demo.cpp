// Built-in example: what the core model computes for methane,
// tetrafluoromethane and water at a few temperatures and pressures -- the
// equation-of-state parameters, the liquid- and vapour-like volume roots and
// the real-fluid enthalpy, entropy and heat capacity of each root.
#include <cstdio>

#include "databank/databank.hpp"
#include "databank/pairs.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"

namespace {

constexpr double kR = 8.314000129699707;  // J/(mol K), as the exports pass it

struct Point {
    int id;
    double T_K;
    double P_kPa;
};

void print_root(zeot::Model& m, const char* label, double Z0, double T, double P) {
    const double x[] = {1.0};
    zeot::PhaseParameters ph;
    int err = 0;
    double Z = Z0;
    const double V = zeot::solve_z(m, Z, kR, P, T, x, ph, err);
    zeot::PhaseDerivatives d;
    zeot::compute_am_bm_t_derivatives(m, x, ph, d);
    if (err != 0) {
        std::printf("    %-7s no %s-like root at this state%s (turning point Z = %.6g)\n", label, label,
                    err == 57 ? " found in 50 iterations" : "", Z);
        return;
    }
    double cp_minus_cv = 0.0;
    const double H = zeot::mixture_enthalpy(1, x, m.h_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM, d.DBM);
    const double S = zeot::mixture_entropy(1, x, m.s_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM, d.DBM);
    const double Cp = zeot::mixture_heat_capacity(1, x, m.cp_ideal, P, V, kR, T, ph.AM, ph.BM, d.DAM,
                                                  d.DBM, d.D2AM, d.D2BM, cp_minus_cv);
    std::printf("    %-7s Z = %-10.6g V = %-11.6g L/mol  H = %-11.6g J/mol  S = %-10.6g J/(mol K)"
                "  Cp = %-9.6g J/(mol K)\n",
                label, Z, V, H, S, Cp);
}

}  // namespace

int main() {
    const Point points[] = {
        {7, 110.0, 101.325}, {7, 150.0, 1000.0},  {7, 300.0, 5000.0},
        {30, 145.0, 101.325}, {30, 200.0, 1500.0}, {45, 373.15, 101.325},
        {45, 500.0, 2000.0},  {45, 300.0, 101.325},
    };
    std::printf("zeot core model: Redlich-Kwong with fitted Omega_a(Tr), Omega_b(Tr)\n");
    for (const Point& p : points) {
        zeot::Model m;
        zeot::load_component_constants(m, 1, &p.id);
        zeot::load_omega_coefficients(m, 1, &p.id);
        zeot::fill_pair_factors(m);
        zeot::set_special_pairs(m, p.T_K, 1);
        zeot::compute_eos_parameters(m, kR, p.T_K);
        zeot::compute_parameter_t_derivatives(m, kR, p.T_K, 2);
        zeot::ideal_gas_properties(m, p.T_K);
        std::printf("\n%s (id %d) at T = %g K, P = %g kPa\n", zeot::kComponents[p.id - 1].name, p.id,
                    p.T_K, p.P_kPa);
        std::printf("    a = %.6g kPa L^2 K^0.5/mol^2, b = %.6g L/mol\n", m.a[0], m.b[0]);
        print_root(m, "liquid", 1e-6, p.T_K, p.P_kPa);
        print_root(m, "vapour", 1.0, p.T_K, p.P_kPa);
    }
    return 0;
}
