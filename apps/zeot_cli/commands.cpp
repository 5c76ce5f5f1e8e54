/*
 * Holds the table of the zeot commands, the functions that read their common options, and the
 * handlers that run flash, bubble, dew and components. Each table entry joins a command's help
 * text and option list to the handler that runs it. run_flash and run_saturation first turn the
 * options into a Mixture and numbers, with a UsageError for combinations that do not fit, and then
 * calculate inside a try block. Success goes through print_result; a library Error goes to
 * report_failure, and the handler returns the exit status of either. print_result finishes its
 * calculations before it writes, so a failure leaves no half-written result.
 */
#include "commands.hpp"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "json_writer.hpp"
#include "property_output.hpp"
#include "saturation_check.hpp"
#include "state_output.hpp"

namespace zeot::cli {

namespace {

const char* kMixHelp =
    "mixture as name=amount,...  (data-bank names, aliases or ids; any case); amounts are "
    "normalised to mole fractions (50,50 is 0.5,0.5)";

// The value text is what the help shows for the option's argument. It is empty for switches such
// as --json and --mass, which the code tests with has() and which carry no value.
OptionDef opt(const char* name, const char* value, const char* help) {
    return OptionDef{name, value, help};
}

// Shared by table and optimise, the commands that run many calculations. cycle mrjt declares its
// own --threads instead, since its default is one thread and not one per core.
std::vector<OptionDef> sweep_common() {
    return {opt("threads", "N", "worker threads (default: one per core)"),
            opt("progress", "", "show progress on standard error even when it is no terminal"),
            opt("no-progress", "", "never show progress")};
}

// Appends b to a and returns the result. The first list is taken by value, so a temporary list is
// moved in and extended, and calls can be nested, as optimise does to join three lists. The order
// of the arguments is the order of the options in the help.
std::vector<OptionDef> join(std::vector<OptionDef> a, const std::vector<OptionDef>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Used by both cycle vc and optimise, so that the cycle is specified with the same words in each.
// The anonymous namespace is closed before this function and reopened after it, because names
// inside it could not be used from other source files.
std::vector<OptionDef> vc_spec_option_defs() {
    return {opt("evaporator", "K", "evaporator temperature (K, or -10C)"),
            opt("evaporator-meaning", "dew|mean", "what --evaporator is (default dew)"),
            opt("condenser", "K", "condenser temperature (K, or 40C)"),
            opt("condenser-meaning", "bubble|mean", "what --condenser is (default bubble)"),
            opt("superheat", "K", "evaporator outlet above its dew temperature (default 0)"),
            opt("subcooling", "K", "condenser outlet below its bubble temperature (default 0)"),
            opt("efficiency", "E", "isentropic efficiency of the compressor (default 0.7)"),
            opt("ihx", "EFF", "internal heat exchanger of this effectiveness (0..1)"),
            opt("ihx-superheat", "K", "internal heat exchanger adding K to the suction gas"),
            opt("suction-drop", "PA", "pressure drop of the suction line (default 0)"),
            opt("discharge-drop", "PA", "pressure drop of the discharge line (default 0)")};
}

namespace {

// Inserted into several command descriptions. It is a pointer and not a literal, so it does not
// join with neighbouring literals by itself; the descriptions wrap it in std::string so that +
// concatenates the text.
const char* kUnits =
    "Units: T in K, P in Pa, H in J/mol, S in J/(mol K), on the model's enthalpy and\n"
    "entropy scales (the values `zeot flash` reports). T and P take a unit after the\n"
    "number: --T 25C, 300K, 77F; --P 20bar, 2MPa, 101.325kPa, 1atm, 14.7psi (also Pa,\n"
    "hPa, mbar, GPa). A bare number is in K or Pa; a bare pressure below 100 Pa gets a\n"
    "warning on standard error. Values outside 1 K to 5000 K or 1 Pa to 1 GPa are\n"
    "refused. --mass reads the amounts of --mix as mass fractions; --basis mass prints\n"
    "enthalpy, entropy and heat capacities per kilogram (J/kg, J/(kg K)).";

}  // namespace

// Defined once so that the commands taking a whole mixture show the same help. pxy and txy
// describe their own --mix, because they need two component names and do not use the amounts.
OptionDef mix_option_def() { return opt("mix", "MIX", kMixHelp); }
// A switch that changes how mixture_option reads the amounts, not what is printed; the printed
// units are the matter of --basis. The two can be combined or used alone.
OptionDef mass_option_def() {
    return opt("mass", "", "the amounts of --mix are by mass (mass fractions or kg)");
}
// The accepted words must stay in step with basis_option, which compares them exactly and refuses
// others.
OptionDef basis_option_def() {
    return opt("basis", "molar|mass",
               "enthalpy, entropy, heat capacities per mole (default) or per kilogram");
}
// Read with has() by print_result, report_failure and run_components. A command that lists it
// should write a JSON document on failure as well as on success, which report_failure does for the
// handlers that call it.
OptionDef json_option_def() { return opt("json", "", "write JSON instead of a table"); }
// Read by print_result, which calculates the derived properties only when the switch is given and
// adds them to the table or to the JSON document.
OptionDef properties_option_def() {
    return opt("properties", "",
               "also the derived properties: speed of sound, Joule-Thomson coefficient, "
               "compressibility, expansivity, cv, cp, fugacity coefficients, K-values");
}

// The list is built on the first call and kept until the program ends, so references to its
// entries stay valid; the language makes this first initialisation happen once even with several
// threads. Each entry gives, in this order, the name, the summary, the usage, the description, the
// options and the handler. A name may consist of two words, as "cycle mrjt" does, and one handler
// may serve two entries, as run_saturation does for bubble and dew and run_binary for pxy and txy.
const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"flash",
         "phase split and properties at given T and P, P and H, or P and S",
         "zeot flash --mix MIX --P PA (--T K | --H J_MOL | --S J_MOLK) [--json]",
         "Solves for the phase split and the properties of each phase: at given\n"
         "temperature and pressure, or at given pressure and molar enthalpy (or\n"
         "entropy), where the temperature is found as well.\n\n" +
             std::string(kUnits) +
             "\n\nExample:\n  zeot flash --mix \"methane=0.5,ethane=0.5\" --T 200 --P 2e6",
         {mix_option_def(), mass_option_def(), opt("T", "K", "temperature (K, or 25C, 77F)"),
          opt("P", "PA", "pressure (Pa, or 20bar, 2MPa, 101.325kPa, 14.7psi)"),
          opt("H", "J_MOL", "molar enthalpy of the mixture (instead of --T)"),
          opt("S", "J_MOLK", "molar entropy of the mixture (instead of --T)"), basis_option_def(),
          properties_option_def(), pairs_option_def(), json_option_def()},
         run_flash},
        {"bubble",
         "bubble temperature at given P, or bubble pressure at given T",
         "zeot bubble --mix MIX (--P PA [--T0 K --dT K] [--method scan] | --T K) [--json]",
         "The bubble point of the mixture as a liquid: with --P the temperature at\n"
         "which the first bubble of vapour forms, with --T the pressure. The state\n"
         "reports the saturated liquid and the incipient vapour.\n\n"
         "At given pressure the default search brackets the temperature over the\n"
         "library's automatic range; --T0 and --dT search [T0 - dT, T0 + dT]\n"
         "instead; --method scan runs the saturation-temperature solver (an ideal\n"
         "estimate, a scan of flashes and a refinement).\n\n" +
             std::string(kUnits) + "\n\nExample:\n  zeot bubble --mix \"methane=0.5,ethane=0.5\" --P 2e6",
         {mix_option_def(), mass_option_def(),
          opt("P", "PA", "pressure: find the bubble temperature (Pa, or 20bar, 2MPa)"),
          opt("T", "K", "temperature: find the bubble pressure"),
          opt("T0", "K", "with --P: centre of the temperature search"),
          opt("dT", "K", "with --P and --T0: half-width of the temperature search"),
          opt("method", "search|scan", "with --P: the solver (default search)"),
          basis_option_def(), properties_option_def(), pairs_option_def(), json_option_def()},
         run_saturation},
        {"dew",
         "dew temperature at given P, or dew pressure at given T",
         "zeot dew --mix MIX (--P PA [--method scan] | --T K) [--json]",
         "The dew point of the mixture as a vapour: with --P the temperature at which\n"
         "the first drop of liquid forms, with --T the pressure. The state reports\n"
         "the saturated vapour and the incipient liquid.\n\n"
         "--method scan runs the saturation-temperature solver instead of the\n"
         "dew-temperature search.\n\n" +
             std::string(kUnits) + "\n\nExample:\n  zeot dew --mix \"methane=0.5,ethane=0.5\" --P 2e6",
         {mix_option_def(), mass_option_def(),
          opt("P", "PA", "pressure: find the dew temperature (Pa, or 20bar, 2MPa)"),
          opt("T", "K", "temperature: find the dew pressure"),
          opt("method", "search|scan", "with --P: the solver (default search)"),
          basis_option_def(), properties_option_def(), pairs_option_def(), json_option_def()},
         run_saturation},
        {"table",
         "a sweep of T, P, H or S, written as CSV",
         "zeot table --mix MIX [--calc flash|bubble|dew] --T SWEEP --P SWEEP ... [--out FILE]",
         "Runs one calculation per value of a sweep and writes one CSV row per\n"
         "point (or a JSON document with --json). A sweep is from:to:step, both ends\n"
         "included, or a single number; exactly one of the given quantities may be\n"
         "a sweep.\n\n"
         "  --calc flash (default): --P with --T, --H or --S, as `zeot flash`\n"
         "  --calc bubble, dew:     --P (temperature found) or --T (pressure found)\n\n"
         "A point whose calculation fails keeps its row, with its given value, an\n"
         "empty state and the library's code and message in the columns error_code\n"
         "and error_message; a bubble or dew point that is the trivial solution\n"
         "(the incipient phase is the feed itself, past the critical region) is\n"
         "kept with a note in the column warning. Both are counted on standard\n"
         "error. The exit status is 1 only when every point failed.\n\n" +
             std::string(kUnits) +
             "\n\nExample:\n  zeot table --mix \"methane=0.5,ethane=0.5\" --T 150:300:10 --P 2e6",
         join({mix_option_def(), mass_option_def(),
               opt("calc", "flash|bubble|dew", "the calculation (default flash)"),
               opt("T", "SWEEP", "temperature, K (or with units: 0C:100C:10C)"),
               opt("P", "SWEEP", "pressure, Pa (or with units: 1bar:20bar:1bar)"),
               opt("H", "SWEEP", "molar enthalpy, J/mol"),
               opt("S", "SWEEP", "molar entropy, J/(mol K)"),
               opt("out", "FILE", "write to FILE instead of standard output"),
               basis_option_def(), properties_option_def(), pairs_option_def(), json_option_def()},
              sweep_common()),
         run_table},
        {"envelope",
         "the phase envelope with quality lines, as CSV, JSON or an SVG plot",
         "zeot envelope --mix MIX [--quality B,B,...] [--svg FILE] [--json | --out FILE]",
         "Traces the phase envelope of the mixture in the P-T plane: the dew curve\n"
         "from a low pressure up through the critical point and the bubble curve\n"
         "down again, as one closed curve, by continuation along the boundary (each\n"
         "point is the bubble or dew point `zeot bubble` and `zeot dew` give at its T\n"
         "or P). --quality adds the lines of constant vapour fraction B, each\n"
         "strictly between 0 and 1; a line of B continues past the critical point as\n"
         "the line of 1 - B, so 0.25 and 0.75 name one curve (traced once).\n\n"
         "Output: CSV on standard output (or --out FILE), one row per point: curve\n"
         "(envelope or quality), curve_vapour_fraction, branch (dew or bubble), the\n"
         "point's vapour_fraction, T_K, P_Pa, the densities (kg/m3) and molar volumes\n"
         "(m3/mol) of both phases, K_<name>, x_<name> and y_<name>; then one row each\n"
         "(T_K and P_Pa only) for the special points found: critical (where the dew\n"
         "and bubble branches meet), eos_critical (the criticality conditions of the\n"
         "equation of state; it differs from the envelope's where K-value correction\n"
         "pairs apply), cricondenbar (largest P) and cricondentherm (largest T).\n"
         "--json writes the same as a document. --svg FILE draws the curves, the\n"
         "quality lines and the special points. A curve whose trace stopped before\n"
         "it closed keeps its points and gets a warning on standard error.\n\n"
         "The options --P, --T, --points, --refine, --method and --threads of the\n"
         "grid of saturation calls that earlier versions ran are gone: the trace\n"
         "chooses its own steps (--max-points bounds them) and reaches the critical\n"
         "point.\n\n"
         "Units: T in K and P in Pa in every output; --start-pressure takes a unit\n"
         "(20bar, 2MPa, 101.325kPa).\n\n"
         "Examples:\n"
         "  zeot envelope --mix \"ethane=0.5,n-pentane=0.5\" --svg envelope.svg\n"
         "  zeot envelope --mix \"ethane=0.5,n-pentane=0.5\" --quality 0.1,0.25,0.5 --out env.csv",
         {mix_option_def(), mass_option_def(),
          opt("quality", "B,B,...", "vapour fractions of quality lines (e.g. 0.1,0.25,0.5)"),
          opt("svg", "FILE", "write the plot to FILE"),
          opt("out", "FILE", "write the CSV to FILE instead of standard output"),
          opt("start-pressure", "PA", "pressure where the trace starts (default: the tracer's)"),
          opt("max-points", "N", "most points per curve (default 2000)"),
          opt("log-p", "", "logarithmic pressure axis of the plot"),
          opt("title", "TEXT", "plot title"), json_option_def()},
         run_envelope},
        {"critical",
         "the critical point, cricondenbar and cricondentherm of a mixture",
         "zeot critical --mix MIX [--json]",
         "Reports the special points of the mixture: the critical point of its phase\n"
         "envelope (where the traced dew and bubble branches meet), the critical point\n"
         "of the equation of state from its criticality conditions (with molar volume\n"
         "and density), the cricondenbar (the envelope's largest pressure) and the\n"
         "cricondentherm (its largest temperature). Without K-value correction pairs\n"
         "the two critical points are one; with them the correction moves the\n"
         "envelope and they differ. Where one of the two calculations fails, the\n"
         "other's points are reported and the failure is told on standard error\n"
         "(and under \"errors\" with --json); the exit status is 1 only when both fail.\n\n"
         "Units: T in K, P in Pa, molar volume in m3/mol, density in kg/m3.\n\n"
         "Example:\n  zeot critical --mix \"propane=0.5,n-butane=0.5\"",
         {mix_option_def(), mass_option_def(), json_option_def()},
         run_critical},
        {"chart",
         "P-h or T-s chart of a mixture (dome, isotherms, isobars, ...) as SVG",
         "zeot chart ph|ts --mix MIX [--svg FILE] [--overlay FILE] [options]",
         "Draws the P-h chart (h in kJ/kg over P in MPa, logarithmic) or the T-s chart\n"
         "(s in kJ/(kg K) over T) of the mixture: the saturation dome from the phase\n"
         "envelope (bubble and dew curves, closed at the critical point or along the\n"
         "limit of the two-phase region), lines of constant vapour fraction 0.1 ... 0.9\n"
         "and, by default, isotherms and isentropes (P-h) or isobars and isenthalps\n"
         "(T-s) at round values over the chart's range. The mixture may also follow\n"
         "the chart's name, as one word or one word per component: zeot chart ph\n"
         "\"propane=0.5,n-butane=0.5\", zeot chart ph propane=0.5 n-butane=0.5.\n\n"
         "Every line state is a flash of the library (isotherms and isobars at T and\n"
         "P, isentropes at P and s, isenthalps at P and h); lines are refined where\n"
         "they bend or change phase. States that fail are left as gaps in their line\n"
         "and told on standard error (with the count and the first code).\n\n"
         "Line values: lists separated by commas, or none. --isotherms takes\n"
         "temperatures with units (250,25C), --isobars pressures (1bar,2MPa),\n"
         "--isentropes kJ/(kg K), --isenthalps kJ/kg, --vapour-fractions mol/mol.\n"
         "--overlay FILE draws a curve of states on top (a cycle): CSV rows of T, P,\n"
         "h, s in K, Pa, J/kg, J/(kg K) and an optional label, with an optional header\n"
         "row naming the columns (T,P,h,s,label); closed unless --overlay-open.\n\n"
         "Examples:\n"
         "  zeot chart ph --mix \"propane=0.5,n-butane=0.5\" --svg ph.svg\n"
         "  zeot chart ts --mix \"propane=0.5,n-butane=0.5\" --T-unit C --svg ts.svg\n"
         "  zeot chart ph --mix propane --isotherms 0C,25C,50C --overlay cycle.csv > ph.svg",
         {opt("kind", "ph|ts", "the chart (or the word after chart)"), mix_option_def(),
          mass_option_def(), pairs_option_def(),
          opt("svg", "FILE", "write the SVG to FILE instead of standard output"),
          opt("T-range", "FROM:TO", "temperature range (default: from the envelope)"),
          opt("P-range", "FROM:TO", "pressure range (default: from the envelope)"),
          opt("isotherms", "T,T,...|none", "isotherms (default on P-h: round values)"),
          opt("isobars", "P,P,...|none", "isobars (default on T-s: 1, 2, 5 x 10^k)"),
          opt("isentropes", "S,S,...|none", "isentropes, kJ/(kg K) (default on P-h)"),
          opt("isenthalps", "H,H,...|none", "isenthalps, kJ/kg (default on T-s)"),
          opt("vapour-fractions", "B,B,...|none", "vapour fractions (default 0.1 ... 0.9)"),
          opt("overlay", "FILE", "CSV of T,P,h,s points drawn on top"),
          opt("overlay-open", "", "do not close the overlay's curve"),
          opt("overlay-label", "TEXT", "legend text of the overlay (default: the file's name)"),
          opt("T-unit", "K|C", "unit of the temperature axis and labels (default K)"),
          opt("no-labels", "", "no values written on the lines"),
          opt("title", "TEXT", "title of the picture")},
         run_chart},
        {"pxy",
         "P-x-y diagram of a binary at given T, as CSV, JSON or an SVG plot",
         "zeot pxy --mix A,B --T K [--points N] [--svg FILE] [--json | --out FILE]",
         "The bubble and dew pressures of the binary A + B at temperature T over the\n"
         "whole composition range: the bubble curve P(x) and the dew curve P(y), x and\n"
         "y the mole fractions of A in the liquid and the vapour. A branch runs from a\n"
         "pure end to the other end, or to a critical end where liquid and vapour\n"
         "become one (above the critical temperature of a component).\n\n"
         "Output: CSV (branch, critical_end, T_K, P_Pa, x_A, y_A), --json, or the plot\n"
         "with --svg. --mix names the two components (amounts are allowed and not\n"
         "used).\n\n"
         "Units: --T in K or with a unit (250, -23.15C); P in Pa.\n\n"
         "Example:\n  zeot pxy --mix methane,n-butane --T 250 --svg pxy.svg",
         {opt("mix", "A,B", "the two components (data-bank names, aliases or ids)"),
          opt("T", "K", "temperature (K, or 25C, 77F)"),
          opt("points", "N", "points per branch at least (default 51)"),
          opt("svg", "FILE", "write the plot to FILE"),
          opt("out", "FILE", "write the CSV to FILE instead of standard output"),
          opt("log-p", "", "logarithmic pressure axis of the plot"),
          opt("title", "TEXT", "plot title"), json_option_def()},
         run_binary},
        {"txy",
         "T-x-y diagram of a binary at given P, as CSV, JSON or an SVG plot",
         "zeot txy --mix A,B --P PA [--points N] [--svg FILE] [--json | --out FILE]",
         "The bubble and dew temperatures of the binary A + B at pressure P over the\n"
         "whole composition range: the bubble curve T(x) and the dew curve T(y), x and\n"
         "y the mole fractions of A in the liquid and the vapour. A branch runs from a\n"
         "pure end to the other end, or to a critical end (above the critical pressure\n"
         "of a component).\n\n"
         "Output: CSV (branch, critical_end, T_K, P_Pa, x_A, y_A), --json, or the plot\n"
         "with --svg.\n\n"
         "Units: --P in Pa or with a unit (1bar, 2MPa, 101.325kPa); T in K.\n\n"
         "Example:\n  zeot txy --mix methane,ethane --P 1bar --svg txy.svg",
         {opt("mix", "A,B", "the two components (data-bank names, aliases or ids)"),
          opt("P", "PA", "pressure (Pa, or 20bar, 2MPa, 101.325kPa, 14.7psi)"),
          opt("points", "N", "points per branch at least (default 51)"),
          opt("svg", "FILE", "write the plot to FILE"),
          opt("out", "FILE", "write the CSV to FILE instead of standard output"),
          opt("title", "TEXT", "plot title"), json_option_def()},
         run_binary},
        {"cycle mrjt",
         "mixed-refrigerant Joule-Thomson cycle: dh_T, its minimum, the recuperator",
         "zeot cycle mrjt --mix MIX --P-high PA --P-low PA --T-cold K --T-warm K [--json]",
         "The recuperative Joule-Thomson cooler with the mixture: at each of\n"
         "--temperatures temperatures from T_cold to T_warm (default 100, both ends\n"
         "included) the isothermal enthalpy difference dh_T = h(T, P_low) - h(T, P_high)\n"
         "from two flashes, its minimum (the ideal refrigeration capacity per mole and\n"
         "per kilogram circulated) and where it occurs; then the counterflow\n"
         "recuperator with the load (default the minimum; --load J/mol): the\n"
         "high-pressure stream enters at T_warm, the returning stream enters at T_cold\n"
         "and leaves at the warm end; no heat leak, no pressure drop, an isenthalpic\n"
         "valve. Printed: the table, the minimum, the end temperatures, the pinch (the\n"
         "smallest temperature difference of the streams, negative where they cross)\n"
         "and the streams' temperatures along the duty (read off the table, or solved\n"
         "with --solve-profile). --svg draws dh_T over T, --profile-svg the two\n"
         "streams along the duty with the pinch. A state whose flash fails is listed\n"
         "with its code"
         " (and on standard error); the minimum then says it is over the others.\n"
         "docs/cycles.md describes the calculation.\n\n"
         "Units: T in K, P in Pa (both take units: 20bar, 25C), enthalpies in J/mol\n"
         "and J/kg.\n\n"
         "Example:\n"
         "  zeot cycle mrjt --mix \"nitrogen=0.2,methane=0.3,ethane=0.25,propane=0.25\" \\\n"
         "    --P-high 20bar --P-low 2bar --T-cold 100 --T-warm 300",
         {mix_option_def(), mass_option_def(), opt("P-high", "PA", "high pressure"),
          opt("P-low", "PA", "low pressure (below --P-high)"),
          opt("T-cold", "K", "cold end, where the load is taken"),
          opt("T-warm", "K", "warm end, where the high-pressure stream enters"),
          opt("temperatures", "N", "temperatures of the table (default 100)"),
          opt("load", "J_MOL", "refrigeration load of the recuperator (default min dh_T)"),
          opt("profile-points", "N", "points of the recuperator profile (default: --temperatures)"),
          opt("solve-profile", "", "solve the profile's temperatures on the flash"),
          opt("threads", "N", "worker threads of the flashes (default 1)"),
          opt("svg", "FILE", "draw dh_T over T into FILE"),
          opt("profile-svg", "FILE", "draw the recuperator's streams along the duty into FILE"),
          pairs_option_def(), json_option_def()},
         run_cycle_mrjt},
        {"optimise",
         "composition of a refrigerant that maximises min dh_T or the cycle's COP",
         "zeot optimise --mix MIX --free NAME=LO:HI,... --P-high PA --P-low PA --T-cold K "
         "--T-warm K [--json]\n"
         "       zeot optimise --objective cop --mix MIX --free NAME=LO:HI,... --evaporator K "
         "--condenser K [...]",
         "Chooses the mole fractions of the components named in --free, each within\n"
         "its bounds, that maximise the smallest dh_T of `zeot cycle mrjt` (per mole,\n"
         "or per kilogram with --objective mass), or with --objective cop the cooling\n"
         "COP of the vapour-compression cycle of `zeot cycle vc` (its options:\n"
         "--evaporator, --condenser, their meanings, --superheat, --subcooling,\n"
         "--efficiency, --ihx, --ihx-superheat, --suction-drop, --discharge-drop). A\n"
         "composition with no cycle (e.g. its condenser above the critical region) is\n"
         "a failed evaluation with its code. The last component of --free closes\n"
         "the sum (its fraction is what the others leave, within its own bounds); the\n"
         "components of --mix not named keep their fractions. Nelder-Mead from\n"
         "--starts starts (the fractions of --mix, then pseudo-random ones from\n"
         "--seed), each restarted from its best point, the evaluations on --threads\n"
         "worker threads; the same seed gives the same answer. Progress goes to\n"
         "standard error; compositions whose evaluation failed are counted, listed\n"
         "with --json, and never taken as good.\n\n"
         "Units: T in K, P in Pa (both take units), the objective in J/mol or J/kg\n"
         "(the COP is a ratio).\n\n"
         "Examples:\n"
         "  zeot optimise --mix \"nitrogen=0.25,methane=0.25,ethane=0.25,propane=0.25\" \\\n"
         "    --free nitrogen=0:0.6,methane=0:0.6,ethane=0:0.6,propane=0:0.6 \\\n"
         "    --P-high 20bar --P-low 2bar --T-cold 100 --T-warm 300\n"
         "  zeot optimise --objective cop --mix propane=0.5,isobutane=0.5 \\\n"
         "    --free propane=0:1,isobutane=0:1 --evaporator -10C --condenser 40C \\\n"
         "    --evaporator-meaning mean --condenser-meaning mean --superheat 5",
         join(join({mix_option_def(), mass_option_def(),
                    opt("free", "NAME=LO:HI,...",
                        "free components and bounds; the last closes the sum"),
                    opt("P-high", "PA", "high pressure"), opt("P-low", "PA", "low pressure"),
                    opt("T-cold", "K", "cold end"), opt("T-warm", "K", "warm end"),
                    opt("temperatures", "N", "temperatures of each cycle's table (default 100)"),
                    opt("objective", "molar|mass|cop",
                        "min dh_T per mole (default) or per kilogram, or the cycle's COP"),
                    opt("starts", "N", "starts of the search (default 6)"),
                    opt("seed", "N", "seed of the random starts (default 1)"),
                    opt("max-evaluations", "N", "evaluations over all starts (default 4000)"),
                    opt("tolerance", "X",
                        "size of the final simplex, in the bounds' widths (1e-4)"),
                    pairs_option_def(), json_option_def()},
                   vc_spec_option_defs()),
              sweep_common()),
         run_optimise},
        {"cycle vc",
         "the vapour-compression cycle of a refrigerant, pure or a zeotropic blend",
         "zeot cycle vc MIX --evaporator K --condenser K [--superheat K] [--subcooling K]\n"
         "       [--efficiency E] [--ihx EFF | --ihx-superheat K] [--svg FILE] [--json]",
         "The refrigeration cycle of the mixture MIX (or --mix MIX): compressor,\n"
         "condenser, internal heat exchanger (optional), expansion valve and\n"
         "evaporator. Prints the state points (T, P, h, s, vapour fraction, density)\n"
         "and the figures: COP for cooling and heating, the volumetric refrigerating\n"
         "capacity (per m3 of suction gas), the heat and work per kg and per mol, the\n"
         "discharge temperature, the pressures and the glide in each exchanger.\n\n"
         "--evaporator is the dew temperature at the evaporator pressure, or with\n"
         "--evaporator-meaning mean the mean of the evaporator inlet (after the valve)\n"
         "and its dew temperature; --condenser the bubble temperature at the condenser\n"
         "pressure, or with --condenser-meaning mean the mean of its dew and bubble\n"
         "temperatures. The compressor is adiabatic with the isentropic efficiency\n"
         "--efficiency (default 0.7), the valve isenthalpic; there is no pressure drop\n"
         "but those of --suction-drop and --discharge-drop (in the lines to and from\n"
         "the compressor). --ihx EFF adds an internal heat exchanger of effectiveness\n"
         "EFF on the vapour side, --ihx-superheat K one that adds K to the suction\n"
         "gas. --profiles prints each exchanger's temperature along its enthalpy.\n"
         "--svg FILE draws the cycle on the refrigerant's P-h chart (as `zeot chart\n"
         "ph`), its corners numbered: 1 suction, 2 discharge, 3 condenser outlet,\n"
         "4 valve outlet.\n\n"
         "Units: K, Pa, J/mol (J/kg with --basis mass), kg/m3; temperatures take a\n"
         "unit (-10C), differences too (5K), pressure drops as well (0.1bar).\n\n"
         "Example:\n"
         "  zeot cycle vc propane=0.5,isobutane=0.5 --evaporator -10C --condenser 40C "
         "--superheat 5 --subcooling 2",
         join({mix_option_def(), mass_option_def(),
               opt("profile-points", "N",
                   "temperatures inside each exchanger's profile (default 12)"),
               opt("profiles", "", "also print the exchangers' profiles"),
               opt("svg", "FILE", "draw the cycle on the P-h chart of the refrigerant into FILE"),
               basis_option_def(), pairs_option_def(), json_option_def()},
              vc_spec_option_defs()),
         run_cycle},
        {"components",
         "the data bank: names, aliases and constants",
         "zeot components [--json]",
         "Lists the 48 components of the data bank with the names and aliases --mix\n"
         "accepts and their constants: critical temperature Tc (K) and pressure Pc\n"
         "(Pa), molar mass M (kg/mol), normal boiling temperature Tb (K), enthalpy\n"
         "of vaporisation at Tb (J/mol), Riedel's factor alpha_c and the parachor.",
         {json_option_def()},
         run_components},
    };
    return list;
}

