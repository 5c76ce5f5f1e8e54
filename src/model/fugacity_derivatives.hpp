// Analytic derivatives of the model: the residual Helmholtz energy of a phase
// in (T, V, n) and the derivatives of ln phi_i with respect to T, P and the
// mole numbers that follow from it.
//
// The temperature derivatives here are those of the model's functions a_i(T),
// b_i(T) as they stand: each Omega piece in use is differentiated exactly
// (zero above the critical temperature). They equal the derivatives the
// caloric properties use everywhere except in 0.95 < Tr < 1, where those are
// the quartic's slope at 0.95 ramped to zero; the derivatives here are the
// ones consistent with ln phi itself, which is what a Newton solver needs.
//
// The residual Helmholtz energy of n mol in a volume V (L), relative to the
// ideal gas at the same T and V, is, with B = sum n_i b_i and
// W = n AM/BM = sum n_i a_i/b_i - (1/ln 2) sum_i n_i E_i/S_i (homogeneous of
// degree one in n, dW/dn_i = -Q_i):
//   F = A^r/(R T) = -n ln(1 - B/V) - W/(R T^1.5) ln(1 + B/V).
// Then ln phi_i = dF/dn_i - ln Z, and every derivative below follows from the
// derivatives of F.
//
// Units: T in K, P in kPa, V in L, R in J/(mol K) (kPa L/(mol K)), n in mol.
#pragma once

#include "model/eos.hpp"
#include "model/model.hpp"

