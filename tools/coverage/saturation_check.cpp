#include "saturation_check.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "databank/pairs.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "model/eos.hpp"
#include "model/model.hpp"

namespace coverage {

namespace {

constexpr double kGasConstant = 8.314000129699707;  // the exports' 8.314 in single precision
constexpr double kTraceFraction = 1e-12;
constexpr double kDistinctVolumes = 0.005;  // volumes closer than this are one phase (a trivial point)

struct Root {
    bool ok = false;
    double V = 0.0;
    double ln_f[zeot::kMaxComponents] = {};
};

std::vector<double> normalised(const std::vector<double>& w) {
    std::vector<double> out(w.size());
    double total = 0.0;
    for (std::size_t i = 0; i < w.size(); ++i) total += out[i] = std::fmax(w[i], kTraceFraction);
    for (double& v : out) v /= total;
    return out;
}

// The phase w on the root the start Z selects at T (K) and P (kPa), with the model evaluated at T
// for composition w (the mixing rule's parameters depend on it).
Root solve(const std::vector<int>& ids, const std::vector<double>& w, double T, double P, double start_Z) {
    Root r;
    const int N = static_cast<int>(ids.size());
    auto m = std::make_unique<zeot::Model>();
    zeot::set_up_mixture(*m, N, ids.data(), w.data());
    zeot::evaluate_model_at(*m, kGasConstant, T, zeot::PairLookup::look_up);
    zeot::PhaseParameters par;
    double Z = start_Z;
    int err = 0;
    r.V = zeot::solve_z(*m, Z, kGasConstant, P, T, w.data(), par, err);
    if (err != 0 || !(Z > 0.0) || !(r.V > par.BM)) return r;
    for (int i = 0; i < N; ++i) {
        r.ln_f[i] = zeot::ln_fugacity(*m, w[i], kGasConstant, T, P, r.V, par.BM, par.q_term[i], i);
        if (!std::isfinite(r.ln_f[i])) return r;
    }
    r.ok = true;
    return r;
}

}  // namespace

double fugacity_mismatch(const std::vector<int>& ids, const std::vector<double>& x, const std::vector<double>& y,
                         double T, double P_Pa) {
    const std::vector<double> xn = normalised(x), yn = normalised(y);
    const double P = P_Pa / 1000.0;  // the model works in kPa
    const Root xs[2] = {solve(ids, xn, T, P, 1e-6), solve(ids, xn, T, P, 1.0)};
    const Root ys[2] = {solve(ids, yn, T, P, 1e-6), solve(ids, yn, T, P, 1.0)};
    double best = std::numeric_limits<double>::infinity();
    for (const Root& a : xs) {
        for (const Root& b : ys) {
            if (!a.ok || !b.ok) continue;
            if (std::fabs(a.V - b.V) <= kDistinctVolumes * std::fmax(a.V, b.V)) continue;
            double worst = 0.0;
            for (std::size_t i = 0; i < ids.size(); ++i) worst = std::fmax(worst, std::fabs(a.ln_f[i] - b.ln_f[i]));
            best = std::fmin(best, worst);
        }
    }
    return best;
}

}  // namespace coverage
