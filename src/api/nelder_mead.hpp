// Nelder-Mead minimisation as a stepper: the run says which points it needs
// evaluated next and takes their values, so that the caller can evaluate the
// points of several runs in one batch. Deterministic: the same values give
// the same steps. An infeasible or failed point has the value +infinity and
// is never taken as better than a finite one.
#pragma once

#include <cstddef>
#include <vector>

namespace zeot::cycle {

class NelderMeadRun {
public:
    // The simplex given as its n + 1 vertices (n >= 1 coordinates each).
    // Ends when the simplex is within x_tolerance of its best vertex in every
    // coordinate and its values within f_tolerance * (|f_best| + 1e-12) of the
    // best, or when it has collapsed to x_tolerance * 1e-3.
    NelderMeadRun(std::vector<std::vector<double>> simplex, double x_tolerance,
                  double f_tolerance);

    // The points to evaluate now; empty once finished.
    const std::vector<std::vector<double>>& requests() const { return requests_; }
    // The values of requests(), in order.
    void receive(const std::vector<double>& values);

    bool finished() const { return finished_; }
    const std::vector<double>& best() const { return vertices_[0]; }
    double best_value() const { return values_[0]; }

private:
    enum class Step { initial, reflect, expand, contract_outside, contract_inside, shrink };

    void iterate();
    void order();
    bool converged() const;
    void replace_worst(const std::vector<double>& x, double f);
    std::vector<double> along(double t) const;  // centroid + t (centroid - worst)

    std::vector<std::vector<double>> vertices_;
    std::vector<double> values_;
    std::vector<double> centroid_;
    std::vector<double> reflected_;
    double reflected_value_ = 0.0;
    std::vector<std::vector<double>> requests_;
    Step step_ = Step::initial;
    double x_tolerance_;
    double f_tolerance_;
    bool finished_ = false;
};

}  // namespace zeot::cycle
