// The commands of the zeot tool. Each reads its options, runs the library
// through the C++ interface and writes its answer to standard output (a
// table for people, or JSON with --json); problems go to standard error as
// one line.
#pragma once

#include <string>
#include <vector>

#include "args.hpp"
#include "progress.hpp"
#include "state_output.hpp"
#include "zeot/zeot.hpp"

namespace zeot::cli {

// Exit statuses of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the library reported an error
inline constexpr int kExitUsage = 2;   // a mistake in the command line

struct Command {
    std::string name;
    std::string summary;             // one line for `zeot --help`
    std::string usage;               // "zeot flash --mix MIX --T K --P PA [--json]"
    std::string description;         // paragraphs after the usage line
    std::vector<OptionDef> options;
    int (*run)(const std::string& name, const Options& options);
};

const std::vector<Command>& commands();
std::string command_help(const Command& c);

// The mixture of --mix: amounts normalised to mole fractions, or with --mass
// amounts by mass converted with the data bank's molar masses. A mixture that does not read, names an unknown
// component or would be refused is a command-line mistake (UsageError, with
// the library's code and sentence).
Mixture mixture_option(const Options& options);

// --basis molar|mass (default molar): the basis of the printed enthalpy,
// entropy and heat capacities.
Basis basis_option(const Options& options);

// --method: true for scan (the saturation-temperature solver), false for
// search (the bubble- or dew-temperature search, the default).
bool scan_method(const Options& options);

// --progress / --no-progress.
ProgressMode progress_option(const Options& options);

// Writes a failed calculation: one line on standard error, and with --json
// the error object on standard output. Returns kExitFailed.
int report_failure(const std::string& command, const Options& options, const Error& e,
                   const std::string& what);

// Writes text to the file of --out, or to standard output without it.
void write_output(const Options& options, const std::string& text);

int run_flash(const std::string& name, const Options& options);
int run_saturation(const std::string& name, const Options& options);  // bubble, dew
int run_components(const std::string& name, const Options& options);
int run_table(const std::string& name, const Options& options);
int run_envelope(const std::string& name, const Options& options);
int run_critical(const std::string& name, const Options& options);
int run_binary(const std::string& name, const Options& options);  // pxy, txy
int run_cycle_mrjt(const std::string& name, const Options& options);  // cycle mrjt
int run_optimise(const std::string& name, const Options& options);
int run_chart(const std::string& name, const Options& options);   // chart ph|ts
int run_cycle(const std::string& name, const Options& options);   // cycle vc

// The vapour-compression cycle's options (--evaporator, --condenser, their
// meanings, superheat, subcooling, efficiency, internal heat exchanger,
// pressure drops), shared by `cycle vc` and `optimise --objective cop`, and
// the specification they give (--profile-points too, where defined).
std::vector<OptionDef> vc_spec_option_defs();
cycle::VapourCompressionSpec vc_spec_options(const Options& options);

// Options shared by several commands, for the command table.
OptionDef mix_option_def();
OptionDef mass_option_def();
OptionDef basis_option_def();
OptionDef json_option_def();
OptionDef properties_option_def();
OptionDef pairs_option_def();  // --pairs FILE: the mixture's interaction parameters  // --properties: also zeot::properties of the state

}  // namespace zeot::cli
