// fit_omega: fits the Omega_a(Tr), Omega_b(Tr) coefficient rows of the data
// bank to the reference saturation data and writes the generated table
// (src/databank/omega_rows.cpp), the accuracy report (docs/accuracy.md) and
// its plot (docs/accuracy.svg).
//
//   fit_omega [--root <repository>] [--check]
//
// --root   the repository (default: the source tree the tool was built from);
//          the reference data are read from <root>/data/reference.
// --check  writes nothing: rebuilds the three files in memory and compares
//          them with the committed ones; exit status 1 when any differs.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "databank/databank.hpp"
#include "omega_fit.hpp"
#include "reference_data.hpp"
#include "report.hpp"
#include "saturation_deviations.hpp"

#ifndef ZEOT_SOURCE_DIR
// Without a definition from the build, the default root is the working directory.
#define ZEOT_SOURCE_DIR "."
#endif

namespace {

using namespace zeot::fit;

// ok tells whether the file could be opened, so an empty file gives true and an empty string.
// Binary mode keeps line ends as stored, which the byte-for-byte comparison of --check relies on.
std::string read_file(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// First differing line of two texts, for the check's message.
std::string first_difference(const std::string& a, const std::string& b) {
    // a is the generated text and b the committed one; the labels in the message depend on this
    // order.
    std::istringstream sa(a);
    std::istringstream sb(b);
    std::string la;
    std::string lb;
    int line = 0;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(sa, la));
        const bool gb = static_cast<bool>(std::getline(sb, lb));
        ++line;
        if (!ga && !gb) return "";
        if (ga != gb || la != lb) {
            return "line " + std::to_string(line) + ":\n    committed: " + (gb ? lb : "<end>") +
                   "\n    generated: " + (ga ? la : "<end>");
        }
    }
}

