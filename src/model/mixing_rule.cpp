// Huron-Vidal mixing rule with an NRTL excess term: the pair matrices at one
// temperature and their derivatives, AM and BM of one composition and their
// temperature derivatives.
//
// C_ji is the interaction energy of j around i, D_ji = b_j exp(-alpha_ji C_ji/(R T));
// AM/BM = sum_i x_i (a_i/b_i - (E_i/S_i)/ln 2) with S_i = sum_j x_j D_ji and
// E_i = sum_j x_j D_ji C_ji.
#include <cmath>

#include "model/eos.hpp"
#include "model/mixing_rule_detail.hpp"

namespace zeot {

void compute_pair_entry(Model& m, int j, int i, double R, double T, double ln2) {
    if (m.pair_factor[j][i] != 0.0) {
        const double g_ii = -ln2 * m.a[i] / m.b[i];
        const double g_ji =
            -2.0 * ln2 * m.pair_factor[j][i] * std::sqrt(m.a[i] * m.a[j]) / (m.b[i] + m.b[j]);
        m.pair_energy[j][i] = g_ji - g_ii;
    }
    const double alpha = m.nrtl_alpha[j][i];
    // exp(-0 * C) is exactly 1: skip the exponential for ordinary pairs.
    m.nrtl_weight[j][i] =
        alpha == 0.0 ? m.b[j] : m.b[j] * std::exp(-alpha * m.pair_energy[j][i] / (R * T));
}

void compute_pair_matrices(Model& m, double R, double T) {
    // compute_pair_entry for every pair, with g_ii formed once per i.
    const int N = m.N;
    const double RT = R * T;
    for (int i = 0; i < N; ++i) {
        const double ai = m.a[i];
        const double bi = m.b[i];
        const double g_ii = -kLn2 * ai / bi;
        for (int j = 0; j < N; ++j) {
            if (m.pair_factor[j][i] != 0.0) {
                const double g_ji =
                    -2.0 * kLn2 * m.pair_factor[j][i] * std::sqrt(ai * m.a[j]) / (bi + m.b[j]);
                m.pair_energy[j][i] = g_ji - g_ii;
            }
            const double alpha = m.nrtl_alpha[j][i];
            m.nrtl_weight[j][i] =
                alpha == 0.0 ? m.b[j] : m.b[j] * std::exp(-alpha * m.pair_energy[j][i] / RT);
        }
        m.pair_energy[i][i] = 0.0;
        m.nrtl_weight[i][i] = bi;
    }
}

void pair_matrix_first_derivatives(const Model& m, double R, double T, const double* da_dt,
                                   const double* db_dt, PairMatrixSlopes& out) {
    const int N = m.N;
    const double RT = R * T;
    for (int i = 0; i < N; ++i) {
        out.ab_ratio_dt[i] = (m.b[i] * da_dt[i] - m.a[i] * db_dt[i]) / (m.b[i] * m.b[i]);
        for (int j = 0; j < N; ++j) {
            const double C = m.pair_energy[j][i];
            if (m.pair_factor[j][i] != 0.0) {
                const double P = m.a[j] * m.a[i];
                const double S = m.b[j] + m.b[i];
                const double Pp = m.a[i] * da_dt[j] + m.a[j] * da_dt[i];
                const double Sp = db_dt[j] + db_dt[i];
                const double sqrtP = std::sqrt(P);
                double dC = kLn2 * (out.ab_ratio_dt[i] -
                                    m.pair_factor[j][i] * (Pp * S - 2.0 * Sp * P) / (S * S * sqrtP));
                if (m.pair_factor_dt[j][i] != 0.0) {
                    dC -= sqrtP * 2.0 * kLn2 * m.pair_factor_dt[j][i] / S;
                }
                out.pair_energy_dt[j][i] = dC;
            } else {
                // Energies given directly: their slope is the special pair's.
                out.pair_energy_dt[j][i] = m.pair_energy_dt[j][i];
            }
            const double dC = out.pair_energy_dt[j][i];
            out.nrtl_weight_dt[j][i] =
                m.nrtl_weight[j][i] * (db_dt[j] / m.b[j] -
                                       m.nrtl_alpha[j][i] * (dC - C / T) / RT -
                                       m.nrtl_alpha_dt[j][i] * C / RT);
        }
        out.pair_energy_dt[i][i] = 0.0;
        out.nrtl_weight_dt[i][i] = db_dt[i];
    }
}

void compute_pair_matrix_first_derivatives(Model& m, double R, double T) {
    PairMatrixSlopes out{m.ab_ratio_dt, m.pair_energy_dt, m.nrtl_weight_dt};
    pair_matrix_first_derivatives(m, R, T, m.da_dt, m.db_dt, out);
}

void pair_matrix_second_derivatives(const Model& m, double R, double T, const PureParameterSlopes& p,
                                    const PairMatrixSlopes& first, PairMatrixSlopes& out) {
    const int N = m.N;
    const double RT = R * T;
    for (int i = 0; i < N; ++i) {
        const double bi = m.b[i];
        out.ab_ratio_dt[i] =
            2.0 * m.a[i] * p.db_dt[i] * p.db_dt[i] / (bi * bi * bi) +
            (bi * p.d2a_dt2[i] - m.a[i] * p.d2b_dt2[i] - 2.0 * p.db_dt[i] * p.da_dt[i]) / (bi * bi);
        for (int j = 0; j < N; ++j) {
            double d2C = 0.0;
            if (m.pair_factor[j][i] != 0.0) {
                const double P = m.a[j] * m.a[i];
                const double S = m.b[j] + m.b[i];
                const double Pp = m.a[i] * p.da_dt[j] + m.a[j] * p.da_dt[i];
                const double Sp = p.db_dt[j] + p.db_dt[i];
                const double Ppp =
                    m.a[i] * p.d2a_dt2[j] + m.a[j] * p.d2a_dt2[i] + 2.0 * p.da_dt[j] * p.da_dt[i];
                const double Spp = p.d2b_dt2[j] + p.d2b_dt2[i];
                const double sqrtP = std::sqrt(P);
                const double W = S * S * Ppp - 2.0 * Spp * S * P - 2.0 * Sp * S * Pp +
                                 4.0 * Sp * Sp * P - Pp * Pp * S * S / (2.0 * P);
                d2C = kLn2 * (out.ab_ratio_dt[i] - m.pair_factor[j][i] * W / (S * S * S * sqrtP));
                if (m.pair_factor_dt[j][i] != 0.0) {
                    d2C -= 2.0 * kLn2 * m.pair_factor_dt[j][i] * (Pp * S - 2.0 * P * Sp) /
                           (S * S * sqrtP);
                }
            }
            out.pair_energy_dt[j][i] = d2C;

            const double C = m.pair_energy[j][i];
            const double dC = first.pair_energy_dt[j][i];
            const double alpha = m.nrtl_alpha[j][i];
            const double bj = m.b[j];
            double u = (bj * p.d2b_dt2[j] - p.db_dt[j] * p.db_dt[j]) / (bj * bj) -
                       2.0 * m.nrtl_alpha_dt[j][i] * (dC - C / T) / RT;
            if (alpha != 0.0) {
                u += alpha * (2.0 * dC / T - 2.0 * C / (T * T) - d2C) / RT;
            }
            const double D = m.nrtl_weight[j][i];
            const double dD = first.nrtl_weight_dt[j][i];
            out.nrtl_weight_dt[j][i] = D * u + dD * dD / D;
        }
        out.pair_energy_dt[i][i] = 0.0;
        out.nrtl_weight_dt[i][i] = p.d2b_dt2[i];
    }
}

void compute_pair_matrix_second_derivatives(Model& m, double R, double T) {
    const PureParameterSlopes p{m.da_dt, m.db_dt, m.d2a_dt2, m.d2b_dt2};
    const PairMatrixSlopes first{m.ab_ratio_dt, m.pair_energy_dt, m.nrtl_weight_dt};
    PairMatrixSlopes out{m.ab_ratio_dt2, m.pair_energy_dt2, m.nrtl_weight_dt2};
    pair_matrix_second_derivatives(m, R, T, p, first, out);
}

void compute_am_bm(const Model& m, const double* x, PhaseParameters& ph) {
    const int N = m.N;
    double AM = 0.0;
    double BM = 0.0;
    double e_over_s[kMaxComponents];
    for (int i = 0; i < N; ++i) {
        double S = 0.0;
        double E = 0.0;
        BM += x[i] * m.b[i];
        for (int j = 0; j < N; ++j) {
            const double xD = x[j] * m.nrtl_weight[j][i];
            E += xD * m.pair_energy[j][i];
            S += xD;
        }
        ph.weight_sum[i] = S;
        ph.energy_sum[i] = E;
        e_over_s[i] = E / S;
        AM += (m.a[i] / m.b[i] - e_over_s[i] / kLn2) * x[i];
    }
    ph.AM = AM * BM;
    ph.BM = BM;
    for (int i = 0; i < N; ++i) {
        double Q = 0.0;
        for (int j = 0; j < N; ++j) {
            Q += (m.pair_energy[i][j] - e_over_s[j]) * x[j] * m.nrtl_weight[i][j] /
                 ph.weight_sum[j];
        }
        ph.q_term[i] = (e_over_s[i] - kLn2 * m.a[i] / m.b[i] + Q) / kLn2;
    }
}

void compute_am_bm_t_derivatives(const Model& m, const double* x, const PhaseParameters& ph,
                                 PhaseDerivatives& d) {
    const int N = m.N;
    double DBM = 0.0;
    double D2BM = 0.0;
    for (int i = 0; i < N; ++i) {
        DBM += x[i] * m.db_dt[i];
        D2BM += x[i] * m.d2b_dt2[i];
    }
    double A1 = 0.0;
    double A2 = 0.0;
    for (int i = 0; i < N; ++i) {
        double S1 = 0.0;
        double E1 = 0.0;
        double S2 = 0.0;
        double E2 = 0.0;
        for (int j = 0; j < N; ++j) {
            const double C = m.pair_energy[j][i];
            const double dC = m.pair_energy_dt[j][i];
            const double d2C = m.pair_energy_dt2[j][i];
            const double D = m.nrtl_weight[j][i];
            const double dD = m.nrtl_weight_dt[j][i];
            const double d2D = m.nrtl_weight_dt2[j][i];
            S1 += x[j] * dD;
            E1 += x[j] * (C * dD + D * dC);
            S2 += x[j] * d2D;
            E2 += x[j] * (2.0 * dC * dD + D * d2C + C * d2D);
        }
        const double S = ph.weight_sum[i];
        const double E = ph.energy_sum[i];
        A1 += x[i] * (m.ab_ratio_dt[i] - ((E1 * S - S1 * E) / (S * S)) / kLn2);
        A2 += x[i] * (m.ab_ratio_dt2[i] -
                      ((2.0 * E * S1 * S1 + (E2 * S - S2 * E - 2.0 * S1 * E1) * S) / (S * S * S)) /
                          kLn2);
    }
    d.DBM = DBM;
    d.DAM = ph.AM * DBM / ph.BM + A1 * ph.BM;
    d.D2BM = D2BM;
    d.D2AM = ph.AM * D2BM / ph.BM + 2.0 * DBM * A1 + A2 * ph.BM;
}

}  // namespace zeot
