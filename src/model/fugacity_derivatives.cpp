// Residual Helmholtz energy of the Redlich-Kwong model with the Huron-Vidal
// mixing rule and its derivatives, and the derivatives of ln phi built on them.
#include "model/fugacity_derivatives.hpp"

#include <cmath>

#include "model/eos.hpp"
#include "model/mixing_rule_detail.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// d Omega/dTr and d2 Omega/dTr2 of the piece in use at Tr, for the Omega_a
// curve (offset 0) or the Omega_b curve (offset 15) of a coefficient row.
// The pieces and their boundaries are those of compute_eos_parameters.
void omega_slopes(const double* c, double Tr, double& d1, double& d2) {
    // The slopes drop the constant terms of each piece, so the quartic uses c[1] to c[4], the
    // cubic c[6] to c[8] and the quadratic c[10] and c[11]. The joints are one-sided: Tr = 0.95
    // still takes the quartic, while Tr = 0.99 already takes the quadratic.
    if (Tr <= 0.95) {
        d1 = c[1] + 2.0 * c[2] * Tr + 3.0 * c[3] * Tr * Tr + 4.0 * c[4] * Tr * Tr * Tr;
        d2 = 2.0 * c[2] + 6.0 * c[3] * Tr + 12.0 * c[4] * Tr * Tr;
    } else if (Tr < 0.99) {
        d1 = c[6] + 2.0 * c[7] * Tr + 3.0 * c[8] * Tr * Tr;
        d2 = 2.0 * c[7] + 6.0 * c[8] * Tr;
    } else if (Tr < 1.0) {
        d1 = c[10] + 2.0 * c[11] * Tr;
        d2 = 2.0 * c[11];
    } else {
        // From Tr = 1 upwards both slopes are zero, so a and b add nothing to the temperature
        // derivatives of such a component.
        d1 = 0.0;
        d2 = 0.0;
    }
}

constexpr int kCarbonDioxideId = 22;

// Newton steps on the cubic in Z, Z^3 - Z^2 + (ALFA - BETA - BETA^2) Z -
// ALFA BETA, from Z; false where a step leaves Z > BETA or the slope vanishes.
bool newton_on_cubic(double alfa, double beta, double& Z) {
    const double c1 = alfa - beta - beta * beta;
    const double c0 = -alfa * beta;
    for (int it = 0; it < 8; ++it) {
        // Horner form of the cubic; fp is its slope 3 Z^2 - 2 Z + c1 in the same form.
        const double f = ((Z - 1.0) * Z + c1) * Z + c0;
        const double fp = (3.0 * Z - 2.0) * Z + c1;
        if (fp == 0.0) return false;
        const double step = f / fp;
        const double next = Z - step;
        // Z/BETA equals V/BM, so a root above BETA is a volume above BM, where ln(1 - B/V) exists.
        // The negated test also rejects a NaN step, and Z keeps its last accepted value.
        if (!(next > beta)) return false;
        Z = next;
        // Quadratic convergence: after a step below 1e-9 the error left is
        // below rounding.
        if (std::fabs(step) <= 1e-9 * Z) return true;
    }
    // Running out of steps also counts as success, so refine_volume_root checks separately how far
    // the root has moved.
    return true;
}

}  // namespace

