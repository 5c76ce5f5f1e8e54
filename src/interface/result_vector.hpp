// Packing of the 80-double result vector and the end-of-call transport
// properties.
#pragma once

#include "model/model.hpp"
#include "model/phase.hpp"

namespace zeot {

struct TransportResult {
    double lambda_L = 0.0, lambda_V = 0.0;  // W/(m K)
    double eta_L = 0.0, eta_V = 0.0;        // Pa s
};

// Viscosities and thermal conductivities of the liquid and vapour of st at T.
// present_phases_only == 1 evaluates only the phases present (by V).
void transport_properties(const Model& m, double T, double P, double R, const double* x,
                          const double* y, double Vml, double Vmv, int present_phases_only,
                          double V, TransportResult& out);

// Surface tension (N/m) by the Macleod-Sugden rule.
double surface_tension(const Model& m, double rho_L, double rho_V, double M_L, double M_V,
                       const double* x, const double* y);

// Fills res[80] from the two phase records, the transport properties and the
// state values (P in kPa). err > 0 wipes res except slot 4 = err.
void write_result_vector(const Model& m, const EquilibriumState& st, const TransportResult& tr,
                         bool both_phases, double P, double T, int err, double* res);

}  // namespace zeot
