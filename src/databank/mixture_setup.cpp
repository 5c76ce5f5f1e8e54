// Copy of a mixture's data-bank entries into the mixture arrays, position by
// position in the caller's order, with the conversion of the stored units
// (Pc atm -> kPa, calories -> J).
#include "databank/databank.hpp"

namespace zeot {

namespace {

constexpr double kJoulesPerCalorie = 4.1868;  // International Table calorie

bool in_bank(int id) { return id >= 1 && id <= kBankSize; }

}  // namespace

// Precondition: 0 <= N <= kMaxComponents. An identifier outside 1..48 leaves
// its position as it was (the exports refuse such identifiers before this).
void load_component_constants(Model& m, int N, const int* ids) {
    const double kpa_per_atm = 101325.0 / 1000.0;
    // The unit factors of the EOS parameters stay valid only while every
    // position keeps its critical constants (the solvers set the same mixture
    // up again and again within one call).
    bool factors_valid = N <= m.factor_N;
    m.N = N;
    for (int i = 0; i < N; ++i) {
        m.ids[i] = ids[i];
        if (!in_bank(ids[i])) continue;
        const ComponentConstants& k = kComponents[ids[i] - 1];
        const double Pc = k.Pc_atm * kpa_per_atm;
        if (m.Tc[i] != k.Tc || m.Pc[i] != Pc) factors_valid = false;
        m.Tc[i] = k.Tc;
        m.Pc[i] = Pc;
        m.M[i] = k.M;
        m.Tb[i] = k.Tb;
        m.dHv[i] = k.dHv_cal * kJoulesPerCalorie;
        m.A[i] = k.A * kJoulesPerCalorie;
        m.B[i] = k.B * kJoulesPerCalorie;
        m.C[i] = k.C * kJoulesPerCalorie;
        m.D[i] = k.D * kJoulesPerCalorie;
        m.alpha_c[i] = k.alpha_c;
        m.parachor[i] = k.parachor;
    }
    if (!factors_valid) m.factor_R = 0.0;
}

// Entry k of the bank holds identifier k + 1; an identifier with no entry
// keeps the row its position had.
void load_omega_coefficients(Model& m, int N, const int* ids) {
    for (int i = 0; i < N; ++i) {
        if (!in_bank(ids[i])) continue;
        const double* row = kOmegaRows[ids[i] - 1];
        for (int j = 0; j < kCoefficientsPerRow; ++j) m.c[i][j] = row[j];
    }
}

int find_component(int target, const int* ids, int N) {
    for (int i = 0; i < N; ++i) {
        if (ids[i] == target) return i;
    }
    return -1;
}

}  // namespace zeot
