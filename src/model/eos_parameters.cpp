// Pure-component parameters a_i(T), b_i(T) from the piecewise Omega_a(Tr),
// Omega_b(Tr) curves, and their temperature derivatives.
#include <cmath>

#include "model/eos.hpp"
#include "model/mixing_rule_detail.hpp"

namespace zeot {

namespace {

// Per-component unit factors that depend on Tc, Pc and R only. The set-up
// clears factor_R, so they are rebuilt once per mixture (and whenever a caller
// passes another gas constant).
void ensure_unit_factors(Model& m, double R) {
    // The cache is keyed on R alone, so new Tc or Pc values take effect only once factor_R has
    // been cleared.
    if (m.factor_R == R) return;
    for (int i = 0; i < m.N; ++i) {
        const double Tc = m.Tc[i];
        const double Pc = m.Pc[i];
        m.fa[i] = R * R * std::pow(Tc, 2.5) / Pc;
        m.fb[i] = R * Tc / Pc;
        // Each T-derivative of a function of Tr brings a factor 1/Tc, hence the power of Tc falls
        // from 2.5 to 1.5 and then 0.5 for a, and likewise for b.
        m.fda[i] = R * R * std::pow(Tc, 1.5) / Pc;
        m.fdb[i] = R / Pc;
        m.fd2a[i] = R * R * std::pow(Tc, 0.5) / Pc;
        m.fd2b[i] = R / (Pc * Tc);
    }
    m.factor_R = R;
    m.factor_N = m.N;
}

}  // namespace

void compute_eos_parameters(Model& m, double R, double T) {
    m.evaluated_at.parameters = T;
    ensure_unit_factors(m, R);
    for (int i = 0; i < m.N; ++i) {
        const double* c = m.c[i];
        const double Tr = T / m.Tc[i];
        const double Tr2 = Tr * Tr;
        const double Tr3 = Tr2 * Tr;
        const double Tr4 = Tr3 * Tr;
        double omega_a;
        double omega_b;
        // Four pieces in Tr: quartic, cubic, quadratic, then constant from the critical
        // temperature up. The Omega_b coefficients sit 15 places after their Omega_a counterparts,
        // so Tr = 0.97 reads c[5..8] and c[20..23].
        if (Tr <= 0.95) {
            omega_a = c[0] + c[1] * Tr + c[2] * Tr2 + c[3] * Tr3 + c[4] * Tr4;
            omega_b = c[15] + c[16] * Tr + c[17] * Tr2 + c[18] * Tr3 + c[19] * Tr4;
        } else if (Tr < 0.99) {
            omega_a = c[5] + c[6] * Tr + c[7] * Tr2 + c[8] * Tr3;
            omega_b = c[20] + c[21] * Tr + c[22] * Tr2 + c[23] * Tr3;
        } else if (Tr < 1.0) {
            omega_a = c[9] + c[10] * Tr + c[11] * Tr2;
            omega_b = c[24] + c[25] * Tr + c[26] * Tr2;
        } else {
            omega_a = c[12];
            omega_b = c[27];
        }
        m.a[i] = omega_a * m.fa[i];
        m.b[i] = omega_b * m.fb[i];
    }
    // Comes after the loop because a pair entry involves two components, whose a and b must both
    // be at T by then.
    compute_pair_matrices(m, R, T);
}

void compute_parameter_t_derivatives(Model& m, double R, double T, CarbonDioxideDerivatives co2) {
    m.evaluated_at.derivatives = T;
    ensure_unit_factors(m, R);
    // The derivatives come from the quartic piece, evaluated at Tr clamped to
    // 0.95 and ramped linearly to zero at the critical temperature.
    double ramp[kMaxComponents];
    double t[kMaxComponents];
    bool skip[kMaxComponents];
    for (int i = 0; i < m.N; ++i) {
        const double Tr = T / m.Tc[i];
        // Both loops below leave a skipped component's slopes untouched, so those written by
        // apply_carbon_dioxide_vapour_fit survive.
        skip[i] = (co2 == CarbonDioxideDerivatives::keep_vapour_fit && m.ids[i] == 22);
        t[i] = Tr > 0.95 ? 0.95 : Tr;
        // Tr = 0.96 gives 0.04 / 0.05 = 0.8: the slope at 0.95 is used at 80 percent. From Tr = 1
        // on the ramp is zero, in line with the constant Omega values there.
        ramp[i] = Tr >= 1.0 ? 0.0 : (Tr > 0.95 ? (1.0 - Tr) / (1.0 - 0.95) : 1.0);
    }

    for (int i = 0; i < m.N; ++i) {
        if (skip[i]) continue;
        // The zeros must be written out, since the model keeps its arrays between calls and would
        // otherwise hold slopes of an earlier temperature. The exact comparison works because the
        // ramp is assigned the literal 0.0.
        if (ramp[i] == 0.0) {
            m.da_dt[i] = 0.0;
            m.db_dt[i] = 0.0;
            continue;
        }
        const double* c = m.c[i];
        const double ti = t[i];
        // Derivative with respect to Tr, not T; the missing 1/Tc is already inside fda and fdb.
        double d_omega_a = c[1] + 2.0 * c[2] * ti + 3.0 * c[3] * ti * ti + 4.0 * c[4] * ti * ti * ti;
        double d_omega_b =
            c[16] + 2.0 * c[17] * ti + 3.0 * c[18] * ti * ti + 4.0 * c[19] * ti * ti * ti;
        if (ramp[i] != 1.0) {
            d_omega_a *= ramp[i];
            d_omega_b *= ramp[i];
        }
        m.da_dt[i] = d_omega_a * m.fda[i];
        m.db_dt[i] = d_omega_b * m.fdb[i];
    }
    // Runs once da_dt and db_dt are complete for the mixture, including any values kept from the
    // vapour fit.
    compute_pair_matrix_first_derivatives(m, R, T);

    // Second pass with the same skip, clamped t and ramp as the first, now for the curvature of
    // the quartic.
    for (int i = 0; i < m.N; ++i) {
        if (skip[i]) continue;
        if (ramp[i] == 0.0) {
            m.d2a_dt2[i] = 0.0;
            m.d2b_dt2[i] = 0.0;
            continue;
        }
        const double* c = m.c[i];
        const double ti = t[i];
        double d2_omega_a = 2.0 * c[2] + 6.0 * c[3] * ti + 12.0 * c[4] * ti * ti;
        double d2_omega_b = 2.0 * c[17] + 6.0 * c[18] * ti + 12.0 * c[19] * ti * ti;
        if (ramp[i] != 1.0) {
            d2_omega_a *= ramp[i];
            d2_omega_b *= ramp[i];
        }
        m.d2a_dt2[i] = d2_omega_a * m.fd2a[i];
        m.d2b_dt2[i] = d2_omega_b * m.fd2b[i];
    }
    compute_pair_matrix_second_derivatives(m, R, T);
}

}  // namespace zeot