// Builds the help page in the order usage, summary, description, options. The usage text is
// written without the word "usage", and the summary without a capital or a full stop, because both
// are added here.
std::string command_help(const Command& c) {
    // A copy, so that --help appears last in the printed list without being added to the shared
    // command table.
    std::vector<OptionDef> shown = c.options;
    shown.push_back(opt("help", "", "show this help"));
    std::string summary = c.summary;
    // The test for an empty summary guards the access to its first character. The summary of
    // flash, "phase split and properties ...", becomes "Phase split and properties ...".
    if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(summary[0]));
    return "usage: " + c.usage + "\n\n" + summary + ".\n\n" + c.description +
           "\n\noptions:\n" + options_help(shown);
}

namespace {

// --pairs FILE: the interaction parameters of the file in place of the data
// bank's (commands that declare the option).
Mixture with_pairs_option(const Options& options, Mixture mixture) {
    const auto path = options.text("pairs");
    // Without --pairs the mixture goes back unchanged, so mixture_option can call this for
    // commands that do not list the option.
    if (!path) return mixture;
    try {
        // The mixture is a by-value parameter, so the overrides go into this function's own
        // object, which is then returned; the caller must use the returned mixture and not the one
        // it passed in.
        mixture.load_overrides(*path);
    } catch (const Error& e) {
        // Converted here because mixture_option calls this function inside its own try block: an
        // Error left to escape would reach the handler there, which reports under --mix, and the
        // message would blame the wrong option.
        throw UsageError("--pairs: " + std::string(e.what()) + " (code " +
                             std::to_string(e.code()) + ")",
                         false);
    }
    return mixture;
}

}  // namespace