namespace zeot {

// Exact temperature derivatives of the pure-component parameters and of the
// pair matrices at one temperature. Needs compute_eos_parameters at T with the
// same R (and the special pairs at T); it reads a, b, the pair matrices and
// the unit factors from the model.
struct ExactTDerivatives {
    double T = 0.0;
    double da_dt[kMaxComponents] = {};
    double db_dt[kMaxComponents] = {};
    double d2a_dt2[kMaxComponents] = {};
    double d2b_dt2[kMaxComponents] = {};
    double ab_ratio_dt[kMaxComponents] = {};
    double ab_ratio_dt2[kMaxComponents] = {};
    double pair_energy_dt[kMaxComponents][kMaxComponents] = {};
    double pair_energy_dt2[kMaxComponents][kMaxComponents] = {};
    double nrtl_weight_dt[kMaxComponents][kMaxComponents] = {};
    double nrtl_weight_dt2[kMaxComponents][kMaxComponents] = {};
};

// Whether the second temperature derivatives are computed as well.
enum class TDerivativeOrder { first, first_and_second };

// With CarbonDioxideDerivatives::keep_vapour_fit, carbon dioxide (id 22)
// takes the slopes the model holds for it (those of the fixed vapour fit, as
// special_component_z has just set them together with a and b) instead of its
// coefficient row's: the derivatives of a vapour phase as the result vector
// evaluates it. Below the critical temperature of carbon dioxide they are the
// fit's exact slopes; above it they are the fit's slopes at Tr = 1, where the
// fit's a and b themselves are held.
void compute_exact_t_derivatives(const Model& m, double R, double T, TDerivativeOrder order,
                                 ExactTDerivatives& d,
                                 CarbonDioxideDerivatives co2 = CarbonDioxideDerivatives::from_row);

// Which derivatives of F residual_helmholtz forms.
enum class HelmholtzOrder {
    // F, F_V, F_VV, F_i, F_iV: enough for P, its volume derivative and ln phi.
    volume,
    // Also F_T, F_TV, F_iT and F_ij: the derivatives of ln phi in T, P and n.
    temperature_and_composition,
    // Also F_TT (heat capacities); needs the second derivatives in `d`.
    all,
    // All but F_ij: the heat capacities and the temperature derivatives of
    // ln phi, not its composition derivatives (F_ij is left as it was).
    caloric,
};

// F and its derivatives at (T, V, n); [i][j] of F_ij is d2F/dn_i dn_j.
struct ResidualHelmholtz {
    int N = kMaxComponents;  // components filled in the arrays
    double n = 0.0;          // total amount, mol
    double F = 0.0;
    double F_V = 0.0, F_VV = 0.0;
    double F_T = 0.0, F_TV = 0.0, F_TT = 0.0;
    double F_i[kMaxComponents] = {};
    double F_iV[kMaxComponents] = {};
    double F_iT[kMaxComponents] = {};
    double F_ij[kMaxComponents][kMaxComponents] = {};
};

// Needs compute_eos_parameters at T and `d` computed at the same T (its first
// derivatives for temperature_and_composition, its second ones for all).
void residual_helmholtz(const Model& m, const ExactTDerivatives& d, double R, double T, double V,
                        const double* n, HelmholtzOrder order, ResidualHelmholtz& out);

// Pressure (kPa) of n mol in V (L) at T, and its derivatives.
struct PressureDerivatives {
    double P = 0.0;
    double dP_dV = 0.0;                 // kPa/L at T, n
    double dP_dT = 0.0;                 // kPa/K at V, n
    double dP_dn[kMaxComponents] = {};  // kPa/mol at T, V
};

// From F's derivatives as residual_helmholtz left them (dP_dT and dP_dn need
// temperature_and_composition).
void pressure_derivatives(const ResidualHelmholtz& f, double R, double T, double V,
                          HelmholtzOrder order, PressureDerivatives& out);

// ln phi_i of a phase at (T, P) and its derivatives, for one mole of the phase
// (n_i = x_i, x normalised).
struct LnPhiDerivatives {
    double Z = 0.0;
    double V = 0.0;                          // molar volume, L/mol
    double ln_phi[kMaxComponents] = {};
    double d_dT[kMaxComponents] = {};        // d ln phi_i/dT at P, n, 1/K
    double d_dP[kMaxComponents] = {};        // d ln phi_i/dP at T, n, 1/kPa
    // n d ln phi_i/dn_j at T, P ([i][j]); symmetric, and sum_i x_i [i][j] = 0
    // (Gibbs-Duhem).
    double d_dn[kMaxComponents][kMaxComponents] = {};
    double partial_volume[kMaxComponents] = {};  // L/mol
};

// Which volume root of the cubic a phase takes.
enum class RootKind { liquid, vapour };

// The molar volume V (L/mol) and Z of composition x at (T, P) on the root of
// the given kind, refined by Newton steps on the cubic to the precision of a
// double (the volume-root solvers stop at a relative change of 1e-4 in Z).
// Needs compute_eos_parameters at T; ph receives AM, BM and the sums of
// compute_am_bm. Returns false, with the cubic's turning point in Z and V,
// where the cubic has no root of that kind.
bool accurate_volume_root(const Model& m, double R, double T, double P, const double* x,
                          RootKind kind, PhaseParameters& ph, double& Z, double& V);

// The root of the cubic nearest a molar volume V_estimate (L/mol) close to it
// (a volume a solver returned, within about 1e-4 relative), refined by Newton
// steps to the precision of a double. Needs compute_eos_parameters at T; ph
// receives AM, BM and the sums of compute_am_bm (not q_term). Returns false, leaving Z and
// V at the estimate, where the steps do not settle on a root above BM.
bool refine_volume_root(const Model& m, double R, double T, double P, const double* x,
                        double V_estimate, PhaseParameters& ph, double& Z, double& V);

// ln phi_i and, with HelmholtzOrder::temperature_and_composition, its
// derivatives, at the molar volume V of composition x at (T, P). `order` must
// not be HelmholtzOrder::all unless `d` holds second derivatives.
void ln_phi_derivatives(const Model& m, const ExactTDerivatives& d, double R, double T, double P,
                        const double* x, double V, HelmholtzOrder order, LnPhiDerivatives& out);

// The same from F's derivatives already formed for one mole of the phase
// (n = x normalised) at V; N components.
void ln_phi_from_helmholtz(const ResidualHelmholtz& f, int N, double R, double T, double P,
                           double V, HelmholtzOrder order, LnPhiDerivatives& out);

}  // namespace zeot
