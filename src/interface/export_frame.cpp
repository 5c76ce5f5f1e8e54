// The common frame of the legacy exports: compute_export, which the C entry
// points (legacy_exports.cpp) and the C++ interface both run.
#include "interface/export_frame.hpp"

#include <cmath>

#include "interface/input_checks.hpp"
#include "interface/result_vector.hpp"

namespace zeot {

namespace {

bool all_finite(const double* res) {
    for (int k = 0; k < ZEOT_RESULT_SIZE; ++k) {
        if (!std::isfinite(res[k])) return false;
    }
    return true;
}

}  // namespace

int truncate_identifier(double id) {
    // The cast truncates toward zero; outside the int32 range (or NaN) it would
    // be undefined, so such a value maps to 0, which names no component.
    if (!(id > -2147483649.0 && id < 2147483648.0)) return 0;
    return static_cast<int>(id);
}

void compute_export(const ExportRow& row, const ExportArgs& args, Model& m, ExportWork& work) {
    // Calls outside the contract are refused before any argument is touched.
    const int refused = check_export_arguments(args);
    if (refused != 0) {
        write_error_result(refused, args.res);
        return;
    }

    // Saturation exports: their solver carries the two root start values
    // through its iterations; each call starts them afresh.
    if (row.resets_z_starts) {
        work.Z_vapour = kVapourZStart;
        work.Z_liquid = kLiquidZStart;
    }

    ExportCall call;
    call.N = *args.N;
    const int n_copy = call.N < kMaxComponents ? call.N : kMaxComponents;
    for (int i = 0; i < n_copy; ++i) call.ids[i] = truncate_identifier(args.ids[i]);
    call.z = args.z;

    // The pressure comes in Pa and is converted in the caller's own variable,
    // which therefore holds kPa after the call, whatever its outcome.
    if (row.rewrites_pressure) {
        *args.P = *args.P / 1000.0;
        call.P = *args.P;
    }
    if (args.T != nullptr) call.T = *args.T;

    int err = 0;
    if (row.solve(m, work, args, call, err) != 0) {
        // A failed solve reports its code alone, so that a caller never reads
        // an earlier call's numbers as this call's answer.
        write_error_result(failure_code(err), args.res);
        return;
    }

    double L = call.st.L;
    double V = call.st.V;
    switch (row.fractions) {
        case ReportedFractions::FromSolver:
            break;
        case ReportedFractions::LiquidArgument:
            L = *args.L_in;
            break;
        case ReportedFractions::BubblePoint:
            *args.L_out = 1.0;
            L = 1.0;
            V = 0.0;
            break;
        case ReportedFractions::DewPoint:
            *args.L_out = 0.0;
            L = 0.0;
            V = 1.0;
            break;
    }

    // A given state value is handed on as the caller gave it, a found one as
    // the solver left it.
    const double P = row.rewrites_pressure ? *args.P : call.P;
    const double T = args.T != nullptr ? *args.T : call.T;

    TransportResult tr;
    transport_properties(m, T, P, call.R, call.st.liq.comp, call.st.vap.comp, call.st.liq.Vm,
                         call.st.vap.Vm, row.present_phases_only, V, tr);
    write_result_vector(call.st.liq, call.st.vap, tr, L, V, row.both_phases, P, T, call.N,
                        m.parachor, err, args.res);
    // Some correlations are unguarded at the edges of their range; an answer
    // holding a non-finite value is reported as a code, never as numbers.
    if (!all_finite(args.res)) write_error_result(ZEOT_ERR_NOT_FINITE, args.res);
}

}  // namespace zeot
