/*
 * Turns a calculated State into text for people and programs: a fixed-width table, JSON members
 * and CSV cells. The three forms read the same fields of the State and of its liquid and vapour,
 * and phase_summary gives the table and the JSON the same wording. The CSV header and the CSV
 * cells come from separate functions that walk the same column tables, so the order of their steps
 * has to stay equal. A phase that is not present becomes a dash in the table and an empty cell in
 * CSV, while JSON writes its fields next to a present flag. No state is kept between calls.
 */
#include "state_output.hpp"

#include <cmath>
#include <optional>

namespace zeot::cli {

namespace {

std::string g(double v, int digits = 6) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

const char* calculation_title(Calculation c) {
    // The switch has no default, so a compiler that checks enumerations can point out a new
    // Calculation without a title. The empty string after it only serves values outside the listed
    // ones.
    switch (c) {
        case Calculation::flash_tp: return "Flash at given temperature and pressure";
        case Calculation::flash_ph: return "Flash at given pressure and enthalpy";
        case Calculation::flash_ps: return "Flash at given pressure and entropy";
        case Calculation::bubble_temperature:
        case Calculation::bubble_temperature_near: return "Bubble temperature at given pressure";
        case Calculation::dew_temperature: return "Dew temperature at given pressure";
        case Calculation::saturation_temperature: return "Saturation temperature at given pressure";
        case Calculation::saturation_pressure: return "Saturation pressure at given temperature";
    }
    return "";
}

// One property of each phase: the phase value, and the mixture value when
// the state has one.
struct PropertyRow {
    const char* name;
    const char* unit;
    // A pointer to member lets one row read the same field from the liquid and from the vapour. It
    // fits plain double fields only, which is why the optional cv is printed outside the row
    // tables.
    double PhaseState::*member;
    // Left empty where the state has no mixture value for the property; print_row then shows a
    // dash.
    std::optional<double> mixture;
};

void print_row(std::FILE* out, const std::string& name, const char* unit,
               const std::optional<double>& liquid, const std::optional<double>& vapour,
               const std::optional<double>& mixture) {
    // An empty optional becomes a dash, so a missing value can't be mistaken for a zero.
    auto cell = [](const std::optional<double>& v) { return v ? g(*v) : std::string("-"); };
    // The widths 26, 11 and three times 14 are those of the heading line in print_state; change
    // them together or the columns drift apart. The strings made by cell live until the call ends,
    // so their c_str pointers stay valid for it.
    std::fprintf(out, "  %-26s %-11s %14s %14s %14s\n", name.c_str(), unit, cell(liquid).c_str(),
                 cell(vapour).c_str(), cell(mixture).c_str());
}

// Drops whatever number an absent phase holds, so that the table shows a dash for it.
std::optional<double> if_present(const PhaseState& p, double v) {
    if (!p.present) return std::nullopt;
    return v;
}

// Writes one phase as an object under key. The members are the same whether or not the phase is
// present, so a reader has to look at present before using the numbers.
void write_phase(JsonWriter& w, const std::string& key, const Mixture& mixture,
                 const PhaseState& p) {
    w.key(key);
    w.begin_object();
    w.field("present", p.present);
    w.key("composition");
    w.begin_object();
    const std::vector<std::string> names = mixture.names();
    // Pairs names and fractions by index and stops at the shorter list, so a phase with an empty
    // composition gives an empty object.
    for (std::size_t i = 0; i < names.size() && i < p.composition.size(); ++i) {
        w.field(names[i], p.composition[i]);
    }
    w.end_object();
    w.field("molar_volume", p.molar_volume);
    w.field("density", p.density);
    w.field("molar_density", p.molar_density);
    w.field("molar_mass", p.molar_mass);
    w.field("enthalpy", p.enthalpy);
    w.field("entropy", p.entropy);
    w.field("cp", p.cp);
    // cv and cv_mass are optional in a phase: an empty one is written as null, which keeps the
    // member in the object.
    w.key("cv");
    if (p.cv) {
        w.value(*p.cv);
    } else {
        w.null();
    }
    w.field("h_mass", p.h_mass);
    w.field("s_mass", p.s_mass);
    w.field("cp_mass", p.cp_mass);
    w.key("cv_mass");
    if (p.cv_mass) {
        w.value(*p.cv_mass);
    } else {
        w.null();
    }
    w.field("Z", p.Z);
    w.field("viscosity", p.viscosity);
    w.field("thermal_conductivity", p.thermal_conductivity);
    w.end_object();
}

}  // namespace

std::string format_number(double v) {
    // Infinity and NaN have no useful text in a CSV column, so they give an empty cell. Finite
    // values keep 10 digits: one third becomes 0.3333333333.
    if (!std::isfinite(v)) return "";
    return g(v, 10);
}

std::string phase_summary(const State& s) {
    // Saturation calculations are named by their kind before the vapour fraction is looked at. A
    // bubble point has a vapour fraction of 0 and would otherwise be reported as plain liquid.
    switch (s.calculation) {
        case Calculation::bubble_temperature:
        case Calculation::bubble_temperature_near:
            return "bubble point: saturated liquid, incipient vapour";
        case Calculation::dew_temperature: return "dew point: saturated vapour, incipient liquid";
        case Calculation::saturation_temperature:
        case Calculation::saturation_pressure:
            // These two calculations can end on either side, so the liquid fraction decides: any
            // value other than 0 means the feed is the liquid, and 0 means it is the vapour.
            return s.liquid_fraction != 0.0 ? "bubble point: saturated liquid, incipient vapour"
                                             : "dew point: saturated vapour, incipient liquid";
        default: break;
    }
    // Only the flashes get here. The comparisons include the limits, so exactly 0 is liquid and
    // exactly 1 is vapour; 0.3 gives two phases.
    if (s.vapour_fraction <= 0.0) return "liquid";
    if (s.vapour_fraction >= 1.0) return "vapour";
    return "two phases";
}

void print_state(std::FILE* out, const Mixture& mixture, const State& s, Basis basis) {
    const bool mass = basis == Basis::mass;
    const std::vector<std::string> names = mixture.names();
    // The name is copied into a std::string because the %s conversion needs a terminated C string.
    std::fprintf(out, "%s (%s)\n", calculation_title(s.calculation),
                 std::string(calculation_name(s.calculation)).c_str());
    std::fprintf(out, "  %-26s ", "mixture");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each entry but the first, so the list has no trailing comma.
        // The fractions are read by the index of the names, so both lists need the same length and
        // order.
        std::fprintf(out, "%s%s %s", i == 0 ? "" : ", ", names[i].c_str(),
                     g(mixture.fractions()[i]).c_str());
    }
    std::fprintf(out, "\n");
    std::fprintf(out, "  %-26s %-11s %s\n", "temperature T", "K", g(s.T, 8).c_str());
    // The pressure is given twice, in Pa with 8 digits and in MPa with 6: 101325 Pa prints as
    // 101325 (0.101325 MPa).
    std::fprintf(out, "  %-26s %-11s %s  (%s MPa)\n", "pressure P", "Pa", g(s.P, 8).c_str(),
                 g(s.P * 1e-6, 6).c_str());
    std::fprintf(out, "  %-26s %-11s %s\n", "state", "", phase_summary(s).c_str());
    std::fprintf(out, "  %-26s %-11s %s\n", "vapour fraction", "mol/mol",
                 g(s.vapour_fraction).c_str());
    std::fprintf(out, "  %-26s %-11s %s\n", "liquid fraction", "mol/mol",
                 g(s.liquid_fraction).c_str());
    // The row is left out altogether when the calculation gave no such figure.
    if (s.bubble_quality) {
        std::fprintf(out, "  %-26s %-11s %d\n", "fugacity mismatch", "%", *s.bubble_quality);
    }
    // Heading of the property table; the first column is blank because the row names stand below
    // it.
    std::fprintf(out, "\n  %-26s %-11s %14s %14s %14s\n", "", "unit", "liquid", "vapour",
                 "mixture");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Gives the mole fraction of component i in a phase, or nothing when the phase is absent
        // or its composition is shorter than the list of names.
        const auto at = [i](const PhaseState& p) -> std::optional<double> {
            if (!p.present || i >= p.composition.size()) return std::nullopt;
            return p.composition[i];
        };
        print_row(out, "mole fraction " + names[i], "mol/mol", at(s.liquid), at(s.vapour),
                  mixture.fractions()[i]);
    }
    // Unit, phase member and mixture value are each chosen by the basis, and the three have to
    // switch together or a number would stand beside the wrong unit. Molar volume and molar
    // density keep their molar units on either basis.
    const PropertyRow rows[] = {
        {"molar volume", "m3/mol", &PhaseState::molar_volume, std::nullopt},
        {"density", "kg/m3", &PhaseState::density, s.density},
        {"molar density", "mol/m3", &PhaseState::molar_density, std::nullopt},
        {"molar mass", "kg/mol", &PhaseState::molar_mass, s.molar_mass},
        {"enthalpy", mass ? "J/kg" : "J/mol", mass ? &PhaseState::h_mass : &PhaseState::enthalpy,
         mass ? s.h_mass : s.enthalpy},
        {"entropy", mass ? "J/(kg K)" : "J/(mol K)",
         mass ? &PhaseState::s_mass : &PhaseState::entropy, mass ? s.s_mass : s.entropy},
        {"heat capacity cp", mass ? "J/(kg K)" : "J/(mol K)",
         mass ? &PhaseState::cp_mass : &PhaseState::cp, std::nullopt},
    };
    for (const PropertyRow& r : rows) {
        print_row(out, r.name, r.unit, if_present(s.liquid, s.liquid.*r.member),
                  if_present(s.vapour, s.vapour.*r.member), r.mixture);
    }
    // The phase's own optional is handed on, so cv shows a dash both for an absent phase and for a
    // present phase without a cv.
    const auto cv = [mass](const PhaseState& p) -> std::optional<double> {
        if (!p.present) return std::nullopt;
        return mass ? p.cv_mass : p.cv;
    };
    print_row(out, "heat capacity cv", mass ? "J/(kg K)" : "J/(mol K)", cv(s.liquid),
              cv(s.vapour), std::nullopt);
    const PropertyRow more[] = {
        {"compressibility factor Z", "-", &PhaseState::Z, std::nullopt},
        {"viscosity", "Pa s", &PhaseState::viscosity, s.viscosity},
        {"thermal conductivity", "W/(m K)", &PhaseState::thermal_conductivity, std::nullopt},
    };
    for (const PropertyRow& r : more) {
        print_row(out, r.name, r.unit, if_present(s.liquid, s.liquid.*r.member),
                  if_present(s.vapour, s.vapour.*r.member), r.mixture);
    }
    // Surface tension and liquid volume fraction belong to the state as a whole, so both phase
    // columns stay empty.
    print_row(out, "surface tension", "N/m", std::nullopt, std::nullopt, s.surface_tension);
    print_row(out, "liquid volume fraction", "m3/m3", std::nullopt, std::nullopt,
              s.liquid_volume_fraction);
}

