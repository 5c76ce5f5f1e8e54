// The C++ interface's critical point and binary P-x-y / T-x-y diagrams: each
// call sets a model of its own up from the data bank, runs the core solver
// under the floating-point guard and converts the answer to SI units.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "api/api_detail.hpp"
#include "equilibrium/binary_diagram.hpp"
#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "interface/fp_guard.hpp"

namespace zeot {

namespace {

// The gas constant of the library's solvers: 8.314 in single precision.
constexpr double kGasConstant = static_cast<double>(8.314f);

// Points per branch: at least 2, and a cap far above any plot's need.
constexpr int kMaxBranchPoints = 10000;

// A model of the mixture's components and fractions, set up as every solver
// sets it up, with the mixture's interaction parameters (pairs holds them
// and must outlive the model's use). The model is some 60 kB: on the heap.
std::unique_ptr<Model> model_of(const Mixture& mixture, PairOverrides& pairs) {
    auto m = std::make_unique<Model>();
    if (mixture.has_overrides()) {
        model_overrides(mixture, pairs);
        m->pair_overrides = &pairs;
    }
    const int N = static_cast<int>(mixture.size());
    set_up_mixture(*m, N, mixture.ids().data(), mixture.fractions().data());
    return m;
}

void check_temperature(const char* calculation, double T) {
    if (std::isfinite(T) && T >= kMinTemperature && T <= kMaxTemperature) return;
    throw Error(ZEOT_ERR_REFUSED_TEMPERATURE,
                range_refusal_message(calculation, "temperature", "T", T, kMinTemperature,
                                      kMaxTemperature, "K"));
}

void check_pressure(const char* calculation, double P) {
    if (std::isfinite(P) && P >= kMinPressure && P <= kMaxPressure) return;
    throw Error(ZEOT_ERR_REFUSED_PRESSURE,
                range_refusal_message(calculation, "pressure", "P", P, kMinPressure,
                                      kMaxPressure, "Pa"));
}

BinaryDiagram binary_diagram(const Mixture& binary, BinaryDiagramKind kind, double value_si,
                             int points) {
    if (binary.size() != 2) throw Error(ZEOT_ERR_REFUSED_N);
    if (kind == BinaryDiagramKind::pxy_at_temperature) {
        check_temperature("pxy", value_si);
    } else {
        check_pressure("txy", value_si);
    }
    const double value = kind == BinaryDiagramKind::pxy_at_temperature ? value_si
                                                                       : value_si / 1000.0;
    const int n = std::min(std::max(points, 2), kMaxBranchPoints);
    BinaryDiagramTrace trace;
    {
        FpEnvironmentGuard fp_guard;
        PairOverrides pairs;
        const auto m = model_of(binary, pairs);
        trace = trace_binary_diagram(*m, kGasConstant, kind, value, n);
    }
    if (!trace.ok) throw Error(ZEOT_ERR_NO_SATURATION_POINT);
    BinaryDiagram out;
    out.ids = binary.ids();
    for (const BinaryBranch& b : trace.branches) {
        BinaryDiagramBranch branch;
        branch.critical_end = b.critical_end;
        branch.points.reserve(b.points.size());
        for (const BinaryPoint& p : b.points) {
            BinaryDiagramPoint q;
            q.T = p.T;
            q.P = p.P * 1000.0;
            q.x1 = p.x1;
            q.y1 = p.y1;
            branch.points.push_back(q);
        }
        out.branches.push_back(std::move(branch));
    }
    return out;
}

}  // namespace

CriticalPointResult critical_point(const Mixture& mixture) {
    if (mixture.empty()) throw Error(ZEOT_ERR_REFUSED_N);
    CriticalPoint cp;
    double molar_mass = 0.0;  // g/mol
    {
        FpEnvironmentGuard fp_guard;
        PairOverrides pairs;
        const auto m = model_of(mixture, pairs);
        cp = mixture_critical_point(*m, kGasConstant, mixture.fractions().data());
        for (std::size_t i = 0; i < mixture.size(); ++i) {
            molar_mass += mixture.fractions()[i] * m->M[i];
        }
    }
    if (!cp.found || !std::isfinite(cp.T) || !std::isfinite(cp.P) || !std::isfinite(cp.V)) {
        throw Error(ZEOT_ERR_CRITICAL_POINT);
    }
    CriticalPointResult r;
    r.T = cp.T;
    r.P = cp.P * 1000.0;             // kPa -> Pa
    r.molar_volume = cp.V / 1000.0;  // L/mol -> m3/mol
    r.density = molar_mass / cp.V;   // g/L = kg/m3
    return r;
}

BinaryDiagram pxy(const Mixture& binary, double T, int points) {
    return binary_diagram(binary, BinaryDiagramKind::pxy_at_temperature, T, points);
}

BinaryDiagram txy(const Mixture& binary, double P, int points) {
    return binary_diagram(binary, BinaryDiagramKind::txy_at_pressure, P, points);
}

}  // namespace zeot
