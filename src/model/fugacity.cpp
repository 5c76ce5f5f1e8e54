// Logarithmic fugacity of one component in one phase of the Redlich-Kwong
// equation of state with the Huron-Vidal mixing rule:
//   ln f_i = ln(x_i R T/(V - BM)) + (Z - 1) b_i/BM + ln(1 + BM/V) Q_i/(R T^1.5),
// where Q_i is the negated partial derivative of n AM/BM (compute_am_bm).
#include <cmath>

#include "model/eos.hpp"

namespace zeot {

double ln_fugacity(const Model& m, double x_i, double R, double T, double P, double V, double BM,
                   double Q_i, int i) {
    double t1 = x_i * R * T / (V - BM);
    double t2 = BM / V + 1.0;
    // The logarithm arguments are floored, so an absent component or a volume
    // not above BM gives a finite, very negative value instead of -inf.
    if (t1 <= 0.0) t1 = 1e-50;
    if (t2 <= 0.0) t2 = 1e-50;
    return std::log(t1) + (P * V / (R * T) - 1.0) * m.b[i] / BM +
           std::log(t2) * Q_i / (R * (T * std::sqrt(T)));
}

}  // namespace zeot
