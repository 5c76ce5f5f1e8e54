#include "report.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <fstream>
#include <ostream>
#include <sstream>

#ifndef ZEOT_SOURCE_DIR
#define ZEOT_SOURCE_DIR "."
#endif

namespace coverage {

namespace {

std::string share(long ok, long of) {
    if (of == 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", 100.0 * double(ok) / double(of));
    return buf;
}

bool between_exports(int k) { return kind_group(static_cast<Contradiction>(k)) == KindGroup::between_exports; }

// The contradictions between exports of one export.
long total(const Tally& t) {
    long n = 0;
    for (int k = 0; k < kContradictionCount; ++k)
        if (between_exports(k)) n += t.contradictions[k];
    return n;
}

// The cases of one group counted apart.
long apart(const Tally& t, KindGroup g) {
    long n = 0;
    for (int k = 0; k < kContradictionCount; ++k)
        if (kind_group(static_cast<Contradiction>(k)) == g) n += t.contradictions[k];
    return n;
}

std::string contradiction_cells(const Tally& t) {
    std::string s;
    for (int k = 0; k < kContradictionCount; ++k)
        if (t.contradictions[k] > 0 && between_exports(k)) {
            if (!s.empty()) s += ", ";
            s += contradiction_name(static_cast<Contradiction>(k)) + std::string(": ") +
                 std::to_string(t.contradictions[k]);
        }
    return s.empty() ? "-" : s;
}

std::string codes(const Tally& t) {
    std::string s;
    for (const auto& [code, n] : t.failure_codes) {
        if (!s.empty()) s += ", ";
        s += std::to_string(code) + ": " + std::to_string(n);
    }
    return s.empty() ? "-" : s;
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) return trim(line.substr(colon + 1));
        }
    return "unknown";
}

std::string os_name() {
    std::string pretty = "unknown";
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            pretty = line.substr(12);
            if (pretty.size() >= 2 && pretty.front() == '"') pretty = pretty.substr(1, pretty.size() - 2);
        }
    struct utsname u {};
    if (uname(&u) == 0) pretty += std::string(", ") + u.sysname + " " + u.release + " " + u.machine;
    return pretty;
}

std::string source_commit() {
    const std::string cmd = std::string("git -C '") + ZEOT_SOURCE_DIR +
                            "' describe --always --dirty --abbrev=12 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "unknown";
    char buf[128] = {0};
    std::string out;
    if (std::fgets(buf, sizeof buf, p)) out = trim(buf);
    pclose(p);
    return out.empty() ? "unknown" : out;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

}  // namespace

