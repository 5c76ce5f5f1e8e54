// zeot_coverage: sweeps the eight exports over the data bank and a set of
// mixtures and reports how often each succeeds where a solution is known to
// exist and where two exports contradict each other. It reports; it mends
// nothing. See docs/coverage.md.
//
//   zeot_coverage [--short] [--markdown FILE] [--list]
#include "report.hpp"
#include "sweep.hpp"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    coverage::Options options;
    std::string markdown_file;
    std::string command = "zeot_coverage";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--short") {
            options.short_run = true;
            command += " --short";
        } else if (a == "--list") {
            options.list = true;
        } else if (a == "--markdown" && i + 1 < argc) {
            markdown_file = argv[++i];
            command += " --markdown " + markdown_file;
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: zeot_coverage [--short] [--markdown FILE] [--list]\n"
                         "  --short          the small subset CTest runs (coverage_sweep_short)\n"
                         "  --markdown FILE  also write the report as Markdown (docs/coverage.md)\n"
                         "  --list           print every contradiction, and every failure where a solution\n"
                         "                   exists, to stderr as it is found\n";
            return 0;
        } else {
            std::cerr << "zeot_coverage: unknown argument " << a << " (try --help)\n";
            return 2;
        }
    }
    const coverage::Results results = coverage::run_sweep(options);
    coverage::print_text(std::cout, results);
    if (!markdown_file.empty()) {
        std::ofstream out(markdown_file);
        out << coverage::markdown(results, command);
        if (!out) {
            std::cerr << "zeot_coverage: cannot write " << markdown_file << "\n";
            return 2;
        }
    }
    return results.caller.violations() == 0 ? 0 : 1;
}