// The pure-component slopes come first because the pair-matrix slopes are built from them. The
// second derivatives of a and b are written for either order, those of the pair matrices only for
// first_and_second.
void compute_exact_t_derivatives(const Model& m, double R, double T, TDerivativeOrder order,
                                 ExactTDerivatives& d, CarbonDioxideDerivatives co2) {
    d.T = T;
    for (int i = 0; i < m.N; ++i) {
        // The model's slopes must already belong to this T. The pair matrices below then see them
        // through d like those of any other component.
        if (co2 == CarbonDioxideDerivatives::keep_vapour_fit && m.ids[i] == kCarbonDioxideId) {
            d.da_dt[i] = m.da_dt[i];
            d.db_dt[i] = m.db_dt[i];
            d.d2a_dt2[i] = m.d2a_dt2[i];
            d.d2b_dt2[i] = m.d2b_dt2[i];
            continue;
        }
        const double Tr = T / m.Tc[i];
        double da1, da2, db1, db2;
        omega_slopes(m.c[i], Tr, da1, da2);
        omega_slopes(m.c[i] + 15, Tr, db1, db2);
        // a = Omega_a R^2 Tc^2.5/Pc and b = Omega_b R Tc/Pc with dTr/dT = 1/Tc:
        // the unit factors of the derivatives are the model's own, built by
        // compute_eos_parameters for R.
        d.da_dt[i] = da1 * m.fda[i];
        d.db_dt[i] = db1 * m.fdb[i];
        d.d2a_dt2[i] = da2 * m.fd2a[i];
        d.d2b_dt2[i] = db2 * m.fd2b[i];
    }
    PairMatrixSlopes first{d.ab_ratio_dt, d.pair_energy_dt, d.nrtl_weight_dt};
    pair_matrix_first_derivatives(m, R, T, d.da_dt, d.db_dt, first);
    if (order == TDerivativeOrder::first_and_second) {
        const PureParameterSlopes p{d.da_dt, d.db_dt, d.d2a_dt2, d.d2b_dt2};
        PairMatrixSlopes second{d.ab_ratio_dt2, d.pair_energy_dt2, d.nrtl_weight_dt2};
        // The second derivatives take the first ones as input, so this call has to follow the one
        // that fills them.
        pair_matrix_second_derivatives(m, R, T, p, first, second);
    }
}

