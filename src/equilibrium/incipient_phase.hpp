// Successive substitution on the K-values of a phase of fixed composition and
// the incipient phase in equilibrium with it, at fixed T and P: the inner loop
// of the bubble- and dew-temperature solvers.
//
// The loop works on an explicit state of the call (IncipientState): the two
// compositions, the K-values, the ln-fugacities of the last pass, the two
// compressibility start values that every root solve of the call starts from
// and leaves its root in, and the mixture parameters and volumes of the last
// root solves. The incipient phase is never normalised during the iteration:
// its sum tells the temperature search on which side of the saturation point
// it stands.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

// Bubble: the liquid is fixed and the vapour follows from y_i = K_i x_i.
// Dew: the vapour is fixed and the liquid follows from x_i = y_i / K_i.
enum class IncipientKind { bubble, dew };

// The composition the liquid root of a pass is solved for: the liquid divided
// by its sum, or the liquid exactly as given (the bubble search from an
// estimate solves the caller's composition itself).
enum class LiquidRoot { normalised, as_given };

// Most passes of one loop; running out is not an error.
constexpr int kIncipientMaxPasses = 100;
// ln K + d above this caps K at exp(100).
constexpr double kIncipientLnKCap = 100.0;

// The K-values of one temperature with the vapour that follows from them (or,
// for a dew loop, the fixed vapour). y is not normalised; y_n is y / sum(y).
struct KValueSet {
    double K[kMaxComponents] = {};
    double K_old[kMaxComponents] = {};
    double y[kMaxComponents] = {};
    double y_n[kMaxComponents] = {};
};

struct IncipientState {
    const double* z = nullptr;  // the caller's composition (K-value correction test z_i < 1)
    bool k_correction_pairs = false;  // the mixture holds a K-value correction pair
    double x[kMaxComponents] = {};    // liquid, not normalised
    double x_n[kMaxComponents] = {};  // x / sum(x)
    KValueSet set;                    // K, K_old, y, y'
    // ln-fugacities of the last pass (unnormalised fractions) and d = lnf_L - lnf_V.
    double lnf_L[kMaxComponents] = {};
    double lnf_V[kMaxComponents] = {};
    double d[kMaxComponents] = {};
    // Compressibility start values: each vapour (liquid) root solve starts from
    // Z_V (Z_L) and leaves its root there.
    double Z_V = 1.0;
    double Z_L = 1e-6;
    PhaseParameters liq;  // of the last liquid root solve
    PhaseParameters vap;  // of the last vapour root solve
    double Vml = 0.0;     // L/mol
    double Vmv = 0.0;     // L/mol
};

// The state of a composition iteration that starts after a bracketing
// equilibrium: the liquid x and the vapour y given (one of them the feed z),
// the root start values of the call.
void start_incipient_state(int N, const double* z, bool k_correction_pairs, double Z_V, double Z_L,
                           const double* x, const double* y, IncipientState& s);

// The model state a pass needs at T (K): the special pairs evaluated at T (they
// must have been recorded by the set-up of the call), the parameters and the
// pair matrices.
void evaluate_incipient_model(Model& m, double R, double T);

// One pass at (T, P) (K, kPa) on the K-value set k, with the model state
// already evaluated at T: K_i = y_i/x_i, both roots from the state's start
// values, K_i := K_i exp(lnf_L_i - lnf_V_i) (capped, then raised to the
// correction exponent when pairs are present and z_i < 1), and the incipient
// phase from the new K-values. Returns the largest relative K change.
double incipient_phase_pass(const Model& m, double R, IncipientKind kind, LiquidRoot root, double T,
                            double P, IncipientState& s, KValueSet& k);

// The loop at (T, P): evaluates the model at T (special pairs, parameters and
// pair matrices), then runs passes on s.set until the largest relative K
// change is below tol, at most kIncipientMaxPasses. Needs the mixture set up
// for s.z with its special pairs recorded. Returns the number of passes run.
int incipient_phase_loop(Model& m, double R, IncipientKind kind, double T, double P, double tol,
                         IncipientState& s);

// The result of a loop into st: x and y divided by their sums as the
// compositions, the volumes and mixture parameters of the last pass, and the
// fractions of the saturation point (bubble: L = 1, V = 0; dew: L = 0, V = 1).
// The caloric items of the records are left as they are.
void store_incipient_phases(int N, IncipientKind kind, const IncipientState& s,
                            EquilibriumState& st);

}  // namespace zeot