void write_mixture_json(JsonWriter& w, const std::string& key, const Mixture& mixture) {
    w.key(key);
    w.begin_array();
    const std::vector<std::string> names = mixture.names();
    // ids, names and fractions are read with one index and must describe the components in the
    // same order.
    for (std::size_t i = 0; i < mixture.size(); ++i) {
        w.begin_object();
        w.field("id", mixture.ids()[i]);
        w.field("name", names[i]);
        w.field("fraction", mixture.fractions()[i]);
        w.end_object();
    }
    w.end_array();
}

// Opens no object of its own: the caller has one open and closes it, and may add further members
// before or after.
void write_state_fields(JsonWriter& w, const Mixture& mixture, const State& s) {
    w.field("calculation", std::string(calculation_name(s.calculation)));
    w.field("state", phase_summary(s));
    w.field("T", s.T);
    w.field("P", s.P);
    w.field("vapour_fraction", s.vapour_fraction);
    w.field("liquid_fraction", s.liquid_fraction);
    w.field("enthalpy", s.enthalpy);
    w.field("entropy", s.entropy);
    w.field("density", s.density);
    w.field("viscosity", s.viscosity);
    w.field("molar_mass", s.molar_mass);
    w.field("h_mass", s.h_mass);
    w.field("s_mass", s.s_mass);
    w.field("surface_tension", s.surface_tension);
    w.field("liquid_volume_fraction", s.liquid_volume_fraction);
    // Unlike an empty cv, which becomes null, an empty bubble_quality leaves the member out.
    if (s.bubble_quality) w.field("bubble_quality", *s.bubble_quality);
    write_phase(w, "liquid", mixture, s.liquid);
    write_phase(w, "vapour", mixture, s.vapour);
}

