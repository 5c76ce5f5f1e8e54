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

// Builds the temperature-dependent pair matrices of the mixing rule and reduces them, for one
// composition, to AM, BM and their temperature slopes. The work runs in a fixed order at one
// temperature: energies and weights from a and b, then first derivatives, then second derivatives,
// because each stage reads what the previous one stored. The composition enters only in the last
// two functions, so the matrices can serve several compositions. Of those two, the derivative
// function reuses the sums that compute_am_bm left in the phase record.
void compute_pair_entry(Model& m, int j, int i, double R, double T, double ln2) {
    // A zero factor marks a pair whose energy is given directly: pair_energy is then an input that
    // must already hold its value at T, and only the weight is formed here.
    if (m.pair_factor[j][i] != 0.0) {
        const double g_ii = -ln2 * m.a[i] / m.b[i];
        // With a_i = 4, b_i = 0.5, a_j = 9, b_j = 1.5 and a factor of 1, g_ii = -8 ln 2 and g_ji =
        // -2 * 6 / 2 ln 2 = -6 ln 2, so C_ji = 2 ln 2.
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
        // With a factor of 1 the formula gives g_ii - g_ii here, which may leave a rounding
        // residue. The diagonal is therefore set to its exact values, whatever its factor and
        // alpha hold.
        m.pair_energy[i][i] = 0.0;
        m.nrtl_weight[i][i] = bi;
    }
}

