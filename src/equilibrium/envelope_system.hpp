// The equations of a point of constant vapour fraction beta in the variables
// X = (ln K_1..ln K_N, ln T, ln P), their analytic Jacobian and the Newton
// solve of one point with one variable specified. The phase-envelope tracer
// builds on them.
//
// Equations (i = 1..N, then the material balance and the specification):
//   F_i     = ln K_i - g_i(x) (ln phi_i^L(T, P, x) - ln phi_i^V(T, P, y))
//   F_N+1   = sum_i (y_i - x_i)
//   F_N+2   = X_s - S
// with x_i = z_i/(1 - beta + beta K_i), y_i = K_i x_i, ln phi of each phase at
// its normalised composition, and g_i the K-value correction exponent of the
// normalised liquid (1 without correction pairs or where x_i = 1).
//
// Units: T in K, P in kPa, volumes in L/mol.
#pragma once

#include "model/fugacity_derivatives.hpp"
#include "model/model.hpp"

namespace zeot {

constexpr int kEnvelopeUnknowns = kMaxComponents + 2;

// The model evaluated at one temperature, kept for as long as T does not
// change (the Newton steps and the tangent at a converged point share it).
struct EnvelopeModelCache {
    double T = -1.0;
    ExactTDerivatives d;
    // The correction factors f_ij = p1 + p2 tanh(p4 (T - p3)) of the listed
    // pairs (1 for the others) and their T-slopes.
    double factor[kMaxComponents][kMaxComponents] = {};
    double factor_dt[kMaxComponents][kMaxComponents] = {};
};

// The fixed data of one curve.
struct EnvelopeSystem {
    Model* m = nullptr;
    double R = 0.0;
    const double* z = nullptr;
    double beta = 1.0;
    EnvelopeModelCache cache;
};

// Residuals, Jacobian and the phase values of one evaluation.
struct EnvelopeEvaluation {
    int n = 0;  // N + 2
    double F[kEnvelopeUnknowns] = {};
    double J[kEnvelopeUnknowns][kEnvelopeUnknowns] = {};  // J[row][column]
    // dF_i/d beta at fixed (ln K, ln T, ln P), rows 0..N (the equilibrium
    // equations and the material balance).
    double dF_dbeta[kEnvelopeUnknowns] = {};
    double x[kMaxComponents] = {};  // normalised
    double y[kMaxComponents] = {};
    double Vx = 0.0;  // molar volume of the x phase, L/mol
    double Vy = 0.0;
};

// Which roots the two phases take: on the start side x is the liquid and y
// the vapour, past the critical point the other way round.
enum class EnvelopeSide { start, past_critical };

// Evaluates F and J at X with X[s] specified as S. Returns false where a
// volume root of the wanted kind is missing or a value is not finite.
bool evaluate_envelope_equations(EnvelopeSystem& sys, const double* X, int s, double S,
                                 EnvelopeSide side, EnvelopeEvaluation& e);

// The determinant of the Jacobian of the split at fixed (T, P): rows 0..N
// (the N equilibrium equations and the material balance), columns ln K_1..N
// and beta, from an evaluation. It vanishes where two splits of the feed at
// (T, P) merge: the fold that bounds the region where the equations have a
// split (with the K-value correction it can lie away from the critical point).
double split_determinant(const EnvelopeEvaluation& e);

// Newton's method on the equations from X (overwritten with the solution).
// On success e holds F and J at the solution. Returns the iterations taken,
// or -1 on failure.
int solve_envelope_point(EnvelopeSystem& sys, double* X, int s, double S, EnvelopeSide side,
                         EnvelopeEvaluation& e);

// The tangent dX/dS of the curve at a solution (J from e): solves
// J t = e_{N+2}. False for a singular Jacobian.
bool envelope_tangent(const EnvelopeEvaluation& e, double* t);

// A converged point of a curve: the variables, the tangent dX/dS oriented
// along the direction of travel (any scale) and the side of the critical
// point.
struct TracedPoint {
    double X[kEnvelopeUnknowns] = {};
    double t[kEnvelopeUnknowns] = {};
    EnvelopeSide side = EnvelopeSide::start;
};

// The predictor: X (n values) at X_s = S from the point a and its tangent,
// by the cubic through a and the point b before it (their values and slopes
// in X_s), or linear from a where there is no b or X_s turns between them.
void predict_on_curve(const TracedPoint& a, const TracedPoint* b, int s, double S, int n,
                      double* X);

}  // namespace zeot