// One pass over the components sums B, W and their temperature derivatives, a second forms the
// composition derivatives of W, and the chain rule through B and w = W/(R T^1.5) then gives every
// derivative of F. The amounts n need not add up to one, but V must be the volume of that same
// total amount.
void residual_helmholtz(const Model& m, const ExactTDerivatives& d, double R, double T, double V,
                        const double* n, HelmholtzOrder order, ResidualHelmholtz& out) {
    const int N = m.N;
    const bool with_t = order != HelmholtzOrder::volume;
    const bool with_tt = order == HelmholtzOrder::all || order == HelmholtzOrder::caloric;
    // This is true for the volume order as well, but that order returns before F_ij is reached.
    const bool with_ij = order != HelmholtzOrder::caloric;

    // B and the NRTL sums S_i = sum_j n_j D_ji, E_i = sum_j n_j D_ji C_ji.
    double n_total = 0.0;
    double B = 0.0;
    double B_T = 0.0;
    double B_TT = 0.0;
    double S[kMaxComponents];
    double tau[kMaxComponents];  // E_i/S_i
    // S1 and tau1 start at zero because the second pass reads tau1 even when no temperature
    // derivatives are asked for.
    double S1[kMaxComponents] = {};
    double tau1[kMaxComponents] = {};
    double W = 0.0;
    double W_T = 0.0;
    double W_TT = 0.0;
    for (int i = 0; i < N; ++i) {
        n_total += n[i];
        B += n[i] * m.b[i];
        double s = 0.0;
        double e = 0.0;
        double s1 = 0.0;
        double e1 = 0.0;
        double s2 = 0.0;
        double e2 = 0.0;
        for (int j = 0; j < N; ++j) {
            // The matrices are read as [j][i]: the summation index comes first and the component
            // whose sum is formed second.
            const double D = m.nrtl_weight[j][i];
            const double C = m.pair_energy[j][i];
            s += n[j] * D;
            e += n[j] * D * C;
            if (with_t) {
                const double dD = d.nrtl_weight_dt[j][i];
                const double dC = d.pair_energy_dt[j][i];
                s1 += n[j] * dD;
                e1 += n[j] * (dD * C + D * dC);
                if (with_tt) {
                    const double d2D = d.nrtl_weight_dt2[j][i];
                    const double d2C = d.pair_energy_dt2[j][i];
                    s2 += n[j] * d2D;
                    e2 += n[j] * (d2D * C + 2.0 * dD * dC + D * d2C);
                }
            }
        }
        S[i] = s;
        tau[i] = e / s;
        W += n[i] * (m.a[i] / m.b[i] - tau[i] / kLn2);
        if (with_t) {
            B_T += n[i] * d.db_dt[i];
            S1[i] = s1;
            // Differentiating E = tau S gives tau' = (E' - tau S')/S. With E = 6, S = 2, E' = 5
            // and S' = 1, tau is 3 and tau' is (5 - 3)/2 = 1.
            tau1[i] = (e1 - tau[i] * s1) / s;
            W_T += n[i] * (d.ab_ratio_dt[i] - tau1[i] / kLn2);
            if (with_tt) {
                B_TT += n[i] * d.d2b_dt2[i];
                // From E'' = tau'' S + 2 tau' S' + tau S'', solved for tau''; it needs tau1[i]
                // from just above.
                const double tau2 = (e2 - 2.0 * tau1[i] * s1 - tau[i] * s2) / s;
                W_TT += n[i] * (d.ab_ratio_dt2[i] - tau2 / kLn2);
            }
        }
    }

    // u_ik = D_ik/S_k and r_ik = C_ik - tau_k; then
    //   dW/dn_i = a_i/b_i - G_i/ln 2, G_i = tau_i + sum_k n_k u_ik r_ik,
    //   d2W/dn_i dn_j = -(u_ji r_ji + u_ij r_ij - sum_k n_k u_ik u_jk (r_ik + r_jk))/ln 2.
    double u[kMaxComponents][kMaxComponents];
    double r[kMaxComponents][kMaxComponents];
    double W_i[kMaxComponents];
    double W_iT[kMaxComponents] = {};
    // This needs a pass of its own: row i divides by S[k] and subtracts tau[k] for every k, so all
    // the sums must be complete first.
    for (int i = 0; i < N; ++i) {
        double G = tau[i];
        double G_T = tau1[i];
        for (int k = 0; k < N; ++k) {
            u[i][k] = m.nrtl_weight[i][k] / S[k];
            r[i][k] = m.pair_energy[i][k] - tau[k];
            G += n[k] * u[i][k] * r[i][k];
            if (with_t) {
                // d(u_ik r_ik)/dT with u_ik = D_ik/S_k.
                const double du = (d.nrtl_weight_dt[i][k] - u[i][k] * S1[k]) / S[k];
                const double dr = d.pair_energy_dt[i][k] - tau1[k];
                G_T += n[k] * (du * r[i][k] + u[i][k] * dr);
            }
        }
        W_i[i] = m.a[i] / m.b[i] - G / kLn2;
        if (with_t) W_iT[i] = d.ab_ratio_dt[i] - G_T / kLn2;
    }

    // 1/(R T^1.5) and its temperature derivatives; omega = W/(R T^1.5).
    const double h = 1.0 / (R * T * std::sqrt(T));
    // h varies as T^-1.5, so each derivative brings down the exponent: -1.5, then 1.5 times 2.5 =
    // 3.75.
    const double h_T = -1.5 * h / T;
    const double h_TT = 3.75 * h / (T * T);
    const double w = W * h;
    const double w_T = W_T * h + W * h_T;
    const double w_TT = W_TT * h + 2.0 * W_T * h_T + W * h_TT;

    // g = ln(1 - B/V), l = ln(1 + B/V) and their partial derivatives in V, B.
    const double VmB = V - B;
    const double VpB = V + B;
    // V must exceed B here, otherwise the logarithm has no finite value. For V = 2 and B = 1, g is
    // ln 0.5, g_V is 1 - 0.5 = 0.5 and g_B is -1.
    const double g = std::log(VmB / V);
    const double g_V = 1.0 / VmB - 1.0 / V;
    const double g_B = -1.0 / VmB;
    const double g_VV = -1.0 / (VmB * VmB) + 1.0 / (V * V);
    const double g_VB = 1.0 / (VmB * VmB);
    const double g_BB = -1.0 / (VmB * VmB);
    const double l = std::log(VpB / V);
    const double l_V = 1.0 / VpB - 1.0 / V;
    const double l_B = 1.0 / VpB;
    const double l_VV = -1.0 / (VpB * VpB) + 1.0 / (V * V);
    const double l_VB = -1.0 / (VpB * VpB);
    const double l_BB = -1.0 / (VpB * VpB);

    out.N = N;
    out.n = n_total;
    out.F = -n_total * g - w * l;
    out.F_V = -n_total * g_V - w * l_V;
    out.F_VV = -n_total * g_VV - w * l_VV;
    for (int i = 0; i < N; ++i) {
        const double bi = m.b[i];
        const double wi = W_i[i] * h;
        // Adding component i changes n by one, B by b_i and w by W_i h; the four terms are these
        // effects on -n g - w l.
        out.F_i[i] = -g - n_total * g_B * bi - wi * l - w * l_B * bi;
        out.F_iV[i] = -g_V - n_total * g_VB * bi - wi * l_V - w * l_VB * bi;
    }
    // The volume order leaves the temperature and F_ij fields of out as they were.
    if (!with_t) return;

    out.F_T = -n_total * g_B * B_T - w_T * l - w * l_B * B_T;
    out.F_TV = -n_total * g_VB * B_T - w_T * l_V - w * l_VB * B_T;
    // Without second derivatives B_TT and w_TT are incomplete, so F_TT is set to 0.0 as a filler,
    // not as a computed value.
    out.F_TT = with_tt ? -n_total * (g_BB * B_T * B_T + g_B * B_TT) - w_TT * l -
                             2.0 * w_T * l_B * B_T - w * (l_BB * B_T * B_T + l_B * B_TT)
                       : 0.0;
    for (int i = 0; i < N; ++i) {
        const double bi = m.b[i];
        const double dbi = d.db_dt[i];
        const double wi = W_i[i] * h;
        const double wi_T = W_iT[i] * h + W_i[i] * h_T;
        out.F_iT[i] = -g_B * B_T - n_total * (g_BB * B_T * bi + g_B * dbi) - wi_T * l -
                      wi * l_B * B_T - w_T * l_B * bi - w * (l_BB * B_T * bi + l_B * dbi);
        for (int j = 0; with_ij && j <= i; ++j) {
            const double bj = m.b[j];
            const double wj = W_i[j] * h;
            // Together with the loop below this is -ln 2 times d2W/dn_i dn_j. It is symmetric in i
            // and j, so only j up to i is computed and then mirrored.
            double G_ij = u[j][i] * r[j][i] + u[i][j] * r[i][j];
            for (int k = 0; k < N; ++k) G_ij -= n[k] * u[i][k] * u[j][k] * (r[i][k] + r[j][k]);
            const double wij = -G_ij / kLn2 * h;
            // B is linear in n, so it has no second derivative and only products of b_i and b_j
            // appear.
            const double Fij = -g_B * (bi + bj) - n_total * g_BB * bi * bj - wij * l -
                               wi * l_B * bj - wj * l_B * bi - w * l_BB * bi * bj;
            out.F_ij[i][j] = Fij;
            out.F_ij[j][i] = Fij;
        }
    }
}