// Listed by the commands that calculate single states, tables, charts and cycles, and by optimise.
// envelope, critical, pxy, txy and components do not list it. The value is read in
// with_pairs_option, which mixture_option applies.
OptionDef pairs_option_def() {
    return opt("pairs", "FILE",
               "interaction parameters of the mixture from a JSON file (Mixture::save_overrides)");
}

// Builds the mixture in three steps: parse the text of --mix, convert the amounts from mass to
// moles if --mass is given, then load the file of --pairs. A library Error in parsing or
// converting becomes a UsageError that names --mix and keeps the code, so handlers can call this
// before their own try block.
Mixture mixture_option(const Options& options) {
    const std::string text = options.required("mix");
    try {
        const Mixture amounts = Mixture::parse(text);
        // Without --mass the parsed amounts are already mole fractions, so the parsed mixture is
        // used as it stands.
        if (!options.has("mass")) return with_pairs_option(options, amounts);
        // The mass amounts as parsed (normalised: the scale of mass amounts
        // does not matter either), converted to mole fractions.
        std::vector<double> mass;
        for (std::size_t i = 0; i < amounts.size(); ++i) mass.push_back(amounts.fractions()[i]);
        // Equal masses of propane and n-butane (about 44.1 and 58.1 g/mol) become mole fractions
        // of about 0.57 and 0.43. The conversion creates a new Mixture from ids and amounts, so
        // the overrides must be loaded into this one and not into the parsed one, whose overrides
        // would be lost.
        return with_pairs_option(options, Mixture::from_mass_fractions(amounts.ids(), mass));
    } catch (const Error& e) {
        std::string hint;
        // The hint is added only for an unknown component, where the list of names helps. It lands
        // inside the parentheses after the code, which is why it begins with a semicolon.
        if (e.code() == kErrorUnknownComponent) hint = "; `zeot components` lists the names";
        throw UsageError("--mix: " + std::string(e.what()) + " (code " + std::to_string(e.code()) +
                             hint + ")",
                         false);
    }
}

