// Phase envelopes of the C++ interface: the tracer of the core on a model of
// the call's own, its points and special points in SI units.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "api/api_detail.hpp"
#include "equilibrium/critical_point.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/phase_envelope.hpp"
#include "interface/export_frame.hpp"
#include "interface/fp_guard.hpp"
#include "interface/input_checks.hpp"

namespace zeot {

namespace {

std::string format_number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// The refusals of the other calculations for the mixture, then the options'.
void check_envelope_call(const Mixture& mixture, const EnvelopeOptions& options) {
    const std::int32_t N = static_cast<std::int32_t>(mixture.size());
    double ids[kMaxComponents] = {};
    double z[kMaxComponents] = {};
    for (std::size_t i = 0; i < mixture.size() && i < static_cast<std::size_t>(kMaxComponents);
         ++i) {
        ids[i] = static_cast<double>(mixture.ids()[i]);
        z[i] = mixture.fractions()[i];
    }
    ExportArgs args;
    args.N = &N;
    args.ids = ids;
    args.z = z;
    const int refused = check_export_arguments(args);
    if (refused != 0) throw Error(refused);
    const double P = options.start_pressure;
    if (P != 0.0 && !(std::isfinite(P) && P >= kMinPressure && P <= kMaxPressure)) {
        throw Error(ZEOT_ERR_REFUSED_PRESSURE,
                    "Refused: the pressure argument start_pressure of envelope is " +
                        format_number(P) + " Pa, outside the range " +
                        format_number(kMinPressure) + " Pa to " + format_number(kMaxPressure) +
                        " Pa (or 0 to let the tracer choose).");
    }
    for (double beta : options.quality_lines) {
        if (!(beta > 0.0 && beta < 1.0)) {
            throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                        "Refused: the quality line " + format_number(beta) +
                            " of envelope is not a vapour fraction strictly between 0 and 1.");
        }
    }
    if (options.max_points < 2) {
        throw Error(ZEOT_ERR_REFUSED_STATE_VALUE,
                    "Refused: max_points of envelope is " + std::to_string(options.max_points) +
                        ", fewer than the 2 points of a curve.");
    }
}

EnvelopeSpecialPoint special_point(const EnvelopeTraceSpecialPoint& p) {
    EnvelopeSpecialPoint out;
    if (!p.found) return out;
    out.found = true;
    out.T = p.T;
    out.P = p.P * 1000.0;
    return out;
}

// Molar mass (g/mol) of a composition from the data bank's values.
double molar_mass(const Model& m, const double* x) {
    double M = 0.0;
    for (int i = 0; i < m.N; ++i) M += x[i] * m.M[i];
    return M;
}

// One point in SI units. Past the critical point the phase the tracer labels
// vapour is the denser one: the labels are swapped, and the point lies on the
// bubble side, of vapour fraction 1 - beta.
EnvelopePoint convert_point(const Model& m, const EnvelopeTracePoint& p) {
    EnvelopePoint out;
    const int N = m.N;
    const bool swap = !p.start_side;
    const double* liquid = swap ? p.y : p.x;
    const double* vapour = swap ? p.x : p.y;
    const double Vl = swap ? p.Vv : p.Vl;  // L/mol
    const double Vv = swap ? p.Vl : p.Vv;
    out.T = p.T;
    out.P = p.P * 1000.0;
    out.kind = p.kind == EnvelopeTracePointKind::region_limit ? zeot::EnvelopePointKind::region_limit
                                                         : zeot::EnvelopePointKind::saturation;
    out.branch = swap ? EnvelopeBranch::bubble : EnvelopeBranch::dew;
    out.vapour_fraction = swap ? 1.0 - p.beta : p.beta;
    out.K.resize(N);
    out.liquid_composition.assign(liquid, liquid + N);
    out.vapour_composition.assign(vapour, vapour + N);
    for (int i = 0; i < N; ++i) out.K[i] = std::exp(swap ? -p.lnK[i] : p.lnK[i]);
    out.liquid_molar_volume = Vl / 1000.0;
    out.vapour_molar_volume = Vv / 1000.0;
    // g/mol over L/mol is kg/m3.
    out.liquid_density = molar_mass(m, liquid) / Vl;
    out.vapour_density = molar_mass(m, vapour) / Vv;
    return out;
}

EnvelopeCurve convert_curve(const Model& m, const Envelope& e, double beta) {
    EnvelopeCurve c;
    c.vapour_fraction = beta;
    c.points.reserve(e.points.size());
    for (const EnvelopeTracePoint& p : e.points) c.points.push_back(convert_point(m, p));
    c.complete = e.status == EnvelopeStatus::complete;
    return c;
}

}  // namespace

PhaseEnvelope envelope(const Mixture& mixture, const EnvelopeOptions& options) {
    check_envelope_call(mixture, options);
    FpEnvironmentGuard fp_guard;
    const int N = static_cast<int>(mixture.size());
    const std::vector<int>& ids = mixture.ids();
    const std::vector<double>& z = mixture.fractions();
    // The model is some 60 kB: on the heap, one per call.
    const auto m = std::make_unique<Model>();
    // The mixture's interaction parameters, read by the set-up and by the
    // special-pair look-ups of every point: alive until the tracing ends.
    PairOverrides pairs;
    if (mixture.has_overrides()) {
        model_overrides(mixture, pairs);
        m->pair_overrides = &pairs;
    }
    set_up_mixture(*m, N, ids.data(), z.data());
    const double R = kExportR;

    EnvelopeTraceOptions trace;
    trace.beta = 1.0;
    trace.start_pressure = options.start_pressure / 1000.0;
    trace.max_points = options.max_points;
    const Envelope dew = trace_phase_envelope(*m, R, z.data(), trace);
    if (dew.status == EnvelopeStatus::start_failed) throw Error(ZEOT_ERR_ENVELOPE_START);

    PhaseEnvelope out;
    out.envelope = convert_curve(*m, dew, 1.0);
    out.critical = special_point(dew.critical);
    out.cricondenbar = special_point(dew.cricondenbar);
    out.cricondentherm = special_point(dew.cricondentherm);
    for (double beta : options.quality_lines) {
        trace.beta = beta;
        const Envelope line = trace_phase_envelope(*m, R, z.data(), trace);
        out.quality_lines.push_back(convert_curve(*m, line, beta));
    }
    const CriticalPoint c = mixture_critical_point(*m, R, z.data());
    if (c.found) {
        out.eos_critical.found = true;
        out.eos_critical.T = c.T;
        out.eos_critical.P = c.P * 1000.0;
    }
    return out;
}

}  // namespace zeot