void pressure_derivatives(const ResidualHelmholtz& f, double R, double T, double V,
                          HelmholtzOrder order, PressureDerivatives& out) {
    const double RT = R * T;
    // The first term is the ideal gas and the second the residual part, since P is the negative
    // volume derivative of the Helmholtz energy at fixed T and n.
    out.P = f.n * RT / V - RT * f.F_V;
    out.dP_dV = -f.n * RT / (V * V) - RT * f.F_VV;
    if (order == HelmholtzOrder::volume) return;
    // The factor T in P = R T (n/V - F_V) contributes P/T, and the temperature dependence of F_V
    // contributes the rest.
    out.dP_dT = out.P / T - RT * f.F_TV;
    for (int i = 0; i < f.N; ++i) out.dP_dn[i] = RT / V - RT * f.F_iV[i];
}

bool accurate_volume_root(const Model& m, double R, double T, double P, const double* x,
                          RootKind kind, PhaseParameters& ph, double& Z, double& V) {
    // The starting value is the only place where kind acts: the solver begins at the ideal-gas Z
    // for a vapour and near zero for a liquid.
    Z = kind == RootKind::vapour ? 1.0 : 1e-6;
    int err = 0;
    V = solve_z(m, Z, R, P, T, x, ph, err);
    if (err == ZEOT_ERR_NO_ROOT) return false;
    // Newton steps on Z^3 - Z^2 + (ALFA - BETA - BETA^2) Z - ALFA BETA from the
    // root the solver returned, which is within about 1e-4 of the root.
    const double alfa = P * ph.AM / (R * R * T * T * std::sqrt(T));
    const double beta = P * ph.BM / (R * T);
    const double c1 = alfa - beta - beta * beta;
    const double c0 = -alfa * beta;
    for (int it = 0; it < 6; ++it) {
        const double f = ((Z - 1.0) * Z + c1) * Z + c0;
        const double fp = (3.0 * Z - 2.0) * Z + c1;
        if (fp == 0.0) break;
        const double step = f / fp;
        const double next = Z - step;
        // Unlike newton_on_cubic, a rejected step here only ends the polishing; the last accepted
        // Z is kept and the function still succeeds.
        if (!(next > beta)) break;
        Z = next;
        if (std::fabs(step) <= 4e-16 * Z) break;
    }
    // V is formed again from the polished Z so that the two agree.
    V = Z * R * T / P;
    return true;
}