// An absent option means molar. The comparison is exact, so "Mass" is refused like any other word.
// Handlers call this before they calculate, so that a mistyped basis is reported at once and not
// after the work is done.
Basis basis_option(const Options& options) {
    const auto b = options.text("basis");
    if (!b || *b == "molar") return Basis::molar;
    if (*b == "mass") return Basis::mass;
    throw UsageError("--basis: '" + *b + "' is neither molar nor mass");
}

// Maps two switches to three modes; with neither given the mode is automatic, which leaves the
// decision to the code that shows the progress.
ProgressMode progress_option(const Options& options) {
    // Checked first, because the tests below would otherwise let --progress win silently when both
    // are given.
    if (options.has("progress") && options.has("no-progress")) {
        throw UsageError("--progress and --no-progress exclude each other");
    }
    if (options.has("progress")) return ProgressMode::always;
    if (options.has("no-progress")) return ProgressMode::never;
    return ProgressMode::automatic;
}

// The common end of a handler whose calculation threw. The argument what describes the attempt,
// such as "flash at P = ... Pa, H = ... J/mol", and is followed by the code and the library's
// message. The return value is the failure exit status, so a handler can return this call
// directly.
int report_failure(const std::string& command, const Options& options, const Error& e,
                   const std::string& what) {
    std::fprintf(stderr, "zeot %s: %s failed (code %d): %s\n", command.c_str(), what.c_str(),
                 e.code(), e.what());
    // The line for people goes to standard error in either mode. With --json a document with ok
    // set to false also goes to standard output, so a program reading that stream gets valid JSON
    // with the code and message instead of nothing.
    if (options.has("json")) {
        JsonWriter w;
        w.begin_object();
        w.field("command", command);
        w.field("ok", false);
        w.key("error");
        w.begin_object();
        w.field("code", e.code());
        w.field("message", std::string(e.what()));
        w.end_object();
        w.end_object();
        std::fputs(w.str().c_str(), stdout);
    }
    return kExitFailed;
}