namespace {

// The slopes' loops read the slopes of a and b (and, for the second
// derivatives, the first derivatives of the pair matrices) and write one order
// of derivatives, either in the model's own arrays or in the caller's. They
// are one template over where they read and write, so that for the model's
// arrays the compiler sees distinct members of one object (no store can
// change what the loop has read) and keeps the values in registers.
struct ModelFirstOrder {
    Model& m;
    double da_dt(int i) const { return m.da_dt[i]; }
    double db_dt(int i) const { return m.db_dt[i]; }
    double& ab_ratio_dt(int i) { return m.ab_ratio_dt[i]; }
    double& pair_energy_dt(int j, int i) { return m.pair_energy_dt[j][i]; }
    double& nrtl_weight_dt(int j, int i) { return m.nrtl_weight_dt[j][i]; }
};

// The accessors without the prefix first_ name the order being written, so ab_ratio_dt,
// pair_energy_dt and nrtl_weight_dt lead to the model's _dt2 arrays here.
struct ModelSecondOrder {
    Model& m;
    double da_dt(int i) const { return m.da_dt[i]; }
    double db_dt(int i) const { return m.db_dt[i]; }
    double d2a_dt2(int i) const { return m.d2a_dt2[i]; }
    double d2b_dt2(int i) const { return m.d2b_dt2[i]; }
    double first_pair_energy_dt(int j, int i) const { return m.pair_energy_dt[j][i]; }
    double first_nrtl_weight_dt(int j, int i) const { return m.nrtl_weight_dt[j][i]; }
    double& ab_ratio_dt(int i) { return m.ab_ratio_dt2[i]; }
    double& pair_energy_dt(int j, int i) { return m.pair_energy_dt2[j][i]; }
    double& nrtl_weight_dt(int j, int i) { return m.nrtl_weight_dt2[j][i]; }
};

struct ArraysFirstOrder {
    const double* da;
    const double* db;
    PairMatrixSlopes& out;
    double da_dt(int i) const { return da[i]; }
    double db_dt(int i) const { return db[i]; }
    double& ab_ratio_dt(int i) { return out.ab_ratio_dt[i]; }
    double& pair_energy_dt(int j, int i) { return out.pair_energy_dt[j][i]; }
    double& nrtl_weight_dt(int j, int i) { return out.nrtl_weight_dt[j][i]; }
};

// first and out must not share storage: the loop stores the second derivative of C_ji before it
// reads the first one.
struct ArraysSecondOrder {
    const PureParameterSlopes& p;
    const PairMatrixSlopes& first;
    PairMatrixSlopes& out;
    double da_dt(int i) const { return p.da_dt[i]; }
    double db_dt(int i) const { return p.db_dt[i]; }
    double d2a_dt2(int i) const { return p.d2a_dt2[i]; }
    double d2b_dt2(int i) const { return p.d2b_dt2[i]; }
    double first_pair_energy_dt(int j, int i) const { return first.pair_energy_dt[j][i]; }
    double first_nrtl_weight_dt(int j, int i) const { return first.nrtl_weight_dt[j][i]; }
    double& ab_ratio_dt(int i) { return out.ab_ratio_dt[i]; }
    double& pair_energy_dt(int j, int i) { return out.pair_energy_dt[j][i]; }
    double& nrtl_weight_dt(int j, int i) { return out.nrtl_weight_dt[j][i]; }
};

// Energies given directly keep their special pair's slope (m.pair_energy_dt,
// which the model's own first derivatives leave in place).
template <class Slopes>
void first_derivative_loops(const Model& m, double R, double T, Slopes s) {
    const int N = m.N;
    const double RT = R * T;
    for (int i = 0; i < N; ++i) {
        // Quotient rule for a_i/b_i. It must come before the inner loop, which reads it as the
        // slope of -g_ii/ln 2.
        s.ab_ratio_dt(i) = (m.b[i] * s.da_dt(i) - m.a[i] * s.db_dt(i)) / (m.b[i] * m.b[i]);
        for (int j = 0; j < N; ++j) {
            const double C = m.pair_energy[j][i];
            double dC;
            if (m.pair_factor[j][i] != 0.0) {
                // P and S are the product of the a and the sum of the b, and Pp and Sp are their
                // slopes. P must be positive, since the result is divided by its root.
                const double P = m.a[j] * m.a[i];
                const double S = m.b[j] + m.b[i];
                const double Pp = m.a[i] * s.da_dt(j) + m.a[j] * s.da_dt(i);
                const double Sp = s.db_dt(j) + s.db_dt(i);
                const double sqrtP = std::sqrt(P);
                // Slope of ln 2 (a_i/b_i - 2 k sqrt(P)/S) at constant factor k. For two equal
                // components with a = 4, b = 1, da = -1, db = 0 and k = 0.9, Pp = -8 and S = 2, so
                // dC = ln 2 (-1 + 0.9) = -0.1 ln 2.
                dC = kLn2 * (s.ab_ratio_dt(i) -
                             m.pair_factor[j][i] * (Pp * S - 2.0 * Sp * P) / (S * S * sqrtP));
                if (m.pair_factor_dt[j][i] != 0.0) {
                    dC -= sqrtP * 2.0 * kLn2 * m.pair_factor_dt[j][i] / S;
                }
            } else {
                dC = m.pair_energy_dt[j][i];
            }
            s.pair_energy_dt(j, i) = dC;
            // D_ji times the slope of ln D_ji = ln b_j - alpha C/(R T). The -C/T beside dC comes
            // from the 1/T in the exponent, so a constant energy still gives the weight a slope.
            s.nrtl_weight_dt(j, i) =
                m.nrtl_weight[j][i] * (s.db_dt(j) / m.b[j] -
                                       m.nrtl_alpha[j][i] * (dC - C / T) / RT -
                                       m.nrtl_alpha_dt[j][i] * C / RT);
        }
        // C_ii = 0 and D_ii = b_i hold at every temperature, so the diagonal slopes are exactly 0
        // and db_i/dT.
        s.pair_energy_dt(i, i) = 0.0;
        s.nrtl_weight_dt(i, i) = s.db_dt(i);
    }
}

template <class Slopes>
void second_derivative_loops(const Model& m, double R, double T, Slopes s) {
    const int N = m.N;
    const double RT = R * T;
    for (int i = 0; i < N; ++i) {
        const double bi = m.b[i];
        s.ab_ratio_dt(i) =
            2.0 * m.a[i] * s.db_dt(i) * s.db_dt(i) / (bi * bi * bi) +
            (bi * s.d2a_dt2(i) - m.a[i] * s.d2b_dt2(i) - 2.0 * s.db_dt(i) * s.da_dt(i)) / (bi * bi);
        for (int j = 0; j < N; ++j) {
            // Energies given directly are linear in T, so their second derivative stays zero.
            double d2C = 0.0;
            if (m.pair_factor[j][i] != 0.0) {
                const double P = m.a[j] * m.a[i];
                const double S = m.b[j] + m.b[i];
                const double Pp = m.a[i] * s.da_dt(j) + m.a[j] * s.da_dt(i);
                const double Sp = s.db_dt(j) + s.db_dt(i);
                const double Ppp = m.a[i] * s.d2a_dt2(j) + m.a[j] * s.d2a_dt2(i) +
                                   2.0 * s.da_dt(j) * s.da_dt(i);
                const double Spp = s.d2b_dt2(j) + s.d2b_dt2(i);
                const double sqrtP = std::sqrt(P);
                // W is the second derivative of 2 sqrt(P)/S multiplied by S^3 sqrt(P); the last
                // term comes from differentiating 1/sqrt(P).
                const double W = S * S * Ppp - 2.0 * Spp * S * P - 2.0 * Sp * S * Pp +
                                 4.0 * Sp * Sp * P - Pp * Pp * S * S / (2.0 * P);
                d2C = kLn2 * (s.ab_ratio_dt(i) - m.pair_factor[j][i] * W / (S * S * S * sqrtP));
                // Cross term of the product rule, twice the factor's slope times the slope of 2
                // sqrt(P)/S. No term in a second derivative of the factor appears, because the
                // factor is at most linear in T.
                if (m.pair_factor_dt[j][i] != 0.0) {
                    d2C -= 2.0 * kLn2 * m.pair_factor_dt[j][i] * (Pp * S - 2.0 * P * Sp) /
                           (S * S * sqrtP);
                }
            }
            s.pair_energy_dt(j, i) = d2C;

            const double C = m.pair_energy[j][i];
            const double dC = s.first_pair_energy_dt(j, i);
            const double alpha = m.nrtl_alpha[j][i];
            const double bj = m.b[j];
            // u collects the second derivative of ln D_ji: first the part from b_j and the cross
            // term of alpha's slope, then the part proportional to alpha. The cross term stays
            // outside the test below because alpha can pass through zero with a non-zero slope.
            double u = (bj * s.d2b_dt2(j) - s.db_dt(j) * s.db_dt(j)) / (bj * bj) -
                       2.0 * m.nrtl_alpha_dt[j][i] * (dC - C / T) / RT;
            if (alpha != 0.0) {
                u += alpha * (2.0 * dC / T - 2.0 * C / (T * T) - d2C) / RT;
            }
            const double D = m.nrtl_weight[j][i];
            const double dD = s.first_nrtl_weight_dt(j, i);
            // From (ln D)'' = D''/D - (D'/D)^2. For example D = 4, D' = 4 and u = -0.5 give -2 + 4
            // = 2. D must be non-zero.
            s.nrtl_weight_dt(j, i) = D * u + dD * dD / D;
        }
        s.pair_energy_dt(i, i) = 0.0;
        s.nrtl_weight_dt(i, i) = s.d2b_dt2(i);
    }
}

}  // namespace

