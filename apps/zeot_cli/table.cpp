// zeot table: one calculation per value of a sweep, as CSV or JSON.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "json_writer.hpp"
#include "property_output.hpp"
#include "saturation_check.hpp"
#include "state_output.hpp"

namespace zeot::cli {

namespace {

// Runs one thermodynamic calculation for each value of a sweep and prints a row per point as CSV
// or JSON. The options become a Sweep, which is expanded into one Input per point; the whole batch
// is evaluated in a single call, and the results are then checked for trivial saturation states
// and optionally extended with derived properties. The point index k ties everything together:
// inputs, results, warnings and derived values are parallel vectors, so none of them may be
// reordered or filtered. A failed point keeps its row and carries its error code. The enumerator
// order here also matters, because the values index kGivenNames and the CSV column table in
// run_table.
enum class Given { T, P, H, S };
constexpr const char* kGivenNames[] = {"T", "P", "H", "S"};

// `given` and `values` run in parallel: values[q] holds the numbers for given[q]. At most one of
// the lists is longer than one, and `points` is its length, or 1 without a sweep.
struct Sweep {
    Calculation calculation = Calculation::flash_tp;
    std::vector<Given> given;                 // the quantities set by options
    std::vector<std::vector<double>> values;  // per given quantity: one value or the sweep
    std::size_t points = 1;

    // A single value is repeated for every point, so a fixed pressure with a sweep of 50
    // temperatures yields the same pressure for k = 0 to 49. For the swept quantity k must be
    // below `points`.
    double at(std::size_t q, std::size_t k) const {
        return values[q].size() == 1 ? values[q][0] : values[q][k];
    }
};

// Collects the given quantities in the fixed order T, P, H, S, whatever their order on the command
// line, then derives the calculation from which of them are present. Combinations that do not
// determine a state end in a UsageError before anything is computed.
Sweep read_sweep(const Options& options) {
    const std::string calc = options.text("calc").value_or("flash");
    Sweep sw;
    for (Given g : {Given::T, Given::P, Given::H, Given::S}) {
        const std::string name = kGivenNames[static_cast<int>(g)];
        if (const auto t = options.text(name)) {
            sw.given.push_back(g);
            // Only temperature and pressure have a quantity kind of their own here; H and S are
            // both parsed as plain numbers.
            const Quantity kind = g == Given::T   ? Quantity::temperature
                                  : g == Given::P ? Quantity::pressure
                                                  : Quantity::number;
            sw.values.push_back(parse_sweep(*t, "--" + name, 100000, kind));
        }
    }
    auto has = [&](Given g) {
        for (Given x : sw.given) {
            if (x == g) return true;
        }
        return false;
    };
    if (calc == "flash") {
        // Counts the second state variable beside pressure. --P with --T gives 1 and passes; --P
        // with --T and --H gives 2 and is refused, as is --P alone with 0.
        const int state_values = (has(Given::T) ? 1 : 0) + (has(Given::H) ? 1 : 0) +
                                 (has(Given::S) ? 1 : 0);
        if (!has(Given::P) || state_values != 1) {
            throw UsageError("--calc flash needs --P with exactly one of --T, --H and --S");
        }
        sw.calculation = has(Given::T)   ? Calculation::flash_tp
                         : has(Given::H) ? Calculation::flash_ph
                                         : Calculation::flash_ps;
    } else if (calc == "bubble" || calc == "dew") {
        // With exactly one quantity given and H and S ruled out, that one must be T or P, so
        // testing for P alone settles the case below.
        if (sw.given.size() != 1 || has(Given::H) || has(Given::S)) {
            throw UsageError("--calc " + calc + " needs either --P or --T, alone");
        }
        const bool at_pressure = has(Given::P);
        if (calc == "bubble") {
            // A given temperature leads to saturation_pressure for both bubble and dew, so the
            // calculation no longer tells the two apart. make_input therefore needs the separate
            // `bubble` flag.
            sw.calculation =
                at_pressure ? Calculation::bubble_temperature : Calculation::saturation_pressure;
        } else {
            sw.calculation =
                at_pressure ? Calculation::dew_temperature : Calculation::saturation_pressure;
        }
    } else {
        throw UsageError("--calc: '" + calc + "' is none of flash, bubble and dew");
    }
    // Lists of one value do not count as sweeps, so `points` keeps its default of 1 when every
    // quantity is fixed.
    int sweeps = 0;
    for (const auto& v : sw.values) {
        if (v.size() > 1) {
            ++sweeps;
            sw.points = v.size();
        }
    }
    if (sweeps > 1) throw UsageError("only one quantity may be a sweep");
    return sw;
}

// Builds the input of point k. Quantities that were not given stay 0.0 and are never passed on,
// because read_sweep chose a calculation that uses just the given ones.
Input make_input(const Sweep& sw, const Mixture& mixture, bool bubble, std::size_t k) {
    double T = 0.0;
    double P = 0.0;
    double H = 0.0;
    double S = 0.0;
    for (std::size_t q = 0; q < sw.given.size(); ++q) {
        const double v = sw.at(q, k);
        switch (sw.given[q]) {
            case Given::T: T = v; break;
            case Given::P: P = v; break;
            case Given::H: H = v; break;
            case Given::S: S = v; break;
        }
    }
    switch (sw.calculation) {
        case Calculation::flash_tp: return Input::flash_tp(mixture, T, P);
        case Calculation::flash_ph: return Input::flash_ph(mixture, P, H);
        case Calculation::flash_ps: return Input::flash_ps(mixture, P, S);
        case Calculation::bubble_temperature: return Input::bubble_temperature(mixture, P);
        case Calculation::dew_temperature: return Input::dew_temperature(mixture, P);
        default: break;
    }
    // Reached for saturation_pressure, the one calculation read_sweep can set that has no case
    // above; the flag picks the side of the phase envelope.
    return bubble ? Input::bubble_pressure(mixture, T) : Input::dew_pressure(mixture, T);
}

// Each cell passes through csv_cell before the commas go in; the line break is part of the
// returned row, so callers simply append rows.
std::string join_row(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        line += csv_cell(cells[i]);
    }
    return line + "\n";
}

}  // namespace