// Takes the complete text at once, so a command that fails while it builds its output has not yet
// touched the file named by --out.
void write_output(const Options& options, const std::string& text) {
    const auto path = options.text("out");
    if (!path) {
        std::fputs(text.c_str(), stdout);
        return;
    }
    // Binary mode keeps the newlines as they are in the text, where text mode on Windows would
    // turn each into two characters. Opening the file discards what it held before.
    std::ofstream f(*path, std::ios::binary);
    f << text;
    // Closing flushes the buffer, and a write error such as a full disk may show only then. The
    // stream keeps its error state, so the single test after close covers a failed open, a failed
    // write and a failed flush; tested before close, the last one would go unnoticed.
    f.close();
    if (!f) throw UsageError("--out: cannot write '" + *path + "'");
}

namespace {

// The common end of a successful flash or saturation calculation. Handlers call it inside their
// try block, so an Error thrown while the derived properties are calculated is reported by
// report_failure just like one from the solver itself.
int print_result(const std::string& command, const Options& options, const Mixture& mixture,
                 const State& s) {
    // Computed before anything is written: a failure is reported as the
    // command's.
    std::optional<DerivedProperties> derived;
    // An empty optional means that --properties was not given; both output branches below test it
    // instead of asking for the option again.
    if (options.has("properties")) derived = properties(mixture, s);
    const std::optional<std::string> trivial = trivial_saturation(mixture, s);
    // A trivial solution is a warning and not a failure: the state is still printed and the exit
    // status stays kExitOk. The text goes to standard error to keep the result on standard output
    // unmixed, and the JSON document repeats it in its warning field.
    if (trivial) {
        std::fprintf(stderr,
                     "zeot %s: warning: %s; no distinct %s point at this state (the critical "
                     "region is near or passed)\n",
                     command.c_str(), trivial->c_str(), command.c_str());
    }
    // The fields are written straight into the open top-level object, so each helper call must
    // come between begin_object and end_object. Nothing reaches standard output until the whole
    // document has been built as a string.
    if (options.has("json")) {
        JsonWriter w;
        w.begin_object();
        w.field("command", command);
        w.field("ok", true);
        if (trivial) w.field("warning", *trivial);
        write_mixture_json(w, "mixture", mixture);
        write_state_fields(w, mixture, s);
        write_units_json(w);
        if (derived) write_derived_json(w, mixture, *derived);
        w.end_object();
        std::fputs(w.str().c_str(), stdout);
    } else {
        // The basis is used only here, for the table. The JSON branch does not pass it on, so
        // --basis does not change which values that document contains.
        print_state(stdout, mixture, s, basis_option(options));
        if (derived) print_derived(stdout, mixture, s, *derived);
    }
    return kExitOk;
}

}  // namespace