// The name in the reference data goes before the bank's own, and a component named in neither is
// called by its number. Ids start at 1 and the bank array at 0, hence id - 1.
std::string component_name(int id, const ReferenceData& data) {
    auto it = data.sources.find(id);
    if (it != data.sources.end() && !it->second.name.empty()) return it->second.name;
    const char* bank = zeot::kComponents[id - 1].name;
    return bank[0] != '\0' ? bank : "pseudo-component " + std::to_string(id);
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = ZEOT_SOURCE_DIR;
    bool check = false;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--check") {
            // A --root without a following value fails this test and ends in the usage message
            // with status 2.
            check = true;
        } else if (arg == "--root" && k + 1 < argc) {
            root = argv[++k];
        } else {
            std::fprintf(stderr, "usage: fit_omega [--root <repository>] [--check]\n");
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const ReferenceData data = read_reference_data(root + "/data/reference");
    if (!data.error.empty()) {
        std::fprintf(stderr, "fit_omega: %s\n", data.error.c_str());
        return 2;
    }

    std::vector<ComponentResult> results(zeot::kBankSize);
    // Fitted and printed rows first, then the copies of fitted rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (int id = 1; id <= zeot::kBankSize; ++id) {
            ComponentResult& c = results[id - 1];
            const RowRule rule = row_rule(id);
            // Copies wait for the second pass because they read the finished text of their source
            // row, whatever the order of the ids. The source itself must be a fitted or printed
            // row, as row 2 is for the copies 28 and 29.
            if ((rule.kind == RowRule::Kind::copy) != (pass == 1)) continue;
            c.id = id;
            c.rule = rule;
            c.name = component_name(id, data);
            auto found = data.points.find(id);
            // Named here so that pts can refer to an empty list for a component without data; it
            // must live as long as pts.
            const std::vector<ReferencePoint> none;
            const std::vector<ReferencePoint>& pts =
                found != data.points.end() ? found->second : none;
            auto src = data.sources.find(id);
            c.source = src != data.sources.end() ? src->second.description : "no reference data";
            c.points = static_cast<int>(pts.size());
            if (!pts.empty()) {
                const double Tc = zeot::kComponents[id - 1].Tc;
                // Taking the ends as minimum and maximum needs the points in order of rising T;
                // the low-temperature anchors of fit_row lean on the same order.
                c.T_min = pts.front().T;
                c.T_max = pts.back().T;
                c.Tr_min = c.T_min / Tc;
                c.Tr_max = c.T_max / Tc;
            }
            c.row_text.clear();
            switch (rule.kind) {
                case RowRule::Kind::printed:
                    for (const char* t : printed_row_text(id)) c.row_text.push_back(t);
                    break;
                case RowRule::Kind::copy:
                    c.row_text = results[rule.source_id - 1].row_text;
                    break;
                case RowRule::Kind::fitted: {
                    if (pts.empty()) {
                        // A fitted row without reference points becomes 30 zeros, so the table
                        // keeps its full width.
                        c.row_text.assign(30, "0.0");
                        break;
                    }
                    const FitOutcome fit = fit_row(id, pts, rule);
                    c.fit_notes = fit.notes;
                    for (double v : fit.row) c.row_text.push_back(format_coefficient(v));
                    break;
                }
            }
            // The numbers are read back from the text, so the deviations and the behaviour belong
            // to the coefficients as written, not to the fit's doubles, which 15 digits may round.
            // Each case above must therefore leave 30 texts.
            for (int k = 0; k < 30; ++k) c.row[k] = std::strtod(c.row_text[k].c_str(), nullptr);
            // A copied row is measured against the component's own points, not those of its
            // source.
            c.deviations = saturation_deviations(id, c.row.data(), pts, kR);
            c.behaviour = row_behaviour(id, c.row.data(), kR);
        }
    }
    // Toluene measured with benzene's row, the row the data bank would share.
    {
        // This has to follow both passes: it needs the finished row of component 42 and extends
        // the notes already stored for 46. at() throws when the reference data hold no points for
        // 46.
        ComponentResult& toluene = results[46 - 1];
        const std::vector<PointDeviation> d =
            saturation_deviations(46, results[42 - 1].row.data(), data.points.at(46), kR);
        double at45 = 0.0;
        double at65 = 0.0;
        double at35 = 0.0;
        for (const PointDeviation& p : d) {
            // The window of 0.0025 picks the point nearest a nominal Tr without asking for
            // equality: 0.3510 counts as 0.35, 0.3530 does not. If several points fall inside, the
            // last one is kept.
            if (std::fabs(p.Tr - 0.35) < 0.0025) at35 = p.dP;
            if (std::fabs(p.Tr - 0.45) < 0.0025) at45 = p.dP;
            if (std::fabs(p.Tr - 0.65) < 0.0025) at65 = p.dP;
        }
        char buf[240];
        std::snprintf(buf, sizeof buf,
                      "with benzene's row instead, its Psat would be off by %+.1f %% at Tr = 0.35, "
                      "%+.1f %% at 0.45 and %+.1f %% at 0.65; ",
                      100.0 * at35, 100.0 * at45, 100.0 * at65);
        toluene.fit_notes = buf + toluene.fit_notes;
    }
    // The time goes to the console only. In a generated file it would change from run to run and
    // --check would report a difference.
    const double fit_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // All three texts are complete before the first file is written or compared, and both modes
    // use the same texts.
    const struct {
        const char* path;
        std::string text;
    } outputs[] = {{kRowsPath, rows_source(results)},
                   {kReportPath, accuracy_report(results)},
                   {kPlotPath, accuracy_plot(results)}};

    // The loop goes on after a problem so that each file gets its own message. The exit status is
    // 0 when all is well, 1 when --check finds a file absent or different, and 2 when a write
    // fails.
    int status = 0;
    for (const auto& out : outputs) {
        const std::string path = root + "/" + out.path;
        if (check) {
            bool ok = false;
            const std::string committed = read_file(path, ok);
            if (!ok) {
                std::printf("fit_omega --check: %s is missing\n", out.path);
                status = 1;
            } else if (committed != out.text) {
                std::printf(
                    "fit_omega --check: %s differs from what the tool generates, first at %s\n",
                    out.path, first_difference(out.text, committed).c_str());
                status = 1;
            } else {
                std::printf("fit_omega --check: %s is up to date\n", out.path);
            }
        } else if (!write_file(path, out.text)) {
            std::fprintf(stderr, "fit_omega: cannot write %s\n", path.c_str());
            status = 2;
        } else {
            std::printf("fit_omega: wrote %s\n", out.path);
        }
    }
    std::printf("fit_omega: %.1f s\n", fit_seconds);
    return status;
}
