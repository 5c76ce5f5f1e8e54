// Built-in example: what a host program gets from the C interface. It calls
// HTZEOT at a few temperatures and pressures across the two-phase region of a
// light binary, PLZEOT for its bubble and dew pressures, and HTZEOT on an
// aqueous liquid, and prints the result vector by name with units, one table
// per state.
//
// The preferred mixtures are methane-ethane and water-methanol. A data bank
// whose coefficient rows for ethane or methanol are not yet fitted runs
// methane-tetrafluoromethane and methane-water instead.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "databank/databank.hpp"
#include "zeot/zeot.h"

namespace {

struct Mixture {
    std::vector<int> ids;
    std::vector<double> z;
};

struct IsothermalState {
    double T_K;
    double P_Pa;
};

struct Example {
    Mixture mixture;
    std::vector<IsothermalState> isothermal;  // HTZEOT
    double saturation_T_K;                    // PLZEOT bubble and dew; 0: none
};

bool available(const Mixture& m) {
    for (int id : m.ids) {
        if (!zeot::omega_row_available(id)) return false;
    }
    return true;
}

const char* component_name(int id) { return zeot::kComponents[id - 1].name; }

double slot(const double* res, int k) { return res[k - 1]; }

void print_mixture(const Mixture& m) {
    for (std::size_t i = 0; i < m.ids.size(); ++i) {
        std::printf("%s%s %.3g", i == 0 ? "" : " + ", component_name(m.ids[i]), m.z[i]);
    }
}

// One row: the liquid, vapour and mixture values of a quantity; a phase the
// result does not report, and a quantity with no mixture value, print as "-".
void row(const char* name, const char* unit, const double* res, int liquid_slot, int vapour_slot,
         int mixture_slot, bool liquid, bool vapour) {
    auto cell = [&](int k, bool shown) {
        if (k > 0 && shown) {
            std::printf(" %14.7g", slot(res, k));
        } else {
            std::printf(" %14s", "-");
        }
    };
    std::printf("    %-32s %-10s", name, unit);
    cell(liquid_slot, liquid);
    cell(vapour_slot, vapour);
    cell(mixture_slot, true);
    std::printf("\n");
}

void print_result(const Mixture& m, const double* res, bool saturation) {
    const double code = slot(res, ZEOT_SLOT_VAPOUR_FRACTION);
    if (code > 1.0) {
        std::printf("    no answer: code %d in slot 4\n", static_cast<int>(code));
        return;
    }
    const double L = slot(res, ZEOT_SLOT_LIQUID_FRACTION);
    const double V = slot(res, ZEOT_SLOT_VAPOUR_FRACTION);
    // Saturation results report the incipient phase too.
    const bool liquid = saturation || L != 0.0;
    const bool vapour = saturation || L != 1.0;
    std::printf("    P = %.7g Pa, T = %.7g K, liquid fraction %.6g, vapour fraction %.6g\n",
                slot(res, ZEOT_SLOT_PRESSURE), slot(res, ZEOT_SLOT_TEMPERATURE), L, V);
    std::printf("    %-32s %-10s %14s %14s %14s\n", "quantity", "unit", "liquid", "vapour",
                "mixture");
    row("molar enthalpy", "J/mol", res, ZEOT_SLOT_H_LIQUID, ZEOT_SLOT_H_VAPOUR,
        ZEOT_SLOT_H_MIXTURE, liquid, vapour);
    row("molar entropy", "J/(mol K)", res, ZEOT_SLOT_S_LIQUID, ZEOT_SLOT_S_VAPOUR,
        ZEOT_SLOT_S_MIXTURE, liquid, vapour);
    row("density", "kg/m3", res, ZEOT_SLOT_RHO_LIQUID, ZEOT_SLOT_RHO_VAPOUR,
        ZEOT_SLOT_RHO_MIXTURE, liquid, vapour);
    row("molar volume", "L/mol", res, ZEOT_SLOT_V_LIQUID, ZEOT_SLOT_V_VAPOUR, 0, liquid, vapour);
    row("molar density", "mol/L", res, ZEOT_SLOT_MOLAR_DENSITY_LIQUID,
        ZEOT_SLOT_MOLAR_DENSITY_VAPOUR, 0, liquid, vapour);
    row("heat capacity Cp", "J/(mol K)", res, ZEOT_SLOT_CP_LIQUID, ZEOT_SLOT_CP_VAPOUR, 0, liquid,
        vapour);
    row("heat capacity Cv", "J/(mol K)", res, 0, ZEOT_SLOT_CV_VAPOUR, 0, liquid, vapour);
    row("compressibility factor", "-", res, ZEOT_SLOT_Z_LIQUID, ZEOT_SLOT_Z_VAPOUR, 0, liquid,
        vapour);
    row("viscosity", "Pa s", res, ZEOT_SLOT_VISCOSITY_LIQUID, ZEOT_SLOT_VISCOSITY_VAPOUR,
        ZEOT_SLOT_VISCOSITY_MIXTURE, liquid, vapour);
    row("thermal conductivity", "W/(m K)", res, ZEOT_SLOT_CONDUCTIVITY_LIQUID,
        ZEOT_SLOT_CONDUCTIVITY_VAPOUR, 0, liquid, vapour);
    row("molar mass", "kg/mol", res, ZEOT_SLOT_M_LIQUID, ZEOT_SLOT_M_VAPOUR, ZEOT_SLOT_M_MIXTURE,
        liquid, vapour);
    for (std::size_t i = 0; i < m.ids.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "mole fraction %s", component_name(m.ids[i]));
        const int k = static_cast<int>(i);
        row(name, "-", res, ZEOT_SLOT_X_FIRST + k, ZEOT_SLOT_Y_FIRST + k, 0, liquid, vapour);
    }
    std::printf("    %-32s %-10s %14.7g\n", "liquid volume fraction", "-",
                slot(res, ZEOT_SLOT_LIQUID_VOLUME_FRACTION));
    std::printf("    %-32s %-10s %14.7g\n", "surface tension", "N/m",
                slot(res, ZEOT_SLOT_SURFACE_TENSION));
}