// Calculates one state at given pressure and one further quantity: temperature, molar enthalpy or
// molar entropy. The options are read and checked outside the try block, so misuse leaves as a
// UsageError, while a failing flash is turned into an exit status here.
int run_flash(const std::string& name, const Options& options) {
    (void)basis_option(options);
    // The call above discards its result on purpose: it only makes a bad --basis fail before the
    // flash. print_result reads the option again when it needs the value.
    const Mixture mixture = mixture_option(options);
    const auto T = options.quantity("T", Quantity::temperature);
    const auto P = options.quantity("P", Quantity::pressure);
    // Enthalpy and entropy are plain numbers without unit suffixes, unlike T and P. They are per
    // mole even with --basis mass, which affects only what is printed.
    const auto H = options.number("H");
    const auto S = options.number("S");
    // Counts which of the three alternatives are present. For example --T 200 with --H 5000 gives
    // 2 and is refused, as is 0 when only --P is given. Counting presence and not value matters,
    // because an enthalpy or entropy of 0 is a valid input.
    const int given = (T ? 1 : 0) + (H ? 1 : 0) + (S ? 1 : 0);
    if (!P || given != 1) {
        throw UsageError("give --P with exactly one of --T, --H and --S");
    }
    try {
        State s;
        // The check above left exactly one of the three set, so the last branch can dereference S
        // without testing it. P is known to be present as well.
        if (T) {
            s = flash_tp(mixture, *T, *P);
        } else if (H) {
            s = flash_ph(mixture, *P, *H);
        } else {
            s = flash_ps(mixture, *P, *S);
        }
        return print_result(name, options, mixture, s);
    } catch (const Error& e) {
        // Describes the inputs for the failure message. The temperature part ends with a comma
        // because the pressure always follows it, while the enthalpy and entropy parts begin with
        // one because they come after the pressure.
        std::string what = "flash at";
        if (T) what += " T = " + format_number(*T) + " K,";
        what += " P = " + format_number(*P) + " Pa";
        if (H) what += ", H = " + format_number(*H) + " J/mol";
        if (S) what += ", S = " + format_number(*S) + " J/(mol K)";
        return report_failure(name, options, e, what);
    }
}