void write_units_json(JsonWriter& w) {
    w.key("units");
    w.begin_object();
    // The keys repeat the member names written by write_state_fields and write_phase. A name used
    // in both places, such as density, has one entry, so it must carry the same unit in both; a
    // new field there needs a row here.
    const char* units[][2] = {
        {"T", "K"},
        {"P", "Pa"},
        {"vapour_fraction", "mol/mol"},
        {"liquid_fraction", "mol/mol"},
        {"composition", "mol/mol"},
        {"enthalpy", "J/mol"},
        {"entropy", "J/(mol K)"},
        {"cp", "J/(mol K)"},
        {"cv", "J/(mol K)"},
        {"h_mass", "J/kg"},
        {"s_mass", "J/(kg K)"},
        {"cp_mass", "J/(kg K)"},
        {"cv_mass", "J/(kg K)"},
        {"molar_volume", "m3/mol"},
        {"density", "kg/m3"},
        {"molar_density", "mol/m3"},
        {"molar_mass", "kg/mol"},
        {"Z", "1"},
        {"viscosity", "Pa s"},
        {"thermal_conductivity", "W/(m K)"},
        {"surface_tension", "N/m"},
        {"liquid_volume_fraction", "m3/m3"},
        {"bubble_quality", "%"},
    };
    for (const auto& u : units) w.field(u[0], u[1]);
    w.end_object();
}