bool refine_volume_root(const Model& m, double R, double T, double P, const double* x,
                        double V_estimate, PhaseParameters& ph, double& Z, double& V) {
    // AM and BM as compute_am_bm forms them, without the fugacity terms.
    double AM = 0.0;
    double BM = 0.0;
    for (int i = 0; i < m.N; ++i) {
        double S = 0.0;
        double E = 0.0;
        BM += x[i] * m.b[i];
        for (int j = 0; j < m.N; ++j) {
            const double xD = x[j] * m.nrtl_weight[j][i];
            E += xD * m.pair_energy[j][i];
            S += xD;
        }
        ph.weight_sum[i] = S;
        ph.energy_sum[i] = E;
        AM += (m.a[i] / m.b[i] - E / S / kLn2) * x[i];
    }
    // The loop summed AM/BM, so the product has to wait until BM is complete. ph is filled even
    // when the refinement below fails.
    ph.AM = AM * BM;
    ph.BM = BM;
    const double alfa = P * ph.AM / (R * R * T * T * std::sqrt(T));
    const double beta = P * ph.BM / (R * T);
    const double Z0 = P * V_estimate / (R * T);
    double z = Z0;
    // The 5 % limit keeps Newton from ending on another root of the cubic: from Z0 = 0.80 only
    // results between 0.76 and 0.84 are accepted.
    if (!newton_on_cubic(alfa, beta, z) || std::fabs(z - Z0) > 0.05 * Z0) {
        Z = Z0;
        V = V_estimate;
        return false;
    }
    Z = z;
    V = Z * R * T / P;
    return true;
}

void ln_phi_derivatives(const Model& m, const ExactTDerivatives& d, double R, double T, double P,
                        const double* x, double V, HelmholtzOrder order, LnPhiDerivatives& out) {
    const int N = m.N;
    double sum = 0.0;
    for (int i = 0; i < N; ++i) sum += x[i];
    double n[kMaxComponents] = {};
    // Scaling to one mole makes n match V, which is a molar volume and is not scaled; x = {2, 2}
    // becomes {0.5, 0.5}.
    for (int i = 0; i < N; ++i) n[i] = x[i] / sum;

    ResidualHelmholtz f;
    residual_helmholtz(m, d, R, T, V, n, order, f);
    ln_phi_from_helmholtz(f, N, R, T, P, V, order, out);
}

void ln_phi_from_helmholtz(const ResidualHelmholtz& f, int N, double R, double T, double P,
                           double V, HelmholtzOrder order, LnPhiDerivatives& out) {
    const double RT = R * T;
    out.V = V;
    out.Z = P * V / RT;
    const double lnZ = std::log(out.Z);
    for (int i = 0; i < N; ++i) out.ln_phi[i] = f.F_i[i] - lnZ;
    if (order == HelmholtzOrder::volume) return;

    PressureDerivatives p;
    pressure_derivatives(f, R, T, V, order, p);
    for (int i = 0; i < N; ++i) {
        // At constant T and P the volume must offset the pressure change of added component i,
        // hence this ratio. It needs a nonzero dP_dV.
        const double vi = -p.dP_dn[i] / p.dP_dV;
        out.partial_volume[i] = vi;
        // The volume shift at constant P is folded into the vi term, and 1/T comes from -ln Z.
        out.d_dT[i] = f.F_iT[i] + 1.0 / T - vi * p.dP_dT / RT;
        // For an ideal gas vi = R T/P and the result is zero.
        out.d_dP[i] = vi / RT - 1.0 / P;
        for (int j = 0; j < N; ++j) {
            // The 1.0 is n/n for one mole. An ideal gas has F_ij = 0 and a last term of -1, so the
            // sum is zero. The caloric order does not form F_ij, so d_dn has no meaning there.
            out.d_dn[i][j] = f.F_ij[i][j] + 1.0 + p.dP_dn[i] * p.dP_dn[j] / (RT * p.dP_dV);
        }
    }
}

}  // namespace zeot