// True selects the saturation-temperature solver, false the default search. An absent option and
// the word "search" mean the same here, but run_saturation still tells them apart when --T is
// given, where it refuses the option whatever its value.
bool scan_method(const Options& options) {
    const auto m = options.text("method");
    if (!m || *m == "search") return false;
    if (*m == "scan") return true;
    throw UsageError("--method: '" + *m + "' is neither search nor scan");
}

// Serves both bubble and dew: the command name chooses the library function and appears in the
// messages. The given quantity decides the direction, so --P finds a temperature and --T finds a
// pressure.
int run_saturation(const std::string& name, const Options& options) {
    // Any name other than "bubble" is treated as dew, so a further table entry pointing to this
    // handler would calculate dew points.
    const bool bubble = name == "bubble";
    (void)basis_option(options);
    const Mixture mixture = mixture_option(options);
    const auto T = options.quantity("T", Quantity::temperature);
    const auto P = options.quantity("P", Quantity::pressure);
    const auto T0 = options.quantity("T0", Quantity::temperature);
    // Read as a difference and not as a temperature on a scale: a width of 5 C equals 5 K, while a
    // temperature of 5 C is 278.15 K.
    const auto dT = options.quantity("dT", Quantity::temperature_difference);
    // Equality of the two flags covers both mistakes in one test: neither given, and both given.
    // After it exactly one of T and P is set, and the dereferences below depend on that.
    if (T.has_value() == P.has_value()) throw UsageError("give either --P or --T");
    // The search window and the choice of solver belong to the temperature search at given
    // pressure. They are refused with --T instead of being ignored, so nobody believes that they
    // took effect.
    if (T && (T0 || dT || options.has("method"))) {
        throw UsageError("--T0, --dT and --method go with --P");
    }
    // Centre and half-width define the window only together: 200 K with 20 K searches from 180 K
    // to 220 K, while one of them alone leaves the range open.
    if (T0.has_value() != dT.has_value()) throw UsageError("--T0 and --dT go together");
    // Read before the calculation, so that a mistyped --method is a usage error and starts no
    // solver.
    const bool scan = scan_method(options);
    // The scan takes no window, so the combination is refused; otherwise the branch order below
    // would drop T0 and dT without a word.
    if (T0 && scan) throw UsageError("--T0 and --dT select the search; drop --method scan");
    // Composed outside the try block because the handler below needs it. One of the two values is
    // certain to be present, so whichever branch is taken dereferences a set optional, giving for
    // example "bubble temperature at P = ... Pa".
    std::string what = name + (P ? " temperature at P = " + format_number(*P) + " Pa"
                                 : " pressure at T = " + format_number(*T) + " K");
    try {
        State s;
        // The checks above make the conditions exclusive: T rules out --method and T0, and the
        // scan rules out T0. At most one of the three tests holds, and the last branch is the
        // automatic search at given pressure.
        if (T) {
            s = bubble ? bubble_pressure(mixture, *T) : dew_pressure(mixture, *T);
        } else if (scan) {
            s = saturation_temperature(mixture, *P, bubble ? 1.0 : 0.0);
        } else if (T0) {
            s = bubble_temperature(mixture, *P, *T0, *dT);
        } else {
            s = bubble ? bubble_temperature(mixture, *P) : dew_temperature(mixture, *P);
        }
        return print_result(name, options, mixture, s);
    } catch (const Error& e) {
        return report_failure(name, options, e, what);
    }
}