int run_table(const std::string& name, const Options& options) {
    const Basis basis = basis_option(options);
    const Mixture mixture = mixture_option(options);
    // The feed's molar mass (kg/mol) on the mass basis, 1 on the molar one:
    // the divisor of a given H or S in the row of a failed point.
    double given_scale = 1.0;
    // Mole-fraction weighted sum of the molar masses. For two components at 0.5 each with 0.016
    // and 0.044 kg/mol it is 0.030, so a given H of 3000 J/mol is shown as 100000 J/kg.
    if (basis == Basis::mass) {
        given_scale = 0.0;
        for (std::size_t i = 0; i < mixture.size(); ++i) {
            given_scale += mixture.fractions()[i] * component(mixture.ids()[i]).molar_mass;
        }
    }
    const Sweep sw = read_sweep(options);
    // Repeats the default of read_sweep; the two must stay the same, or the flag would disagree
    // with the chosen calculation.
    const bool bubble = options.text("calc").value_or("flash") == "bubble";
    const ProgressMode mode = progress_option(options);
    const int threads = options.integer("threads", 0, 0);

    std::vector<Input> inputs;
    inputs.reserve(sw.points);
    for (std::size_t k = 0; k < sw.points; ++k) inputs.push_back(make_input(sw, mixture, bubble, k));

    std::vector<Result> results;
    {
        // The callback holds a reference to `progress`, so the object has to outlive evaluate. The
        // enclosing block ends it before any result is written or summarised.
        Progress progress("zeot table", inputs.size(), mode);
        EvaluateOptions eo;
        eo.threads = static_cast<unsigned>(threads);
        eo.progress = [&progress](std::size_t done, std::size_t) { progress.update(done); };
        results = evaluate(inputs, eo);
    }

    std::size_t failed = 0;
    std::size_t trivial = 0;
    std::vector<std::string> warnings(results.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        // The state is dereferenced only after ok(). Failed and trivial points are counted apart:
        // a trivial one remains a successful row and merely gains a warning.
        if (!results[k].ok()) {
            ++failed;
        } else if (auto why = trivial_saturation(mixture, *results[k].state)) {
            warnings[k] = *why;
            ++trivial;
        }
    }

    // --properties: the derived properties of every point that was solved (a
    // point whose properties fail keeps empty cells, counted below).
    const bool with_properties = options.has("properties");
    std::vector<std::optional<DerivedProperties>> derived(results.size());
    std::size_t derived_failed = 0;
    if (with_properties) {
        for (std::size_t k = 0; k < results.size(); ++k) {
            if (!results[k].ok()) continue;
            // An Error here costs the point its derived values only; its state is still reported,
            // and neither `failed` nor the exit code changes. Other exception types are not
            // caught.
            try {
                derived[k] = properties(mixture, *results[k].state);
            } catch (const Error&) {
                ++derived_failed;
            }
        }
    }

    std::string text;
    if (options.has("json")) {
        JsonWriter w;
        w.begin_object();
        w.field("command", name);
        // True as soon as one point succeeded: with 3 of 10 failed it is still true, in line with
        // the exit code at the end.
        w.field("ok", failed < results.size());
        w.field("calculation", std::string(calculation_name(sw.calculation)));
        write_mixture_json(w, "mixture", mixture);
        w.field("points", static_cast<int>(results.size()));
        w.field("failed", static_cast<int>(failed));
        w.key("rows");
        w.begin_array();
        for (std::size_t k = 0; k < results.size(); ++k) {
            w.begin_object();
            w.field("point", static_cast<int>(k));
            w.key("given");
            w.begin_object();
            for (std::size_t q = 0; q < sw.given.size(); ++q) {
                // Written as parsed, without the division by given_scale that the CSV rows of
                // failed points apply.
                w.field(kGivenNames[static_cast<int>(sw.given[q])], sw.at(q, k));
            }
            w.end_object();
            w.field("ok", results[k].ok());
            if (!warnings[k].empty()) w.field("warning", warnings[k]);
            if (results[k].ok()) {
                write_state_fields(w, mixture, *results[k].state);
                // A point without derived values, whether not requested or failed, simply lacks
                // these fields, whereas the CSV has to keep its columns filled.
                if (derived[k]) write_derived_json(w, mixture, *derived[k]);
            } else {
                w.key("error");
                w.begin_object();
                w.field("code", results[k].error_code);
                w.field("message", results[k].error_message);
                w.end_object();
            }
            w.end_object();
        }
        w.end_array();
        write_units_json(w);
        w.end_object();
        text = w.str();
    } else {
        // The column order is point, state, derived properties, error code, error message,
        // warning. Both row branches below must push their cells in this same order.
        std::vector<std::string> header = {"point"};
        const std::vector<std::string> state_header = csv_state_header(mixture, basis);
        header.insert(header.end(), state_header.begin(), state_header.end());
        if (with_properties) {
            const std::vector<std::string> dh = csv_derived_header(mixture);
            header.insert(header.end(), dh.begin(), dh.end());
        }
        header.push_back("error_code");
        header.push_back("error_message");
        header.push_back("warning");
        text = join_row(header);
        for (std::size_t k = 0; k < results.size(); ++k) {
            std::vector<std::string> cells = {std::to_string(k)};
            if (results[k].ok()) {
                const std::vector<std::string> c = csv_state_cells(*results[k].state, basis);
                cells.insert(cells.end(), c.begin(), c.end());
                if (with_properties) {
                    const std::vector<std::string> dc = csv_derived_cells(mixture, derived[k]);
                    cells.insert(cells.end(), dc.begin(), dc.end());
                }
                // Two blanks for the error columns, so that the warning lands under its own
                // heading.
                cells.push_back("");
                cells.push_back("");
                cells.push_back(warnings[k]);
            } else {
                // The given values in their columns (T_K, P_Pa, H_J_mol,
                // S_J_molK are columns 1, 2, 5, 6), everything else empty.
                std::vector<std::string> c(state_header.size());
                for (std::size_t q = 0; q < sw.given.size(); ++q) {
                    // Offsets into `c`, which lacks the leading point cell, hence one less than
                    // the column numbers above. Indexed by Given: H, the third enumerator, goes to
                    // offset 4. A change to the state columns or to the enum must be matched here.
                    static constexpr std::size_t kColumn[] = {0, 1, 4, 5};
                    // A given H or S (per mole) on the mass basis: per kilogram
                    // of the feed.
                    const bool caloric = sw.given[q] == Given::H || sw.given[q] == Given::S;
                    const double v = sw.at(q, k) / (caloric ? given_scale : 1.0);
                    c[kColumn[static_cast<int>(sw.given[q])]] = format_number(v);
                }
                cells.insert(cells.end(), c.begin(), c.end());
                if (with_properties) {
                    // An empty optional stands for the missing properties, the same value a solved
                    // point passes when its properties failed.
                    const std::vector<std::string> dc = csv_derived_cells(mixture, std::nullopt);
                    cells.insert(cells.end(), dc.begin(), dc.end());
                }
                cells.push_back(std::to_string(results[k].error_code));
                cells.push_back(results[k].error_message);
                cells.push_back("");
            }
            text += join_row(cells);
        }
    }
    // The table is written even when every point failed; the summaries follow on stderr, so they
    // never mix into the CSV or JSON text.
    write_output(options, text);

    if (failed > 0) {
        std::fprintf(stderr, "zeot %s: %zu of %zu points failed (their rows carry the code)\n",
                     name.c_str(), failed, results.size());
    }
    if (derived_failed > 0) {
        std::fprintf(stderr,
                     "zeot %s: %zu of %zu points have no derived properties (no volume root "
                     "near the reported one; their cells are empty)\n",
                     name.c_str(), derived_failed, results.size());
    }
    if (trivial > 0) {
        std::fprintf(stderr,
                     "zeot %s: %zu of %zu points are trivial saturation states, past the critical "
                     "region (see their warning)\n",
                     name.c_str(), trivial, results.size());
    }
    // Partial failure still counts as success for the caller; only a table without a single solved
    // point returns kExitFailed.
    return failed == results.size() ? kExitFailed : kExitOk;
}

}  // namespace zeot::cli