namespace {

struct PhaseColumn {
    const char* name;
    double PhaseState::*member;
};

// The order of the rows is the order of the CSV columns in header and cells alike. cv is missing
// because it is optional, and is added by hand after the vapour columns.
constexpr PhaseColumn kPhaseColumns[] = {
    {"density_kg_m3", &PhaseState::density},
    {"molar_volume_m3_mol", &PhaseState::molar_volume},
    {"molar_mass_kg_mol", &PhaseState::molar_mass},
    {"H_J_mol", &PhaseState::enthalpy},
    {"S_J_molK", &PhaseState::entropy},
    {"cp_J_molK", &PhaseState::cp},
    {"Z", &PhaseState::Z},
    {"viscosity_Pa_s", &PhaseState::viscosity},
    {"conductivity_W_mK", &PhaseState::thermal_conductivity},
};

// The same columns on the mass basis: enthalpy, entropy and cp per kilogram.
constexpr PhaseColumn kPhaseColumnsMass[] = {
    {"density_kg_m3", &PhaseState::density},
    {"molar_volume_m3_mol", &PhaseState::molar_volume},
    {"molar_mass_kg_mol", &PhaseState::molar_mass},
    {"H_J_kg", &PhaseState::h_mass},
    {"S_J_kgK", &PhaseState::s_mass},
    {"cp_J_kgK", &PhaseState::cp_mass},
    {"Z", &PhaseState::Z},
    {"viscosity_Pa_s", &PhaseState::viscosity},
    {"conductivity_W_mK", &PhaseState::thermal_conductivity},
};

// Returns the array by reference, so range-based loops know its length. Both tables must have
// exactly 9 rows in matching order; a new column changes both of them and the 9 here.
const PhaseColumn (&phase_columns(Basis basis))[9] {
    return basis == Basis::mass ? kPhaseColumnsMass : kPhaseColumns;
}

}  // namespace

