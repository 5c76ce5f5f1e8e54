// Packing of the 80-double result vector and the end-of-call transport
// properties (viscosity and thermal conductivity of each phase).
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Gas constant of the compressibility factors in the result vector: 8.3143
// J/(mol K) in single precision. The model itself runs on 8.314 (single
// precision, 8.314000129699707), which the exports pass to their solvers.
constexpr double kResultVectorR = 8.314299583435059;

constexpr int kResultSize = 80;

struct TransportResult {
    double lambda_L = 0.0, lambda_V = 0.0;  // W/(m K)
    double eta_L = 0.0, eta_V = 0.0;        // Pa s
};

// Per-component working values of the transport correlations at one
// temperature. phi[i][j] holds Wilke's interaction factor phi_ij (phi_ii = 0).
struct TransportComponents {
    double R_atm = 0.0;                  // L atm/(mol K)
    double Pc_atm[kMaxComponents] = {};  // atm
    double Zc[kMaxComponents] = {};      // Riedel's critical compressibility factor
    double eta0[kMaxComponents] = {};    // low-pressure gas viscosity, kg/(m h)
    double lambda0[kMaxComponents] = {}; // low-pressure gas conductivity, kcal/(m h K)
    double phi[kMaxComponents][kMaxComponents] = {};
};

// The five constants of the Stiel-Thodos low-pressure viscosity as the
// mixture step uses them: eta xi = c_low Tr^e_low for Tr <= 1.5, otherwise
// c_high (a Tr + b)^(5/8).
struct LowPressureViscosityConstants {
    double c_low = 3.4e-4;
    double e_low = 0.94;
    double c_high = 1.778e-4;
    double a = 4.58;
    double b = -1.67;
};

// Zc, the low-pressure viscosities and conductivities of the components and
// the Wilke factors of the mixture of m at T (K), with the ideal-gas heat
// capacities m.cp_ideal as the solver left them. R in J/(mol K).
void transport_component_data(const Model& m, double T, double R, TransportComponents& w);

// Reduced density (critical volume over molar volume) of a phase from its
// pseudo-critical Zc, Tc (K), Pc (atm) and its molar volume Vm (L/mol).
inline double reduced_density(double Zc_m, double R_atm, double Tc_m, double Pc_atm_m, double Vm) {
    return Zc_m * R_atm * Tc_m / Pc_atm_m / Vm;
}

// Conductivity lambda (W/(m K)) and viscosity eta (Pa s) of one phase of
// composition c and molar volume Vm (L/mol) at T (K): Wassiljewa mixture of
// the low-pressure conductivities plus the dense-fluid corrections in the
// reduced density at the Kay's-rule pseudo-critical point.
void phase_transport_properties(double R_atm, double T, double Vm, int N, const double* c,
                                const double (*phi)[kMaxComponents], const double* lambda0,
                                const double* Tc, const double* Pc_atm, const double* Zc,
                                const double* M, const LowPressureViscosityConstants& k,
                                double& lambda, double& eta);

// Viscosities and thermal conductivities of the liquid (x, Vml) and vapour
// (y, Vmv) of the mixture of m at T (K). P (kPa) is not used. R in J/(mol K).
// present_phases_only == 1 evaluates only the phases present by V: V == 0
// the liquid alone (vapour results untouched), V == 1 the vapour alone (the
// liquid results are set to the vapour's); anything else evaluates both.
void transport_properties(const Model& m, double T, double P, double R, const double* x,
                          const double* y, double Vml, double Vmv, int present_phases_only,
                          double V, TransportResult& out);

// Surface tension (N/m) by the Macleod-Sugden rule from the parachors, the
// mass densities (kg/m3), molar masses (g/mol) and compositions of the phases.
double surface_tension(const double* parachor, double rho_L, double rho_V, double M_L, double M_V,
                       const double* x, const double* y, int N);

// Fills res[80] from the liquid and vapour records, the transport properties
// and the state values: L and V the liquid and vapour mole fractions to
// report, P in kPa, T in K, N components with the parachors of the mixture.
// both_phases writes both records whatever L is (saturation states, with the
// incipient phase); otherwise a record is written only for a phase present.
// err > 0 wipes res except slot 4 = err.
void write_result_vector(const PhaseRecord& liq, const PhaseRecord& vap, const TransportResult& tr,
                         double L, double V, bool both_phases, double P, double T, int N,
                         const double* parachor, int err, double* res);

// res zero-filled except slot 4 = code: how every failure reaches a caller.
void write_error_result(int code, double* res);

}  // namespace zeot