// Leaves the model unchanged, but reads its a, b, pair_energy and nrtl_weight, which must already
// belong to the same T as the slopes passed in.
void pair_matrix_first_derivatives(const Model& m, double R, double T, const double* da_dt,
                                   const double* db_dt, PairMatrixSlopes& out) {
    first_derivative_loops(m, R, T, ArraysFirstOrder{da_dt, db_dt, out});
}

void compute_pair_matrix_first_derivatives(Model& m, double R, double T) {
    first_derivative_loops(m, R, T, ModelFirstOrder{m});
}

void pair_matrix_second_derivatives(const Model& m, double R, double T, const PureParameterSlopes& p,
                                    const PairMatrixSlopes& first, PairMatrixSlopes& out) {
    second_derivative_loops(m, R, T, ArraysSecondOrder{p, first, out});
}

// Requires compute_pair_matrix_first_derivatives at the same T beforehand, and the second
// derivatives of a and b in the model.
void compute_pair_matrix_second_derivatives(Model& m, double R, double T) {
    second_derivative_loops(m, R, T, ModelSecondOrder{m});
}

// For a pure component S = b and E = 0, so BM = b and AM = a. A component with x_i = 0 still gets
// its sums and q_term from the others, but at least one fraction must be non-zero or E / S divides
// zero by zero.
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
    // A separate pass, because Q needs the finished sums of every centre j. The indices are
    // swapped against the first loop: here i is the neighbour and j the centre.
    for (int i = 0; i < N; ++i) {
        double Q = 0.0;
        for (int j = 0; j < N; ++j) {
            Q += (m.pair_energy[i][j] - e_over_s[j]) * x[j] * m.nrtl_weight[i][j] /
                 ph.weight_sum[j];
        }
        // This is minus the derivative of n AM/BM with respect to the moles of i, where Q carries
        // the effect of i on the sums around the other centres. For a pure component it reduces to
        // -a/b, for instance -4 with a = 2 and b = 0.5.
        ph.q_term[i] = (e_over_s[i] - kLn2 * m.a[i] / m.b[i] + Q) / kLn2;
    }
}

// ph must come from compute_am_bm for the same x and temperature, and both orders of the
// pair-matrix derivatives must be up to date in the model.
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
        // A1 and A2 accumulate the first and second derivatives of AM/BM, each using the quotient
        // rule on E_i/S_i.
        A1 += x[i] * (m.ab_ratio_dt[i] - ((E1 * S - S1 * E) / (S * S)) / kLn2);
        A2 += x[i] * (m.ab_ratio_dt2[i] -
                      ((2.0 * E * S1 * S1 + (E2 * S - S2 * E - 2.0 * S1 * E1) * S) / (S * S * S)) /
                          kLn2);
    }
    d.DBM = DBM;
    // Product rule on AM = BM (AM/BM). With AM = 2, BM = 0.5, DBM = 0.1 and A1 = -1 this gives 0.4
    // - 0.5 = -0.1.
    d.DAM = ph.AM * DBM / ph.BM + A1 * ph.BM;
    d.D2BM = D2BM;
    d.D2AM = ph.AM * D2BM / ph.BM + 2.0 * DBM * A1 + A2 * ph.BM;
}

}  // namespace zeot