void run(const Example& ex) {
    const Mixture& m = ex.mixture;
    const std::int32_t N = static_cast<std::int32_t>(m.ids.size());
    std::vector<double> ids(m.ids.begin(), m.ids.end());
    double res[ZEOT_RESULT_SIZE];

    for (const IsothermalState& s : ex.isothermal) {
        std::printf("\nHTZEOT: ");
        print_mixture(m);
        std::printf(" at T = %g K, P = %g Pa\n", s.T_K, s.P_Pa);
        double P = s.P_Pa;  // HTZEOT returns it in kPa
        HTZEOT(&N, ids.data(), m.z.data(), &P, &s.T_K, res);
        print_result(m, res, false);
    }
    if (ex.saturation_T_K > 0.0) {
        for (double L : {1.0, 0.0}) {
            std::printf("\nPLZEOT: %s pressure of ", L == 0.0 ? "dew" : "bubble");
            print_mixture(m);
            std::printf(" at T = %g K\n", ex.saturation_T_K);
            PLZEOT(&N, ids.data(), m.z.data(), &ex.saturation_T_K, &L, res);
            print_result(m, res, true);
        }
    }
}

}  // namespace

int main() {
    // Light binary across its two-phase region: liquid, two phases, vapour.
    const Example methane_ethane{
        {{7, 9}, {0.5, 0.5}},
        {{150.0, 2.0e6}, {200.0, 2.0e6}, {220.0, 2.0e6}, {250.0, 2.0e6}},
        170.0};
    const Example methane_cf4{
        {{7, 30}, {0.5, 0.5}},
        {{120.0, 1.0e6}, {140.0, 2.0e5}, {160.0, 5.0e5}, {180.0, 5.0e5}},
        150.0};
    // Aqueous liquid.
    const Example water_methanol{{{45, 47}, {0.5, 0.5}}, {{300.0, 101325.0}}, 0.0};
    const Example methane_water{{{7, 45}, {0.02, 0.98}}, {{300.0, 101325.0}, {400.0, 1.0e6}}, 0.0};

    std::printf("zeot: phase equilibria and properties through the C interface\n");
    const Example& light = available(methane_ethane.mixture) ? methane_ethane : methane_cf4;
    const Example& aqueous = available(water_methanol.mixture) ? water_methanol : methane_water;
    if (&light != &methane_ethane || &aqueous != &water_methanol) {
        std::printf("(coefficient rows of ethane or methanol not yet available: running ");
        print_mixture(light.mixture);
        std::printf(" and ");
        print_mixture(aqueous.mixture);
        std::printf(" instead)\n");
    }
    run(light);
    run(aqueous);
    return 0;
}