void print_text(std::ostream& out, const Results& r) {
    long calls = 0;
    for (int e = 0; e < kExportCount; ++e) calls += r.caller.calls(static_cast<Export>(e));
    char head[160];
    std::snprintf(head, sizeof head, "zeot coverage sweep (%s): %ld calls in %.1f s\n\n",
                  r.short_run ? "short" : "full", calls, r.seconds);
    out << head;
    char line[512];
    std::snprintf(line, sizeof line, "%-9s %8s %8s %8s %8s %8s %9s %8s %6s %7s %8s %8s  %s\n", "export", "calls",
                  "ok", "exists", "ok there", "share", "critical", "outside", "other", "contra.", "2nd liq.",
                  "own H/S", "by kind");
    out << line;
    for (int e = 0; e < kExportCount; ++e) {
        const Export x = static_cast<Export>(e);
        const Tally& t = r.tally[e];
        std::snprintf(line, sizeof line, "%-9s %8ld %8ld %8ld %8ld %8s %9ld %8ld %6ld %7ld %8ld %8ld  %s\n",
                      export_name(x), r.caller.calls(x), r.caller.successes(x), t.exists, t.exists_ok,
                      share(t.exists_ok, t.exists).c_str(), t.critical, t.outside_range, t.other_roots, total(t),
                      apart(t, KindGroup::second_liquid), apart(t, KindGroup::model_own_values),
                      contradiction_cells(t).c_str());
        out << line;
    }
    out << "\nCodes of the failures where a solution exists:\n";
    for (int e = 0; e < kExportCount; ++e)
        out << "  " << export_name(static_cast<Export>(e)) << ": " << codes(r.tally[e]) << "\n";
    out << "\n2nd liq.: " << contradiction_name(Contradiction::second_liquid)
        << "; own H/S: " << contradiction_name(Contradiction::not_rising)
        << " (both counted apart, not as contradictions)\n";
    out << "\nWorst contradictions (and the cases counted apart):\n";
    for (int e = 0; e < kExportCount; ++e)
        for (int k = 0; k < kContradictionCount; ++k) {
            const Worst& w = r.worst[e][k];
            if (w.top.empty()) continue;
            out << "  [" << export_name(static_cast<Export>(e)) << ": "
                << contradiction_name(static_cast<Contradiction>(k)) << "]\n";
            for (const Example& ex : w.top) out << "    " << ex.text << "\n";
        }
    out << "\nContradictions per system:\n";
    for (const auto& [system, counts] : r.per_system) {
        out << "  " << system << ":";
        for (int e = 0; e < kExportCount; ++e)
            if (counts[e]) out << " " << export_name(static_cast<Export>(e)) << " " << counts[e];
        out << "\n";
    }
    out << "\nCounted apart per system (second liquid, model: H or S not rising with T):\n";
    for (const auto& [system, counts] : r.per_system_apart)
        out << "  " << system << ": " << counts[apart_index(KindGroup::second_liquid)] << ", "
            << counts[apart_index(KindGroup::model_own_values)] << "\n";
    out << "\nFailures where a solution exists (examples):\n";
    for (int e = 0; e < kExportCount; ++e)
        for (const std::string& f : r.tally[e].failures) out << "  " << f << "\n";
    out << "\nInvariant violations: " << r.caller.violations() << "\n";
    for (const std::string& v : r.caller.violation_examples()) out << "  " << v << "\n";
    // One machine-readable line per export (read by the CTest check).
    for (int e = 0; e < kExportCount; ++e) {
        const Export x = static_cast<Export>(e);
        const Tally& t = r.tally[e];
        out << "coverage-summary export=" << export_name(x) << " calls=" << r.caller.calls(x)
            << " ok=" << r.caller.successes(x) << " exists=" << t.exists << " exists_ok=" << t.exists_ok
            << " critical=" << t.critical << " outside_range=" << t.outside_range << " other_roots=" << t.other_roots
            << " contradictions=" << total(t) << " second_liquid=" << apart(t, KindGroup::second_liquid)
            << " model_not_rising=" << apart(t, KindGroup::model_own_values) << "\n";
    }
    out << "coverage-summary self-contained contradictions=" << r.self_contained_total() << "\n";
    out << "coverage-summary total contradictions=" << r.contradictions_total()
        << " violations=" << r.caller.violations() << "\n";
}

