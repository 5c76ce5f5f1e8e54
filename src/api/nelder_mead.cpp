// The coefficients are the standard ones: reflection 1, expansion 2,
// contraction 1/2, shrink 1/2.
#include "api/nelder_mead.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace zeot::cycle {

// The first request is the whole simplex. The zeros in values_ are placeholders until the first
// receive, so best_value() means nothing before it.
NelderMeadRun::NelderMeadRun(std::vector<std::vector<double>> simplex, double x_tolerance,
                             double f_tolerance)
    : vertices_(std::move(simplex)),
      values_(vertices_.size(), 0.0),
      x_tolerance_(x_tolerance),
      f_tolerance_(f_tolerance) {
    requests_ = vertices_;
}

// Sorts vertices and values together, best first and worst last. The other steps rely on these
// positions.
void NelderMeadRun::order() {
    std::vector<std::size_t> index(vertices_.size());
    std::iota(index.begin(), index.end(), std::size_t{0});
    // Stable: a tie keeps the older vertex first.
    std::stable_sort(index.begin(), index.end(),
                     [this](std::size_t a, std::size_t b) { return values_[a] < values_[b]; });
    std::vector<std::vector<double>> v;
    std::vector<double> f;
    for (std::size_t i : index) {
        v.push_back(std::move(vertices_[i]));
        f.push_back(values_[i]);
    }
    vertices_ = std::move(v);
    values_ = std::move(f);
}

bool NelderMeadRun::converged() const {
    double size = 0.0;
    for (std::size_t i = 1; i < vertices_.size(); ++i) {
        for (std::size_t j = 0; j < vertices_[i].size(); ++j) {
            size = std::max(size, std::fabs(vertices_[i][j] - vertices_[0][j]));
        }
    }
    // A collapsed simplex ends the run even if its values still differ, as further steps could
    // hardly move it.
    if (size <= 1e-3 * x_tolerance_) return true;
    // Needs the order set by order(). An infinite worst value makes the spread infinite, so this
    // test can't pass while such a vertex remains.
    const double spread = values_.back() - values_.front();
    return size <= x_tolerance_ && spread <= f_tolerance_ * (std::fabs(values_.front()) + 1e-12);
}

// With the centroid at 2 and the worst vertex at 1, t = 1 gives 3 (reflection), 2 gives 4
// (expansion), 0.5 gives 2.5 and -0.5 gives 1.5 (the contractions).
std::vector<double> NelderMeadRun::along(double t) const {
    std::vector<double> x(centroid_.size());
    for (std::size_t j = 0; j < x.size(); ++j) {
        x[j] = centroid_[j] + t * (centroid_[j] - vertices_.back()[j]);
    }
    return x;
}

void NelderMeadRun::replace_worst(const std::vector<double>& x, double f) {
    vertices_.back() = x;
    values_.back() = f;
}

void NelderMeadRun::iterate() {
    order();
    // If even the best value is not finite, there is no feasible vertex to move towards, so the
    // run ends.
    if (!std::isfinite(values_.front()) || converged()) {
        finished_ = true;
        requests_.clear();
        return;
    }
    // The centroid leaves out the last vertex, the worst, which is the one to be replaced.
    const std::size_t n = vertices_.size() - 1;
    centroid_.assign(vertices_[0].size(), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < centroid_.size(); ++j) centroid_[j] += vertices_[i][j];
    }
    for (double& c : centroid_) c /= static_cast<double>(n);
    reflected_ = along(1.0);
    requests_ = {reflected_};
    step_ = Step::reflect;
}

// Takes up the run where the last request left it: step_ says what the values belong to. Each path
// either asks for new points or goes through iterate(), which starts the next round or finishes.
void NelderMeadRun::receive(const std::vector<double>& values) {
    const std::size_t n = vertices_.size() - 1;
    switch (step_) {
        case Step::initial:
        case Step::shrink:
            if (step_ == Step::initial) {
                values_ = values;
            } else {
                // A shrink keeps the best vertex and its value, so values[0] belongs to vertex 1.
                for (std::size_t i = 1; i <= n; ++i) values_[i] = values[i - 1];
            }
            iterate();
            return;
        case Step::reflect: {
            const double fr = values[0];
            reflected_value_ = fr;
            if (fr < values_[0]) {
                requests_ = {along(2.0)};
                step_ = Step::expand;
            } else if (fr < values_[n - 1]) {
                replace_worst(reflected_, fr);
                iterate();
            } else if (fr < values_[n]) {
                requests_ = {along(0.5)};
                step_ = Step::contract_outside;
            } else {
                requests_ = {along(-0.5)};
                step_ = Step::contract_inside;
            }
            return;
        }
        case Step::expand:
            if (values[0] < reflected_value_) {
                replace_worst(requests_[0], values[0]);
            } else {
                // The expansion was no better, so the reflected point kept from the step before is
                // used.
                replace_worst(reflected_, reflected_value_);
            }
            iterate();
            return;
        case Step::contract_outside:
        case Step::contract_inside: {
            // An outside contraction must match the reflected point, an inside one must beat the
            // worst vertex.
            const double limit = step_ == Step::contract_outside ? reflected_value_ : values_[n];
            const bool accept = step_ == Step::contract_outside ? values[0] <= limit
                                                                 : values[0] < limit;
            if (accept) {
                replace_worst(requests_[0], values[0]);
                iterate();
                return;
            }
            requests_.clear();
            for (std::size_t i = 1; i <= n; ++i) {
                for (std::size_t j = 0; j < vertices_[i].size(); ++j) {
                    // The vertices move at once, so values_ from 1 on are out of date until the
                    // next receive.
                    vertices_[i][j] = vertices_[0][j] + 0.5 * (vertices_[i][j] - vertices_[0][j]);
                }
                requests_.push_back(vertices_[i]);
            }
            step_ = Step::shrink;
            return;
        }
    }
}

}  // namespace zeot::cycle