// Gives 10 columns for the state, 9 for the liquid, 10 for the vapour and 2 for each component: 33
// for a binary mixture. csv_state_cells must yield the same number in the same order.
std::vector<std::string> csv_state_header(const Mixture& mixture, Basis basis) {
    const bool mass = basis == Basis::mass;
    std::vector<std::string> h = {"T_K",           "P_Pa",        "vapour_fraction",
                                  "liquid_fraction", mass ? "H_J_kg" : "H_J_mol",
                                  mass ? "S_J_kgK" : "S_J_molK",
                                  "density_kg_m3", "molar_mass_kg_mol", "viscosity_Pa_s",
                                  "surface_tension_N_m"};
    for (const char* phase : {"liquid", "vapour"}) {
        for (const PhaseColumn& c : phase_columns(basis)) {
            // Joins phase and column name, for example liquid_density_kg_m3.
            h.push_back(std::string(phase) + "_" + c.name);
        }
        // Only the vapour has a cv column; the matching test in csv_state_cells compares the
        // phase's address.
        if (std::string(phase) == "vapour") {
            h.push_back(mass ? "vapour_cv_J_kgK" : "vapour_cv_J_molK");
        }
    }
    // x_ columns hold the liquid's composition and y_ columns the vapour's, with all of the liquid
    // first.
    for (const std::string& n : mixture.names()) h.push_back("x_" + n);
    for (const std::string& n : mixture.names()) h.push_back("y_" + n);
    return h;
}

std::vector<std::string> csv_state_cells(const State& s, Basis basis) {
    const bool mass = basis == Basis::mass;
    std::vector<std::string> c = {format_number(s.T),
                                  format_number(s.P),
                                  format_number(s.vapour_fraction),
                                  format_number(s.liquid_fraction),
                                  format_number(mass ? s.h_mass : s.enthalpy),
                                  format_number(mass ? s.s_mass : s.entropy),
                                  format_number(s.density),
                                  format_number(s.molar_mass),
                                  format_number(s.viscosity),
                                  format_number(s.surface_tension)};
    for (const PhaseState* p : {&s.liquid, &s.vapour}) {
        for (const PhaseColumn& col : phase_columns(basis)) {
            // An absent phase still adds its cells, only empty, so every row has the same width as
            // the header.
            c.push_back(p->present ? format_number(p->*col.member) : "");
        }
        if (p == &s.vapour) {
            const std::optional<double> cv = mass ? p->cv_mass : p->cv;
            c.push_back(p->present && cv ? format_number(*cv) : "");
        }
    }
    for (const PhaseState* p : {&s.liquid, &s.vapour}) {
        // Counts by the ids of the state, not by the composition, so a short or empty composition
        // is filled up with empty cells. The header counts the names of the mixture, so the state
        // must come from that mixture.
        for (std::size_t i = 0; i < s.ids.size(); ++i) {
            c.push_back(p->present && i < p->composition.size() ? format_number(p->composition[i])
                                                                : "");
        }
    }
    return c;
}

std::string csv_cell(const std::string& s) {
    // A cell without these characters is returned unchanged; otherwise it is put in quotes and the
    // quotes inside it are doubled, so 5" pipe, new becomes "5"" pipe, new".
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string q = "\"";
    for (char ch : s) {
        if (ch == '"') q += '"';
        q += ch;
    }
    return q + "\"";
}

}  // namespace zeot::cli
