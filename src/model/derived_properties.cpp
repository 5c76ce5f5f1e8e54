// Derived properties of one phase from F = A^r/(R T): with U^r = -R T^2 F_T,
// Cv = Cp_ig - R - R (2 T F_T + T^2 F_TT), P = R T (n/V - F_V), and
// Cp = Cv - T (dP/dT)_V^2 / (dP/dV)_T. The model works in kPa and L; the
// results are converted to Pa and m3 at the end.
#include "model/derived_properties.hpp"

#include <cmath>

namespace zeot {

namespace {
constexpr double kPaPerKPa = 1000.0;
constexpr double kLitresPerCubicMetre = 1000.0;
}  // namespace

void single_phase_properties(const ResidualHelmholtz& f, double R, double T, double V,
                             double cp_ideal, double molar_mass, SinglePhaseProperties& out) {
    // P and its derivatives as pressure_derivatives forms them (without the
    // composition derivatives). Model units: kPa, L, K; J = kPa L.
    const double RT = R * T;
    const double P = f.n * RT / V - RT * f.F_V;
    const double dPdV = -f.n * RT / (V * V) - RT * f.F_VV;  // kPa mol/L
    const double dPdT = P / T - RT * f.F_TV;                // kPa/K
    const double cv = cp_ideal - R - R * T * (2.0 * f.F_T + T * f.F_TT);
    const double cp = cv - T * dPdT * dPdT / dPdV;
    const double gamma = cp / cv;
    const double kappa = -1.0 / (V * dPdV);      // 1/kPa
    const double alpha = dPdT * kappa;           // 1/K
    const double dVdT_P = alpha * V;             // L/(mol K)
    const double dHdP = V - T * dVdT_P;          // L/mol = J/(mol kPa)

    const double V_si = V / kLitresPerCubicMetre;
    const double dPdV_si = dPdV * kPaPerKPa * kLitresPerCubicMetre;
    const double M_si = molar_mass / 1000.0;
    out.V = V_si;
    out.Z = P * V / (R * T);
    out.dP_dT_V = dPdT * kPaPerKPa;
    out.dP_dV_T = dPdV_si;
    out.isothermal_compressibility = kappa / kPaPerKPa;
    out.volume_expansivity = alpha;
    out.cv = cv;
    out.cp = cp;
    out.cp_cv_ratio = gamma;
    out.isentropic_exponent = -gamma * V * dPdV / P;
    out.speed_of_sound = std::sqrt(-gamma * V_si * V_si * dPdV_si / M_si);
    out.dH_dP_T = dHdP / kLitresPerCubicMetre;
    out.joule_thomson = -out.dH_dP_T / cp;
    out.residual_helmholtz = R * T * f.F;
}

}  // namespace zeot
