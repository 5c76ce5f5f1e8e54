/*
 * Presents the derived properties of a state in three forms: an aligned text table, JSON members
 * and CSV cells. One table of columns drives all three, pairing each quantity's labels and units
 * with a pointer to the member that holds it. The CSV header and cells are built by separate
 * functions that must go through the same columns in the same order. Missing values become a dash
 * in the text table and an empty cell in CSV.
 */
#include "property_output.hpp"

#include <cmath>

#include "state_output.hpp"

namespace zeot::cli {

namespace {

// Six significant digits, for the text table only; JSON numbers go through JsonWriter and CSV
// numbers through format_number.
std::string g(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// One quantity of a phase: name, unit, the member, and its CSV/JSON key.
struct DerivedColumn {
    const char* name;
    const char* unit;
    const char* key;
    const char* csv_unit;
    double DerivedPhaseProperties::*member;
};

// The order here is the order of the table rows, the JSON members and the CSV columns, so a new
// entry appears in all of them and shifts the CSV columns after it. An empty CSV unit marks a
// dimensionless quantity.
const DerivedColumn kColumns[] = {
    {"speed of sound", "m/s", "speed_of_sound", "m_s", &DerivedPhaseProperties::speed_of_sound},
    {"Joule-Thomson coefficient", "K/Pa", "joule_thomson", "K_Pa",
     &DerivedPhaseProperties::joule_thomson},
    {"isothermal compressibility", "1/Pa", "isothermal_compressibility", "1_Pa",
     &DerivedPhaseProperties::isothermal_compressibility},
    {"volume expansivity", "1/K", "volume_expansivity", "1_K",
     &DerivedPhaseProperties::volume_expansivity},
    {"cv (equation of state)", "J/(mol K)", "cv", "J_molK", &DerivedPhaseProperties::cv},
    {"cp (equation of state)", "J/(mol K)", "cp", "J_molK", &DerivedPhaseProperties::cp},
    {"cp/cv", "-", "cp_cv_ratio", "", &DerivedPhaseProperties::cp_cv_ratio},
    {"isentropic exponent", "-", "isentropic_exponent", "",
     &DerivedPhaseProperties::isentropic_exponent},
    {"(dP/dT) at V", "Pa/K", "dP_dT_V", "Pa_K", &DerivedPhaseProperties::dP_dT_V},
    {"(dP/dV) at T", "Pa mol/m3", "dP_dV_T", "Pa_mol_m3", &DerivedPhaseProperties::dP_dV_T},
    {"(dH/dP) at T", "J/(mol Pa)", "dH_dP_T", "J_molPa", &DerivedPhaseProperties::dH_dP_T},
    {"residual Gibbs energy", "J/mol", "residual_gibbs_energy", "J_mol",
     &DerivedPhaseProperties::residual_gibbs_energy},
};

// For example, "liquid" with the first column gives liquid_speed_of_sound_m_s, while the ratio
// without a unit gives liquid_cp_cv_ratio, with no trailing underscore.
std::string column_name(const char* phase, const DerivedColumn& c) {
    std::string n = std::string(phase) + "_" + c.key;
    if (c.csv_unit[0] != '\0') n += std::string("_") + c.csv_unit;
    return n;
}

// The field widths match those of the heading line in print_derived; change both together or the
// columns no longer line up.
void print_row(std::FILE* out, const std::string& name, const char* unit,
               const std::optional<double>& liquid, const std::optional<double>& vapour,
               const std::optional<double>& mixture) {
    auto cell = [](const std::optional<double>& v) { return v ? g(*v) : std::string("-"); };
    std::fprintf(out, "  %-26s %-11s %14s %14s %14s\n", name.c_str(), unit, cell(liquid).c_str(),
                 cell(vapour).c_str(), cell(mixture).c_str());
}

// The caller has already read v from the phase, so this only decides whether the number is shown.
std::optional<double> of(const DerivedPhaseProperties& p, double v) {
    if (!p.present) return std::nullopt;
    return v;
}

// The bounds check also covers a present phase whose vector is shorter than the component list,
// which then shows a dash.
std::optional<double> element(const DerivedPhaseProperties& p, const std::vector<double>& v,
                              std::size_t i) {
    if (!p.present || i >= v.size()) return std::nullopt;
    return v[i];
}

// The key is written even when there is no value, so a reader finds the same members for every
// state.
void write_optional(JsonWriter& w, const std::string& key, const std::optional<double>& v) {
    w.key(key);
    if (v) {
        w.value(*v);
    } else {
        w.null();
    }
}

// Unlike the text table and the CSV, this writes the stored numbers of an absent phase too, so a
// reader must look at "present" before using them.
void write_phase(JsonWriter& w, const std::string& key, const Mixture& mixture,
                 const DerivedPhaseProperties& p) {
    w.key(key);
    w.begin_object();
    w.field("present", p.present);
    w.field("molar_volume", p.molar_volume);
    for (const DerivedColumn& c : kColumns) w.field(c.key, p.*(c.member));
    const std::vector<std::string> names = mixture.names();
    auto per_component = [&](const char* k, const std::vector<double>& v) {
        w.key(k);
        w.begin_object();
        // Stops at the shorter of the two lists, so an empty vector gives an empty object.
        for (std::size_t i = 0; i < names.size() && i < v.size(); ++i) w.field(names[i], v[i]);
        w.end_object();
    };
    per_component("ln_phi", p.ln_phi);
    per_component("dln_phi_dT", p.dln_phi_dT);
    per_component("dln_phi_dP", p.dln_phi_dP);
    w.key("dln_phi_dn");
    w.begin_array();
    // Writes a square matrix as an array of rows, with i choosing the row and j the place in it.
    // Its size comes from ln_phi, so two components give two rows of two numbers, and an empty
    // ln_phi gives an empty array.
    for (std::size_t i = 0; i < p.ln_phi.size(); ++i) {
        w.begin_array();
        for (std::size_t j = 0; j < p.ln_phi.size(); ++j) w.value(p.dln_phi_dn_at(i, j));
        w.end_array();
    }
    w.end_array();
    w.end_object();
}

}  // namespace

void print_derived(std::FILE* out, const Mixture& mixture, const State& s,
                   const DerivedProperties& d) {
    (void)s;
    std::fprintf(out, "\n  %-26s %-11s %14s %14s %14s\n", "derived properties", "unit", "liquid",
                 "vapour", "two-phase");
    for (const DerivedColumn& c : kColumns) {
        // Only the speed of sound and the Joule-Thomson coefficient have a value for the two-phase
        // mixture; comparing member pointers picks out their rows, and the other rows show a dash
        // in that column.
        std::optional<double> mix;
        if (c.member == &DerivedPhaseProperties::speed_of_sound) mix = d.speed_of_sound;
        if (c.member == &DerivedPhaseProperties::joule_thomson) mix = d.joule_thomson;
        print_row(out, c.name, c.unit, of(d.liquid, d.liquid.*(c.member)),
                  of(d.vapour, d.vapour.*(c.member)), mix);
    }
    // This row is left out altogether when there is no slope, since both phase columns would be
    // dashes as well.
    if (d.saturation_slope) {
        print_row(out, "saturation slope dP/dT", "Pa/K", std::nullopt, std::nullopt,
                  d.saturation_slope);
    }
    const std::vector<std::string> names = mixture.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        print_row(out, "ln phi " + names[i], "-", element(d.liquid, d.liquid.ln_phi, i),
                  element(d.vapour, d.vapour.ln_phi, i), std::nullopt);
    }
    // A K-value relates the two phases, so it goes in the last column; with an empty K no rows are
    // printed.
    for (std::size_t i = 0; i < names.size() && i < d.K.size(); ++i) {
        print_row(out, "K-value " + names[i], "y/x", std::nullopt, std::nullopt, d.K[i]);
    }
}

// Adds two members, the values and their units, to an object the caller must already have opened
// and will close itself.
void write_derived_json(JsonWriter& w, const Mixture& mixture, const DerivedProperties& d) {
    w.key("properties");
    w.begin_object();
    write_phase(w, "liquid", mixture, d.liquid);
    write_phase(w, "vapour", mixture, d.vapour);
    w.key("K");
    w.begin_array();
    for (double k : d.K) {
        if (std::isfinite(k)) {
            w.value(k);
        } else {
            w.null();
        }
    }
    w.end_array();
    write_optional(w, "speed_of_sound", d.speed_of_sound);
    write_optional(w, "joule_thomson", d.joule_thomson);
    write_optional(w, "saturation_slope", d.saturation_slope);
    w.end_object();
    w.key("properties_units");
    w.begin_object();
    w.field("molar_volume", "m3/mol");
    for (const DerivedColumn& c : kColumns) w.field(c.key, c.unit);
    w.field("ln_phi", "-");
    w.field("dln_phi_dT", "1/K");
    w.field("dln_phi_dP", "1/Pa");
    w.field("dln_phi_dn", "-");
    w.field("K", "-");
    w.field("speed_of_sound", "m/s");
    w.field("joule_thomson", "K/Pa");
    w.field("saturation_slope", "Pa/K");
    w.end_object();
}

// The order is the columns of the liquid, those of the vapour, three values for the whole state,
// ln phi by component for each phase, then the K-values. With 12 columns per phase that makes 27 +
// 3N names, or 33 for a binary mixture.
std::vector<std::string> csv_derived_header(const Mixture& mixture) {
    std::vector<std::string> h;
    for (const char* phase : {"liquid", "vapour"}) {
        for (const DerivedColumn& c : kColumns) h.push_back(column_name(phase, c));
    }
    h.push_back("two_phase_speed_of_sound_m_s");
    h.push_back("two_phase_joule_thomson_K_Pa");
    h.push_back("saturation_slope_Pa_K");
    for (const char* phase : {"liquid", "vapour"}) {
        for (const std::string& n : mixture.names()) h.push_back(std::string(phase) + "_ln_phi_" + n);
    }
    for (const std::string& n : mixture.names()) h.push_back("K_" + n);
    return h;
}

// Returns one cell for each name in csv_derived_header, whatever is missing: without a result all
// cells are empty, but their count stays the same, so later columns of the row don't shift. This
// relies on mixture.size() being equal to the number of names.
std::vector<std::string> csv_derived_cells(const Mixture& mixture,
                                           const std::optional<DerivedProperties>& d) {
    const std::size_t N = mixture.size();
    std::vector<std::string> c;
    auto opt = [](const std::optional<double>& v) { return v ? format_number(*v) : ""; };
    // A null pointer stands for a missing result, so one test below handles both that case and an
    // absent phase.
    for (const DerivedPhaseProperties* p : {d ? &d->liquid : nullptr, d ? &d->vapour : nullptr}) {
        for (const DerivedColumn& col : kColumns) {
            c.push_back(p != nullptr && p->present ? format_number(p->*(col.member)) : "");
        }
    }
    c.push_back(d ? opt(d->speed_of_sound) : "");
    c.push_back(d ? opt(d->joule_thomson) : "");
    c.push_back(d ? opt(d->saturation_slope) : "");
    for (const DerivedPhaseProperties* p : {d ? &d->liquid : nullptr, d ? &d->vapour : nullptr}) {
        for (std::size_t i = 0; i < N; ++i) {
            // The phase test comes before the size test, so an absent phase gives empty cells even
            // if its vector holds numbers.
            c.push_back(p != nullptr && p->present && i < p->ln_phi.size()
                            ? format_number(p->ln_phi[i])
                            : "");
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        c.push_back(d && i < d->K.size() ? format_number(d->K[i]) : "");
    }
    return c;
}

}  // namespace zeot::cli