std::string markdown(const Results& r, const std::string& command) {
    std::ostringstream md;
    long calls = 0;
    for (int e = 0; e < kExportCount; ++e) calls += r.caller.calls(static_cast<Export>(e));
    md << "# Coverage of the solvers\n\n";
    md << "Generated by `tools/coverage` (`zeot_coverage`); do not edit by hand. It sweeps the eight exports "
          "over the data bank and a set of mixtures, counts how often each export succeeds where another "
          "export has shown that a solution exists, and counts the answers of two exports that contradict "
          "each other. It reports; it changes nothing.\n\n";
    md << "## How to run\n\n";
    // The commands are not run by the test of the docs' snippets: the sweep
    // is long and the page is its output.
    md << "<!-- snippet: skip (the full sweep takes minutes and --markdown rewrites this page; CTest runs "
          "the short sweep itself, coverage_sweep_short) -->\n";
    md << "```sh\n"
          "cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j4\n"
          "./build/tools/coverage/zeot_coverage                             # full sweep, text report\n"
          "./build/tools/coverage/zeot_coverage --markdown docs/coverage.md # and this page\n"
          "./build/tools/coverage/zeot_coverage --short                     # the subset CTest runs\n"
          "./build/tools/coverage/zeot_coverage --list 2> all.txt           # every contradiction and failure, one a line\n"
          "ctest --test-dir build -R coverage_sweep_short\n"
          "```\n\n";
    md << "The exit status is 1 when a call broke a rule every answer keeps (return value 0, every slot "
          "finite, a failure zero-filled with its code, P rewritten to kPa, the given T or P reported back, "
          "L rewritten as documented, no refusal of a call within the contract), 0 otherwise; "
          "contradictions and failures do not change it.\n\n";
    md << "## This run\n\n";
    md << "| | |\n|---|---|\n";
    md << "| command | `" << command << "` |\n";
    md << "| form | " << (r.short_run ? "short" : "full") << " |\n";
    md << "| date | " << today() << " |\n";
    md << "| source | " << source_commit() << " |\n";
    md << "| machine | " << sysconf(_SC_NPROCESSORS_ONLN) << " processors (`nproc`), " << cpu_model()
       << " |\n";
    md << "| OS | " << os_name() << " |\n";
    md << "| compiler | " << __VERSION__ << " |\n";
    char buf[128];
    std::snprintf(buf, sizeof buf, "%ld calls in %.1f s on one thread", calls, r.seconds);
    md << "| calls | " << buf << " |\n\n";

    md << "## What the sweep covers\n\n";
    md << "- **Pure components**: " << r.components << " data-bank entries, each at " << r.reduced_temperatures
       << " reduced temperatures from 0.30 to 0.99 of its critical temperature (full form: every 0.01; "
          "short form: 0.3, 0.4, ..., 0.9, 0.95, 0.99): PLZEOT bubble and dew at T; "
          "at each pressure found, TLZEOT bubble and dew; PLZEOT again at TLZEOT's temperatures; BUBZEOT, "
          "BUBTZEOT (T0 = T_ref - 2 K and T_ref + 2 K, dT = 5 K) and DEWZEOT; a T-P flash grid (reduced "
          "temperatures 0.6, 0.9, 1.2, 1.6 inside 13.15-523.15 K; 0.1, 1 and 5 MPa) with the round trips.\n";
    md << "- **Mixtures**: " << r.systems << " systems, " << r.mixtures.size()
       << " compositions (table below; the short form takes the middle composition of each). For each: "
          "PLZEOT bubble and dew over a temperature scan of 96 temperatures (short form: 16) from "
          "max(15 K, 0.35 min Tc) to min(560 K, max Tc); the highest saturation pressure found (up to "
          "100 MPa) sets the top of a pressure grid from 0.05 MPa (24 geometric steps, short form 6, plus "
          "0.97, 1.02 and 1.1 times the top). At every "
          "PLZEOT pressure from 0.05 MPa up and at every grid pressure: TLZEOT bubble and dew (the reference), "
          "PLZEOT at TLZEOT's temperatures, BUBZEOT, BUBTZEOT, DEWZEOT.\n";
    md << "- **The flash across the two-phase region**: at each grid pressure where TLZEOT found a bubble and "
          "a dew point outside the critical region, HTZEOT at 1, 5, 20, 35, 50, 65, 80, 95 and 99 % (short "
          "form: 5, 50, 95 %) of the way from the bubble to the dew temperature (must be two-phase, 0 < V < 1), just below the bubble "
          "and just above the dew temperature (all liquid, all vapour), with the vapour fraction continuous "
          "across; the enthalpy and entropy round trips at each of these states.\n";
    md << "- **T-P flash grid**: HTZEOT for each mixture at 16 temperatures from max(14.15 K, 0.5 min Tc) to "
          "min(523 K, 1.5 max Tc) and 0.05, 0.15, 0.5, 1, 2, 4, 7, 10 MPa (short form: 4 temperatures, 0.1 and 3 MPa); from every answer HTZEOT slot 25 -> THZEOT "
          "-> T and slot 26 -> TSZEOT -> T.\n\n";

    md << "## Definitions\n\n" << rule_text();
    md << "**Contradictions** (each names two exports that disagree; it is listed under the export checked "
          "against the other's answer):\n\n";
    md << "| kind | rule |\n|---|---|\n";
    for (int k = 0; k < kContradictionCount; ++k)
        if (between_exports(k))
            md << "| " << contradiction_name(static_cast<Contradiction>(k)) << " | "
               << contradiction_rule(static_cast<Contradiction>(k)) << " |\n";
    md << "\n";
    md << "**Counted apart** (no contradictions between exports; each has its own column below):\n\n";
    md << "| kind | rule |\n|---|---|\n";
    for (int k = 0; k < kContradictionCount; ++k)
        if (!between_exports(k))
            md << "| " << contradiction_name(static_cast<Contradiction>(k)) << " | "
               << contradiction_rule(static_cast<Contradiction>(k)) << " |\n";
    md << "\n";

    md << "## Results per export\n\n";
    md << "| export | calls | succeeded (all calls) | solution exists | succeeded there | share | critical "
          "region (succeeded) | outside range (succeeded) | other roots | contradictions | by kind | "
       << contradiction_name(Contradiction::second_liquid) << " | "
       << contradiction_name(Contradiction::not_rising) << " |\n";
    md << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (int e = 0; e < kExportCount; ++e) {
        const Export x = static_cast<Export>(e);
        const Tally& t = r.tally[e];
        md << "| " << export_name(x) << " | " << r.caller.calls(x) << " | " << r.caller.successes(x) << " | "
           << t.exists << " | " << t.exists_ok << " | " << share(t.exists_ok, t.exists) << " | " << t.critical
           << " (" << t.critical_ok << ") | " << t.outside_range << " (" << t.outside_range_ok << ") | "
           << t.other_roots << " | " << total(t) << " | "
           << contradiction_cells(t) << " | " << apart(t, KindGroup::second_liquid) << " | "
           << apart(t, KindGroup::model_own_values) << " |\n";
    }
    md << "\nCalls counts every call, the confirmation calls included; \"solution exists\" and the "
          "contradictions only the calls the definitions name. Invariant violations: "
       << r.caller.violations() << ".\n\n";
    for (const std::string& v : r.caller.violation_examples()) md << "- " << escape(v) << "\n";

    md << "Codes of the failures where a solution exists (code: count; [errors.md](errors.md)):\n\n";
    md << "| export | codes |\n|---|---|\n";
    for (int e = 0; e < kExportCount; ++e)
        md << "| " << export_name(static_cast<Export>(e)) << " | " << codes(r.tally[e]) << " |\n";
    md << "\n";

    md << "## Worst contradictions (and the cases counted apart)\n\n";
    bool any = false;
    for (int e = 0; e < kExportCount; ++e)
        for (int k = 0; k < kContradictionCount; ++k) {
            const Worst& w = r.worst[e][k];
            if (w.top.empty()) continue;
            any = true;
            md << "### " << export_name(static_cast<Export>(e)) << ": "
               << contradiction_name(static_cast<Contradiction>(k)) << " (" << r.tally[e].contradictions[k]
               << ")\n\n";
            for (const Example& ex : w.top) md << "- " << escape(ex.text) << "\n";
            md << "\n";
        }
    if (!any) md << "None.\n\n";

    md << "## Contradictions per system\n\n";
    md << "The last two columns are the cases counted apart, all exports together.\n\n";
    std::map<std::string, std::array<long, kExportCount>> rows = r.per_system;
    for (const auto& entry : r.per_system_apart) rows[entry.first];
    if (rows.empty()) md << "None.\n\n";
    else {
        md << "| system |";
        for (int e = 0; e < kExportCount; ++e) md << " " << export_name(static_cast<Export>(e)) << " |";
        md << " " << contradiction_name(Contradiction::second_liquid) << " | "
           << contradiction_name(Contradiction::not_rising) << " |";
        md << "\n|---|";
        for (int e = 0; e < kExportCount + kApartGroups; ++e) md << "---|";
        md << "\n";
        for (const auto& [system, counts] : rows) {
            md << "| " << system << " |";
            for (int e = 0; e < kExportCount; ++e) md << " " << counts[e] << " |";
            const auto a = r.per_system_apart.find(system);
            for (int g = 0; g < kApartGroups; ++g)
                md << " " << (a == r.per_system_apart.end() ? 0L : a->second[g]) << " |";
            md << "\n";
        }
        md << "\n";
    }

    md << "## Failures where a solution exists (examples, at most two per system and export)\n\n";
    any = false;
    for (int e = 0; e < kExportCount; ++e)
        for (const std::string& f : r.tally[e].failures) {
            md << "- " << escape(f) << "\n";
            any = true;
        }
    if (!any) md << "None.\n";
    md << "\n";

    md << "## Mixtures\n\n";
    md << "| system | composition | PLZEOT scan (K) | highest saturation P found (MPa) | grid pressures | "
          "with bubble and dew |\n|---|---|---|---|---|---|\n";
    for (const MixtureSummary& s : r.mixtures) {
        std::snprintf(buf, sizeof buf, "%.1f-%.1f | %.4g", s.T_lo, s.T_hi, s.P_max / 1e6);
        md << "| " << s.system << " | " << s.composition << " | " << buf << " | " << s.grid_pressures << " | "
           << s.envelope_pressures << " |\n";
    }
    return md.str();
}

}  // namespace coverage
