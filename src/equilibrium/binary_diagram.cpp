// Binary P-x-y and T-x-y diagrams (placeholder: not built yet).
#include "equilibrium/binary_diagram.hpp"

namespace zeot {

BinaryDiagram trace_binary_diagram(Model&, double, BinaryDiagramKind, double, int) {
    return BinaryDiagram{};
}

}  // namespace zeot