// Lists the data bank as a table or as JSON. The command name is unnamed in the parameter list
// because the handler serves a single command and writes the name literally. No mixture is read,
// and apart from --json no option matters.
int run_components(const std::string&, const Options& options) {
    const std::vector<ComponentInfo> bank = components();
    if (options.has("json")) {
        JsonWriter w;
        w.begin_object();
        w.field("command", "components");
        w.field("ok", true);
        w.key("components");
        w.begin_array();
        // One object per component, with aliases as an array inside it. The array is opened and
        // closed even for a component without aliases, so the key is present in every object and
        // readers need not test for it.
        for (const ComponentInfo& c : bank) {
            w.begin_object();
            w.field("id", c.id);
            w.field("name", component_name(c.id));
            w.key("aliases");
            w.begin_array();
            for (const std::string& a : c.aliases) w.value(a);
            w.end_array();
            w.field("Tc", c.critical_temperature);
            w.field("Pc", c.critical_pressure);
            w.field("M", c.molar_mass);
            w.field("Tb", c.boiling_temperature);
            w.field("dHv", c.vaporisation_enthalpy);
            w.field("riedel_factor", c.riedel_factor);
            w.field("parachor", c.parachor);
            w.end_object();
        }
        w.end_array();
        // Gives the unit of each numeric constant once for the whole document, under the same keys
        // as in the component objects. A constant added to the loop above needs its entry here
        // too.
        w.key("units");
        w.begin_object();
        w.field("Tc", "K");
        w.field("Pc", "Pa");
        w.field("M", "kg/mol");
        w.field("Tb", "K");
        w.field("dHv", "J/mol");
        w.field("riedel_factor", "1");
        w.field("parachor", "(cm3/mol)(dyn/cm)^(1/4)");
        w.end_object();
        w.end_object();
        std::fputs(w.str().c_str(), stdout);
        return kExitOk;
    }
    // The column widths repeat in the units line and in the row format of the loop below, and the
    // three must change together. For example the pressure column is 11 wide in each, as %11s in
    // the two headings and %11.0f in the rows.
    std::printf("%3s  %-20s %8s %11s %10s %8s %10s %8s %8s  %s\n", "id", "name", "Tc", "Pc", "M",
                "Tb", "dHv", "alpha_c", "parachor", "aliases");
    // The units line stops before the aliases, which have no unit and form the last, unpadded
    // column. The id and name columns get empty strings so that the units stand under their
    // headings.
    std::printf("%3s  %-20s %8s %11s %10s %8s %10s %8s %8s\n", "", "", "K", "Pa", "kg/mol", "K",
                "J/mol", "-", "");
    for (const ComponentInfo& c : bank) {
        std::string aliases;
        // The separator is added only when the string already holds an alias, so two aliases read
        // "a, b" with no comma at either end; a component without aliases leaves the column empty.
        for (const std::string& a : c.aliases) aliases += (aliases.empty() ? "" : ", ") + a;
        // The decimals follow the size of the quantities: pressures in Pa need none, while molar
        // masses in kg/mol are small and get seven, so propane's 0.0440956 keeps its digits. A
        // name longer than 20 characters is not cut but pushes the rest of its row to the right.
        std::printf("%3d  %-20s %8.2f %11.0f %10.7f %8.2f %10.1f %8.3f %8.2f  %s\n", c.id,
                    component_name(c.id).c_str(), c.critical_temperature, c.critical_pressure,
                    c.molar_mass, c.boiling_temperature, c.vaporisation_enthalpy, c.riedel_factor,
                    c.parachor, aliases.c_str());
    }
    return kExitOk;
}

}  // namespace zeot::cli
