// zeot: the command-line tool of the zeot property library. Flashes,
// bubble and dew points, sweeps as CSV, phase envelopes, critical points and
// binary diagrams (CSV, JSON, SVG), P-h and T-s charts, the data bank, the
// refrigeration cycles and the composition optimiser, from the C++ interface
// of the library.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.hpp"
#include "zeot/zeot.h"

namespace {

using zeot::cli::Command;

void print_overview(std::FILE* out) {
    std::fputs(
        "zeot: thermodynamic properties and phase equilibria of fluid mixtures\n\n"
        "usage: zeot <command> [options]\n"
        "       zeot <command> --help\n"
        "       zeot --version\n\n"
        "commands:\n",
        out);
    for (const Command& c : zeot::cli::commands()) {
        std::fprintf(out, "  %-12s %s\n", c.name.c_str(), c.summary.c_str());
    }
    std::fputs(
        "\nA mixture is written name=amount,... : --mix \"methane=0.5,ethane=0.5\".\n"
        "Names are the data-bank names or their aliases, in any case (`zeot components`\n"
        "lists them); the amounts are normalised to mole fractions (methane=50,ethane=50\n"
        "is the same mixture), or read as mass fractions with --mass.\n"
        "Units: T in K, P in Pa, H in J/mol, S in J/(mol K); results in SI units. T and P\n"
        "take a unit after the number (--P 20bar, --P 2MPa, --T 25C); a bare pressure\n"
        "below 100 Pa gets a warning. --basis mass prints per-kilogram values.\n"
        "Every command takes --json for machine-readable output.\n\n"
        "Exit status: 0 done; 1 the library reported a failure (its code and message\n"
        "go to standard error); 2 a mistake in the command line.\n\n"
        "Example:\n"
        "  zeot flash --mix \"methane=0.5,ethane=0.5\" --T 200 --P 2e6\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        print_overview(stderr);
        return zeot::cli::kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_overview(stdout);
        return zeot::cli::kExitOk;
    }
    if (args[0] == "--version" || args[0] == "-V") {
        // The version of the library the tool runs on.
        char version[32] = "";
        zeot_version(version, sizeof version, nullptr);
        std::printf("zeot %s\n", version);
        return zeot::cli::kExitOk;
    }
    // A command is one word ("flash") or two ("cycle vc").
    const Command* command = nullptr;
    std::size_t words = 1;
    for (const Command& c : zeot::cli::commands()) {
        if (c.name == args[0]) command = &c;
        if (args.size() > 1 && c.name == args[0] + " " + args[1]) {
            command = &c;
            words = 2;
            break;
        }
    }
    if (command == nullptr) {
        std::string known;
        for (const Command& c : zeot::cli::commands()) {
            if (c.name.rfind(args[0] + " ", 0) == 0) known += (known.empty() ? "" : ", ") + c.name;
        }
        if (!known.empty()) {
            std::fprintf(stderr, "zeot: '%s' needs one more word: %s (see zeot --help)\n",
                         args[0].c_str(), known.c_str());
        } else {
            std::fprintf(stderr, "zeot: unknown command '%s' (see zeot --help)\n",
                         args[0].c_str());
        }
        return zeot::cli::kExitUsage;
    }
    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(words), args.end());
    if (command->name == "chart") {
        // zeot chart ph|ts [MIXTURE...] ...: the words after the command name
        // are the chart and the mixture, whose parts may be words of their own
        // ("propane=0.5 n-butane=0.5", joined by commas).
        if (!rest.empty() && rest[0].rfind("--", 0) != 0) {
            std::vector<std::string> chart_words = {"--kind", rest[0]};
            std::size_t i = 1;
            std::string mixture;
            for (; i < rest.size() && rest[i].rfind("--", 0) != 0; ++i) {
                mixture += (mixture.empty() ? "" : ",") + rest[i];
            }
            if (!mixture.empty()) {
                chart_words.push_back("--mix");
                chart_words.push_back(mixture);
            }
            chart_words.insert(chart_words.end(), rest.begin() + static_cast<std::ptrdiff_t>(i),
                               rest.end());
            rest = chart_words;
        }
    } else if (!rest.empty() && !rest[0].empty() && rest[0][0] != '-') {
        // A command that takes --mix also takes the mixture as its first word.
        for (const zeot::cli::OptionDef& o : command->options) {
            if (o.name == "mix") {
                rest.insert(rest.begin(), "--mix");
                break;
            }
        }
    }
    for (const std::string& a : rest) {
        if (a == "--help" || a == "-h") {
            std::fputs(zeot::cli::command_help(*command).c_str(), stdout);
            return zeot::cli::kExitOk;
        }
    }
    try {
        const zeot::cli::Options options(rest, command->options);
        return command->run(command->name, options);
    } catch (const zeot::cli::UsageError& e) {
        if (e.hint()) {
            std::fprintf(stderr, "zeot %s: %s (see zeot %s --help)\n", command->name.c_str(),
                         e.what(), command->name.c_str());
        } else {
            std::fprintf(stderr, "zeot %s: %s\n", command->name.c_str(), e.what());
        }
        return zeot::cli::kExitUsage;
    } catch (const zeot::Error& e) {
        std::fprintf(stderr, "zeot %s: failed (code %d): %s\n", command->name.c_str(), e.code(),
                     e.what());
        return zeot::cli::kExitFailed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zeot %s: %s\n", command->name.c_str(), e.what());
        return zeot::cli::kExitFailed;
    }
}
