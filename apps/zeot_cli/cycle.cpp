// zeot cycle vc: the vapour-compression cycle of a refrigerant
// (zeot::cycle::vapour_compression), as a table of its state points and its
// figures, or as JSON; --profiles adds the exchangers' temperature profiles,
// --svg draws the cycle on the P-h chart of the refrigerant.
#include <algorithm>
#include <cstdio>
#include <string>

#include "chart_output.hpp"
#include "chart_plot.hpp"
#include "commands.hpp"
#include "json_writer.hpp"
#include "state_output.hpp"
#include "zeot/chart.hpp"
#include "zeot/cycle.hpp"

namespace zeot::cli {

namespace {

using cycle::CondenserTemperature;
using cycle::EvaporatorTemperature;
using cycle::InternalHeatExchanger;
using cycle::VapourCompressionResult;
using cycle::VapourCompressionSpec;

// Turns an absent option into a usage error, so callers get a plain number and need no check of
// their own. The name is passed without its dashes, because the message adds them: "evaporator"
// gives "--evaporator is required".
double required_temperature(const Options& options, const std::string& name) {
    const auto T = options.quantity(name, Quantity::temperature);
    if (!T) throw UsageError("--" + name + " is required");
    return *T;
}


// Writes one exchanger profile as an object of parallel arrays. The entry at index i of h, h_mass,
// T and vapour_fraction belongs to the same place in the exchanger, so a reader must walk the
// arrays together. An empty profile still writes its keys, with empty arrays.
void write_profile_json(JsonWriter& w, const char* key, const cycle::ExchangerProfile& p) {
    w.key(key);
    w.begin_object();
    w.field("P", p.P);
    // The list holds pointers because the elements of a braced list are copies, and vectors placed
    // in it directly would be duplicated. The pointers refer into p, which outlives the loop.
    for (const auto& [name, values] :
         {std::pair<const char*, const std::vector<double>*>{"h", &p.h},
          {"h_mass", &p.h_mass},
          {"T", &p.T},
          {"vapour_fraction", &p.vapour_fraction}}) {
        w.key(name);
        w.begin_array();
        for (double v : *values) w.value(v);
        w.end_array();
    }
    w.end_object();
}

// Prints the specification as it was used, defaults included: a run without --efficiency still
// shows 0.7 here. Enthalpies, entropies and heats appear both per mole and per mass, so --basis
// plays no part in the JSON.
void write_json(const std::string& command, const Mixture& mixture, const VapourCompressionSpec& s,
                const VapourCompressionResult& r) {
    JsonWriter w;
    w.begin_object();
    w.field("command", command);
    w.field("ok", true);
    write_mixture_json(w, "mixture", mixture);
    w.key("spec");
    w.begin_object();
    w.field("evaporator_temperature", s.evaporator_temperature);
    w.field("evaporator_meaning",
            s.evaporator_meaning == EvaporatorTemperature::dew ? "dew" : "mean");
    w.field("condenser_temperature", s.condenser_temperature);
    w.field("condenser_meaning",
            s.condenser_meaning == CondenserTemperature::bubble ? "bubble" : "mean");
    w.field("superheat", s.superheat);
    w.field("subcooling", s.subcooling);
    w.field("isentropic_efficiency", s.isentropic_efficiency);
    // The names depend on the order of the tests: whatever is neither none nor effectiveness
    // prints as suction_superheat, so a new kind of exchanger needs a branch of its own. The two
    // figures that follow are written for every kind, and the reader has to pick the one that
    // applies from this field.
    w.field("ihx", s.ihx == InternalHeatExchanger::none            ? "none"
                   : s.ihx == InternalHeatExchanger::effectiveness ? "effectiveness"
                                                                   : "suction_superheat");
    w.field("ihx_effectiveness", s.ihx_effectiveness);
    w.field("ihx_superheat", s.ihx_superheat);
    w.field("suction_pressure_drop", s.suction_pressure_drop);
    w.field("discharge_pressure_drop", s.discharge_pressure_drop);
    w.field("profile_points", s.profile_points);
    w.end_object();
    w.key("points");
    w.begin_array();
    for (const cycle::CyclePoint& p : r.points) {
        w.begin_object();
        w.field("name", std::string(cycle::state_point_name(p.kind)));
        w.field("T", p.T);
        w.field("P", p.P);
        w.field("h", p.h);
        w.field("s", p.s);
        w.field("h_mass", p.h_mass);
        w.field("s_mass", p.s_mass);
        w.field("vapour_fraction", p.vapour_fraction);
        w.field("density", p.density);
        w.end_object();
    }
    w.end_array();
    // The first entry spells out its pair type because the list's element type is deduced from it;
    // the bare braces after it carry no type. A figure added at the front would have to take that
    // over.
    for (const auto& [name, v] : {std::pair<const char*, double>{"evaporator_pressure",
                                                                  r.evaporator_pressure},
                                  {"condenser_pressure", r.condenser_pressure},
                                  {"pressure_ratio", r.pressure_ratio},
                                  {"evaporator_glide", r.evaporator_glide},
                                  {"evaporator_saturation_glide", r.evaporator_saturation_glide},
                                  {"condenser_glide", r.condenser_glide},
                                  {"q_evaporator", r.q_evaporator},
                                  {"work", r.work},
                                  {"q_condenser", r.q_condenser},
                                  {"q_ihx", r.q_ihx},
                                  {"q_evaporator_mass", r.q_evaporator_mass},
                                  {"work_mass", r.work_mass},
                                  {"q_condenser_mass", r.q_condenser_mass},
                                  {"q_ihx_mass", r.q_ihx_mass},
                                  {"molar_mass", r.molar_mass},
                                  {"cop_cooling", r.cop_cooling},
                                  {"cop_heating", r.cop_heating},
                                  {"volumetric_capacity", r.volumetric_capacity},
                                  {"discharge_temperature", r.discharge_temperature},
                                  {"isentropic_discharge_temperature",
                                   r.isentropic_discharge_temperature}}) {
        w.field(name, v);
    }
    write_profile_json(w, "evaporator_profile", r.evaporator);
    write_profile_json(w, "condenser_profile", r.condenser);
    w.end_object();
    std::fputs(w.str().c_str(), stdout);
}

// Prints one row for each entry of p.h, also when the mass column is shown. The other arrays are
// read at the same index, so they must be at least as long as h. An empty profile prints only its
// heading.
void print_profile(const char* name, const cycle::ExchangerProfile& p, bool mass) {
    std::printf("\n%s profile at %.6g Pa:\n  %14s %10s %8s\n", name, p.P,
                mass ? "h / (J/kg)" : "h / (J/mol)", "T / K", "beta");
    for (std::size_t i = 0; i < p.h.size(); ++i) {
        std::printf("  %14.6g %10.4f %8.4f\n", mass ? p.h_mass[i] : p.h[i], p.T[i],
                    p.vapour_fraction[i]);
    }
}

// The basis chosen by mass changes only the h and s columns and their headings, here and in the
// profiles. The capacity, work and heat lines below show both bases in any case, mass first and
// molar in brackets.
void print_table(const Mixture& mixture, const VapourCompressionSpec& s,
                 const VapourCompressionResult& r, bool mass, bool profiles) {
    std::printf("Vapour-compression cycle: %s\n", mixture_label(mixture).c_str());
    std::printf("evaporator %.6g K (%s), condenser %.6g K (%s), superheat %.6g K, subcooling "
                "%.6g K, isentropic efficiency %.6g\n\n",
                s.evaporator_temperature,
                s.evaporator_meaning == EvaporatorTemperature::dew ? "dew" : "mean",
                s.condenser_temperature,
                s.condenser_meaning == CondenserTemperature::bubble ? "bubble" : "mean",
                s.superheat, s.subcooling, s.isentropic_efficiency);
    const char* h_unit = mass ? "h / (J/kg)" : "h / (J/mol)";
    const char* s_unit = mass ? "s / (J/(kg K))" : "s / (J/(mol K))";
    // The column widths here repeat those of the row format in the loop below. Change both
    // together, or the headings no longer stand over their numbers.
    std::printf("  %-21s %10s %14s %14s %15s %8s %12s\n", "point", "T / K", "P / Pa", h_unit,
                s_unit, "beta", "rho / kg/m3");
    for (const cycle::CyclePoint& p : r.points) {
        // The temporary string gives printf a null-terminated name and lives until the end of this
        // call, so its pointer must not be kept for later.
        std::printf("  %-21s %10.4f %14.6g %14.6g %15.6g %8.4f %12.5g\n",
                    std::string(cycle::state_point_name(p.kind)).c_str(), p.T, p.P,
                    mass ? p.h_mass : p.h, mass ? p.s_mass : p.s, p.vapour_fraction, p.density);
    }
    std::printf("\n  %-34s %.6g\n", "COP cooling", r.cop_cooling);
    std::printf("  %-34s %.6g\n", "COP heating", r.cop_heating);
    std::printf("  %-34s %.6g J/m3\n", "volumetric refrigerating capacity", r.volumetric_capacity);
    std::printf("  %-34s %.6g J/kg (%.6g J/mol)\n", "refrigerating capacity", r.q_evaporator_mass,
                r.q_evaporator);
    std::printf("  %-34s %.6g J/kg (%.6g J/mol)\n", "compressor work", r.work_mass, r.work);
    std::printf("  %-34s %.6g J/kg (%.6g J/mol)\n", "condenser heat", r.q_condenser_mass,
                r.q_condenser);
    // Without an internal heat exchanger the line is left out, whereas the JSON keeps its q_ihx
    // fields in every case.
    if (s.ihx != InternalHeatExchanger::none) {
        std::printf("  %-34s %.6g J/kg (%.6g J/mol)\n", "internal heat exchanger", r.q_ihx_mass,
                    r.q_ihx);
    }
    std::printf("  %-34s %.6g K (isentropic %.6g K)\n", "discharge temperature",
                r.discharge_temperature, r.isentropic_discharge_temperature);
    std::printf("  %-34s %.6g / %.6g Pa, ratio %.6g\n", "evaporator / condenser pressure",
                r.evaporator_pressure, r.condenser_pressure, r.pressure_ratio);
    std::printf("  %-34s %.6g K (dew - bubble %.6g K)\n", "evaporator glide", r.evaporator_glide,
                r.evaporator_saturation_glide);
    std::printf("  %-34s %.6g K\n", "condenser glide", r.condenser_glide);
    if (profiles) {
        print_profile("Evaporator", r.evaporator, mass);
        print_profile("Condenser", r.condenser, mass);
    }
}

// The cycle as a closed curve on the P-h chart: its state points in the
// order of the flow, the four corners of the textbook cycle numbered (1
// suction, 2 discharge, 3 condenser outlet, 4 valve outlet). Between two
// points of one pressure the curve is that isobar; the compression is drawn
// straight.
chart::Overlay cycle_overlay(const VapourCompressionResult& r) {
    chart::Overlay o;
    char label[64];
    // Three significant digits keep the label short: a COP of 3.4567 reads "cycle, COP 3.46". The
    // text is far below the 64 characters of the buffer, and snprintf would cut a longer one
    // rather than overrun it.
    std::snprintf(label, sizeof label, "cycle, COP %.3g", r.cop_cooling);
    o.label = label;
    o.closed = true;
    for (const cycle::CyclePoint& p : r.points) {
        chart::OverlayPoint q;
        q.T = p.T;
        q.P = p.P;
        // Enthalpy and entropy are taken per mass whatever --basis says; the basis is not passed
        // to the drawing at all.
        q.h = p.h_mass;
        q.s = p.s_mass;
        // Only these four kinds get a number. Any other point in the result, such as one between
        // the valve outlet and the suction, still shapes the curve but keeps the label a new
        // OverlayPoint starts with.
        switch (p.kind) {
            case cycle::StatePoint::compressor_suction: q.label = "1"; break;
            case cycle::StatePoint::compressor_discharge: q.label = "2"; break;
            case cycle::StatePoint::condenser_outlet: q.label = "3"; break;
            case cycle::StatePoint::valve_outlet: q.label = "4"; break;
            default: break;
        }
        o.points.push_back(q);
    }
    // The flow runs from the valve outlet through the evaporator (and the
    // internal heat exchanger's vapour side) back to the suction: the points
    // after the valve outlet are in that order already, and closing the
    // curve joins the last of them to the suction.
    return o;
}

// Builds the chart of the mixture first and then lays the cycle over it as a single curve. An
// Error thrown on the way is left to run_cycle, which reports it as a failure of the chart and not
// of the cycle.
void write_cycle_svg(const std::string& path, const Mixture& mixture,
                     const VapourCompressionResult& r) {
    chart::Options o;
    // The chart reaches below the suction pressure and above the discharge.
    const double P_low = r.point(cycle::StatePoint::compressor_suction).P;
    const double P_high = r.point(cycle::StatePoint::compressor_discharge).P;
    // Half the suction pressure and three times the discharge pressure leave room around the
    // cycle: 200000 Pa and 1200000 Pa give a chart from 100000 Pa to 3600000 Pa. The floor of 1 Pa
    // takes over when the suction lies below 2 Pa.
    o.P_min = std::max(1.0, 0.5 * P_low);
    o.P_max = 3.0 * P_high;
    const chart::Chart c = chart::make(mixture, chart::Kind::ph, o);
    ChartPlotOptions plot;
    plot.title = "Vapour-compression cycle: " + mixture_label(mixture);
    write_file(path, render_chart_svg(c, mixture_label(mixture), {cycle_overlay(r)}, plot),
               "--svg");
}

}  // namespace

// Starts from a default specification and overwrites what the command line gives. The two
// temperatures are mandatory and read first, so with both missing the message names the
// evaporator. Mistakes leave as UsageError before any calculation starts.
VapourCompressionSpec vc_spec_options(const Options& options) {
    VapourCompressionSpec s;
    s.evaporator_temperature = required_temperature(options, "evaporator");
    s.condenser_temperature = required_temperature(options, "condenser");
    // Without the option the specification keeps its own default meaning. A word other than the
    // two is refused rather than ignored, since the same temperature would otherwise silently
    // describe a different cycle.
    if (const auto m = options.text("evaporator-meaning")) {
        if (*m == "dew") {
            s.evaporator_meaning = EvaporatorTemperature::dew;
        } else if (*m == "mean") {
            s.evaporator_meaning = EvaporatorTemperature::mean;
        } else {
            throw UsageError("--evaporator-meaning: '" + *m + "' is neither dew nor mean");
        }
    }
    if (const auto m = options.text("condenser-meaning")) {
        if (*m == "bubble") {
            s.condenser_meaning = CondenserTemperature::bubble;
        } else if (*m == "mean") {
            s.condenser_meaning = CondenserTemperature::mean;
        } else {
            throw UsageError("--condenser-meaning: '" + *m + "' is neither bubble nor mean");
        }
    }
    // Read as a difference, not as a temperature, because the two convert differently: 5 degrees
    // Celsius is 278.15 K as a temperature but 5 K as a difference.
    s.superheat = options.quantity("superheat", Quantity::temperature_difference).value_or(0.0);
    s.subcooling = options.quantity("subcooling", Quantity::temperature_difference).value_or(0.0);
    // The efficiency is a fraction, and its default is not zero like that of its neighbours, as
    // the ideal work is divided by it. At 0.7, an ideal work of 28 kJ/kg becomes 40 kJ/kg.
    s.isentropic_efficiency = options.number("efficiency").value_or(0.7);
    // This has to come before the two blocks below. With both options given, the second block
    // would overwrite the kind set by the first, and the effectiveness the user asked for would be
    // dropped without a word.
    if (options.has("ihx") && options.has("ihx-superheat")) {
        throw UsageError("--ihx and --ihx-superheat exclude each other");
    }
    // The test is for the presence of the option, not for its value: --ihx 0 still selects the
    // effectiveness kind, and the table then prints its heat exchanger line. With neither option
    // the kind stays as the specification starts out.
    if (const auto e = options.number("ihx")) {
        s.ihx = InternalHeatExchanger::effectiveness;
        s.ihx_effectiveness = *e;
    }
    if (const auto dT = options.quantity("ihx-superheat", Quantity::temperature_difference)) {
        s.ihx = InternalHeatExchanger::suction_superheat;
        s.ihx_superheat = *dT;
    }
    s.suction_pressure_drop =
        options.quantity("suction-drop", Quantity::pressure_difference).value_or(0.0);
    s.discharge_pressure_drop =
        options.quantity("discharge-drop", Quantity::pressure_difference).value_or(0.0);
    // The specification's present value serves as the fallback, so a command that does not offer
    // this option keeps the library's number of points.
    s.profile_points = options.integer("profile-points", s.profile_points, 0);
    return s;
}

// All options are read before the calculation, outside the try blocks, so a usage mistake passes
// on to the caller. The chart is written before anything is printed: if it fails, no result has
// reached standard output yet. Each step has its own try block so that the message can say which
// one failed.
int run_cycle(const std::string& name, const Options& options) {
    const Mixture mixture = mixture_option(options);
    const VapourCompressionSpec spec = vc_spec_options(options);
    // Read here although only the table uses it, so the option is looked at before the calculation
    // and with --json too.
    const bool mass = basis_option(options) == Basis::mass;
    VapourCompressionResult r;
    try {
        r = cycle::vapour_compression(mixture, spec);
    } catch (const Error& e) {
        return report_failure(name, options, e, "the cycle of " + mixture_label(mixture));
    }
    if (const auto path = options.text("svg")) {
        try {
            write_cycle_svg(*path, mixture, r);
        } catch (const Error& e) {
            return report_failure(name, options, e, "the P-h chart of " + mixture_label(mixture));
        }
    }
    // --svg and --json can be combined, as the chart goes to its own file. --profiles matters only
    // for the table; the JSON contains both profiles regardless.
    if (options.has("json")) {
        write_json(name, mixture, spec, r);
    } else {
        print_table(mixture, spec, r, mass, options.has("profiles"));
    }
    return kExitOk;
}

}  // namespace zeot::cli
