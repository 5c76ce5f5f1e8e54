// Continuation along a curve of constant vapour fraction (placeholder: the
// tracer is not built yet and reports that it found no start).
#include "equilibrium/phase_envelope.hpp"

namespace zeot {

Envelope trace_phase_envelope(Model&, double, const double*, const EnvelopeOptions&) {
    return Envelope{};
}

}  // namespace zeot
