#include "report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zeot::fit {

namespace {

std::string format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

std::string pct(double v) { return format("%.3f", 100.0 * v); }

bool held_to_targets(const ComponentResult& c) { return c.rule.kind == RowRule::Kind::fitted; }

std::string row_kind(const ComponentResult& c) {
    switch (c.rule.kind) {
        case RowRule::Kind::printed:
            return "printed";
        case RowRule::Kind::copy:
            return "row of " + std::to_string(c.rule.source_id);
        case RowRule::Kind::fitted:
            break;
    }
    return "fitted";
}

// Targets on the model's saturation state, Tr <= 0.95 and 0.95 < Tr < 0.99.
constexpr double kTargetAvgP = 0.003;
constexpr double kTargetMaxP = 0.01;
constexpr double kTargetAvgRho = 0.005;
constexpr double kTargetMaxRho = 0.015;
constexpr double kTargetNearCriticalP = 0.02;
constexpr double kTargetNearCriticalRho = 0.04;

struct TargetCheck {
    bool met = true;
    std::string misses;
};

TargetCheck check_targets(const ComponentResult& c) {
    TargetCheck t;
    const BandStatistics p = band_statistics(c.deviations, Band::quartic, Quantity::pressure);
    const BandStatistics r = band_statistics(c.deviations, Band::quartic, Quantity::density);
    const BandStatistics pc = band_statistics(c.deviations, Band::cubic, Quantity::pressure);
    const BandStatistics rc = band_statistics(c.deviations, Band::cubic, Quantity::density);
    auto miss = [&](bool bad, const std::string& what) {
        if (!bad) return;
        t.met = false;
        t.misses += (t.misses.empty() ? "" : ", ") + what;
    };
    miss(p.avg > kTargetAvgP, "Psat average");
    miss(p.max > kTargetMaxP, "Psat largest");
    miss(r.avg > kTargetAvgRho, "rhoL average");
    miss(r.max > kTargetMaxRho, "rhoL largest");
    miss(pc.max > kTargetNearCriticalP, "Psat largest near Tc");
    miss(rc.max > kTargetNearCriticalRho, "rhoL largest near Tc");
    miss(p.failed + r.failed + pc.failed > 0, "saturation state not found");
    return t;
}

std::string stat_cells(const BandStatistics& s, bool with_avg) {
    if (s.n == 0) return with_avg ? "– | –" : "–";
    std::string cell = pct(s.max) + " (" + format("%.3f", s.Tr_max) + ")";
    return with_avg ? pct(s.avg) + " | " + cell : cell;
}

}  // namespace

std::string rows_source(const std::vector<ComponentResult>& results) {
    std::ostringstream o;
    o << "// Omega_a(Tr) / Omega_b(Tr) coefficient rows of the 48 data-bank identifiers.\n"
         "//\n"
         "// GENERATED FILE, written by the fitting tool tools/fit_omega from the\n"
         "// reference data in data/reference/; do not edit it by hand. To regenerate\n"
         "// it together with docs/accuracy.md and docs/accuracy.svg:\n"
         "//     cmake --build <build-dir> --target fit_omega\n"
         "//     <build-dir>/tools/fit_omega/fit_omega\n"
         "// `fit_omega --check` (the CTest test fit_omega_check) confirms that the\n"
         "// committed files are exactly what the tool generates.\n"
         "//\n"
         "// Row k belongs to identifier k + 1. Block a = c1..c15 (Omega_a), block b =\n"
         "// c16..c30 (Omega_b); in each block: quartic in Tr (5 coefficients) for\n"
         "// Tr <= 0.95, cubic (4) for 0.95 < Tr < 0.99, quadratic (3) for\n"
         "// 0.99 <= Tr < 1.0, the constant for Tr >= 1.0, and two unused zeros.\n"
         "//\n"
         "// Rows:\n"
         "//   - 7 methane, 30 tetrafluoromethane, 45 water: the data bank's own rows,\n"
         "//     kept as they are;\n"
         "//   - 28 and 29 (ortho- and parahydrogen): the row of 2 (normal hydrogen);\n"
         "//   - every other identifier, the unnamed 40 and 41 included: fitted so that\n"
         "//     the model's own saturation state (equal fugacities of the liquid-like\n"
         "//     and vapour-like roots) reproduces the reference saturation pressure\n"
         "//     and saturated liquid density. The pieces of a fitted row join in value\n"
         "//     at Tr = 0.95, 0.99 and 1.0. Toluene (46) has a row of its own.\n"
         "// The accuracy of every row is in docs/accuracy.md.\n"
         "#include \"databank/databank.hpp\"\n"
         "\n"
         "namespace zeot {\n"
         "\n"
         "// clang-format off\n"
         "const double kOmegaRows[kBankSize][kCoefficientsPerRow] = {\n";
    bool all_available = true;
    for (const ComponentResult& c : results) {
        o << "    // " << c.id << " " << c.name << ": ";
        if (c.rule.kind == RowRule::Kind::printed) {
            o << "the data bank's row";
        } else if (c.rule.kind == RowRule::Kind::copy) {
            o << "the row of " << c.rule.source_id;
        } else {
            o << "fitted to " << c.points << " points, Tr " << format("%.3f", c.Tr_min) << " to "
              << format("%.3f", c.Tr_max);
        }
        o << "\n";
        const std::vector<std::string>& t = c.row_text;
        auto piece = [&](int from, int to, const char* lead, const char* tail) {
            o << lead;
            for (int k = from; k < to; ++k) o << t[k] << (k + 1 < to ? ", " : "");
            o << tail;
        };
        piece(0, 5, "    {", ",\n");
        piece(5, 9, "     ", ",\n");
        piece(9, 15, "     ", ",\n");
        piece(15, 20, "     ", ",\n");
        piece(20, 24, "     ", ",\n");
        piece(24, 30, "     ", "},\n");
        if (c.rule.kind == RowRule::Kind::fitted && c.points == 0) all_available = false;
    }
    o << "};\n"
         "// clang-format on\n"
         "\n";
    if (all_available) {
        o << "// Every row is a fitted or printed curve over the whole temperature range.\n"
             "bool omega_row_available(int id) { return id >= 1 && id <= kBankSize; }\n";
    } else {
        o << "namespace {\n\n// Identifiers whose row is a fitted or printed curve.\n"
             "constexpr bool kRowAvailable[kBankSize] = {";
        for (size_t k = 0; k < results.size(); ++k) {
            const ComponentResult& c = results[k];
            const bool ok = !(c.rule.kind == RowRule::Kind::fitted && c.points == 0);
            o << (ok ? "true" : "false") << (k + 1 < results.size() ? ", " : "");
        }
        o << "};\n\n}  // namespace\n\n"
             "bool omega_row_available(int id) {\n"
             "    return id >= 1 && id <= kBankSize && kRowAvailable[id - 1];\n"
             "}\n";
    }
    o << "\n}  // namespace zeot\n";
    return o.str();
}

std::string accuracy_report(const std::vector<ComponentResult>& results) {
    std::ostringstream o;
    o << "# Accuracy of the Ω_a(Tr), Ω_b(Tr) coefficient rows\n\n"
         "Generated by `tools/fit_omega` (do not edit by hand); regenerate with\n"
         "`cmake --build <build-dir> --target fit_omega && "
         "<build-dir>/tools/fit_omega/fit_omega`,\n"
         "which also writes the coefficient table `src/databank/omega_rows.cpp` and the plot\n"
         "`docs/accuracy.svg`. `fit_omega --check` confirms that the committed files are what the\n"
         "tool generates; the test `tests/fitted_rows_test.cpp` recomputes the figures below and\n"
         "fails when a row misses a target.\n\n"
         "## What is measured\n\n"
         "Every figure is a relative deviation, model/reference − 1, of the model's own "
         "saturation\n"
         "state of the pure component: the pressure at which the liquid-like and the vapour-like\n"
         "volume roots of the cubic (`solve_z`, starts 1e-6 and 1.0) have equal `ln_fugacity`, "
         "with\n"
         "R = 8.314 in single precision and the data bank's Tc and Pc (Tr = T/Tc of the bank). "
         "Psat is\n"
         "that pressure, ρL the inverse of the liquid root's molar volume, and h_vap = h_V − h_L "
         "of the\n"
         "two roots from `mixture_enthalpy` with the temperature derivatives of the row (reported\n"
         "only: the row is fitted to Psat and ρL, so h_vap tests its temperature derivatives "
         "through\n"
         "Clapeyron's equation together with the vapour volume, which two parameters cannot also\n"
         "fit). Averages and largest values are over the reference points of the band; the "
         "reduced\n"
         "temperature of the largest is in parentheses. All values in %.\n\n"
         "Targets for the fitted rows (ids 28 and 29 share the row of normal hydrogen and the "
         "three\n"
         "printed rows keep the data bank's values; those five are reported but not held to "
         "them):\n"
         "Tr ≤ 0.95: Psat average ≤ 0.3, largest ≤ 1; ρL average ≤ 0.5, largest ≤ 1.5.\n"
         "0.95 < Tr < 0.99: Psat largest ≤ 2, ρL largest ≤ 4.\n\n";

    // Summary.
    double worst[6] = {0, 0, 0, 0, 0, 0};
    int worst_id[6] = {0, 0, 0, 0, 0, 0};
    std::string failures;
    for (const ComponentResult& c : results) {
        if (!held_to_targets(c)) continue;
        const BandStatistics p = band_statistics(c.deviations, Band::quartic, Quantity::pressure);
        const BandStatistics r = band_statistics(c.deviations, Band::quartic, Quantity::density);
        const BandStatistics pc = band_statistics(c.deviations, Band::cubic, Quantity::pressure);
        const BandStatistics rc = band_statistics(c.deviations, Band::cubic, Quantity::density);
        const double v[6] = {p.avg, r.avg, p.max, r.max, pc.max, rc.max};
        for (int k = 0; k < 6; ++k) {
            if (v[k] > worst[k]) {
                worst[k] = v[k];
                worst_id[k] = c.id;
            }
        }
        const TargetCheck t = check_targets(c);
        if (!t.met) failures += "- " + std::to_string(c.id) + " " + c.name + ": " + t.misses + "\n";
    }
    o << "## Summary\n\n";
    if (failures.empty()) {
        o << "Every fitted row meets the targets. Worst fitted component in each figure:\n\n";
    } else {
        o << "Rows that miss a target:\n\n"
          << failures << "\nWorst fitted component in each figure:\n\n";
    }
    const char* labels[6] = {"Psat average, Tr ≤ 0.95",        "ρL average, Tr ≤ 0.95",
                             "Psat largest, Tr ≤ 0.95",        "ρL largest, Tr ≤ 0.95",
                             "Psat largest, 0.95 < Tr < 0.99", "ρL largest, 0.95 < Tr < 0.99"};
    const char* targets[6] = {"0.3", "0.5", "1", "1.5", "2", "4"};
    o << "| figure | worst (%) | component | target (%) |\n|---|---|---|---|\n";
    for (int k = 0; k < 6; ++k) {
        std::string name;
        for (const ComponentResult& c : results) {
            if (c.id == worst_id[k]) name = c.name;
        }
        o << "| " << labels[k] << " | " << pct(worst[k]) << " | " << worst_id[k] << " " << name
          << " | " << targets[k] << " |\n";
    }
    o << "\n![Deviations of the model's saturation pressure and liquid density](accuracy.svg)\n\n";

    o << "## Tr ≤ 0.95 (quartic piece)\n\n"
         "| id | component | row | points | Tr range | Psat avg | Psat max | ρL avg | ρL max | "
         "h_vap avg "
         "| h_vap max |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const ComponentResult& c : results) {
        const BandStatistics p = band_statistics(c.deviations, Band::quartic, Quantity::pressure);
        const BandStatistics r = band_statistics(c.deviations, Band::quartic, Quantity::density);
        const BandStatistics h = band_statistics(c.deviations, Band::quartic, Quantity::enthalpy);
        o << "| " << c.id << " | " << c.name << " | " << row_kind(c) << " | " << c.points << " | "
          << format("%.3f", c.Tr_min) << "–" << format("%.3f", c.Tr_max) << " | "
          << stat_cells(p, true) << " | " << stat_cells(r, true) << " | " << stat_cells(h, true)
          << " |\n";
    }
    o << "\n## 0.95 < Tr < 1 (cubic and quadratic pieces)\n\n"
         "The targets apply below Tr = 0.99 (columns marked < 0.99); the points at Tr = 0.99 and\n"
         "0.995, where the reference reaches them, are in the averages and largest values of the\n"
         "whole band.\n\n"
         "| id | component | points | Psat avg | Psat max | ρL avg | ρL max | Psat max < 0.99 | "
         "ρL max < 0.99 | h_vap avg | h_vap max |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const ComponentResult& c : results) {
        const BandStatistics p =
            band_statistics(c.deviations, Band::near_critical, Quantity::pressure);
        const BandStatistics r =
            band_statistics(c.deviations, Band::near_critical, Quantity::density);
        const BandStatistics pc = band_statistics(c.deviations, Band::cubic, Quantity::pressure);
        const BandStatistics rc = band_statistics(c.deviations, Band::cubic, Quantity::density);
        const BandStatistics h =
            band_statistics(c.deviations, Band::near_critical, Quantity::enthalpy);
        o << "| " << c.id << " | " << c.name << " | " << p.n + p.failed << " | "
          << stat_cells(p, true) << " | " << stat_cells(r, true) << " | " << stat_cells(pc, false)
          << " | " << stat_cells(rc, false) << " | " << stat_cells(h, true) << " |\n";
    }
    o << "\nAbove Tr = 0.95 the model's temperature derivatives of Ω_a and Ω_b are those of the\n"
         "quartic at 0.95, ramped to zero at Tc, not the slopes of the pieces in use, so h_vap "
         "there\n"
         "does not follow Clapeyron's equation.\n\n";

    o << "## Behaviour over the whole range\n\n"
         "Scanned from Tr = 0.2 to 1.05 in steps of 0.001: the range of Ω_a and Ω_b the model\n"
         "evaluates on [0.2, 1.0], whether the saturation pressure rises from every step to the\n"
         "next, and the last Tr with a saturation state (the end of the model's saturation\n"
         "curve; above it the constants c13, c28 give one real root). Below about Tr = 0.4 for\n"
         "heavy components the reduced pressure is so low (ALFA < 1e-9) that the root\n"
         "classification of `solve_z` runs out of precision; there the saturation state comes\n"
         "from an algebraic route on the same equation of state (the column 'algebraic' counts\n"
         "those steps).\n\n"
         "| id | component | Ω_a on [0.2, 1] | Ω_b on [0.2, 1] | Psat rising | curve end | c13 | "
         "c28 | "
         "algebraic |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const ComponentResult& c : results) {
        const RowBehaviour& b = c.behaviour;
        o << "| " << c.id << " | " << c.name << " | " << format("%.4f", b.min_omega_a) << "–"
          << format("%.4f", b.max_omega_a) << " | " << format("%.5f", b.min_omega_b) << "–"
          << format("%.5f", b.max_omega_b) << " | "
          << (b.pressure_increasing ? std::string("yes")
                                    : "no, at " + format("%.3f", b.Tr_not_increasing))
          << " | " << format("%.3f", b.Tr_saturation_end) << " | " << c.row_text[12] << " | "
          << c.row_text[27] << " | " << b.algebraic_states << " |\n";
    }

    o << "\n## Notes\n\n";
    for (const ComponentResult& c : results) {
        int covolume = 0;
        int algebraic = 0;
        for (const PointDeviation& d : c.deviations) {
            covolume += d.from_covolume ? 1 : 0;
            algebraic += d.algebraic ? 1 : 0;
        }
        std::string line;
        if (covolume > 0) {
            line += "at the " + std::to_string(covolume) +
                    " lowest reference point(s) the liquid root lies below the solvers' start "
                    "1e-6 and is found from the covolume; ";
        }
        if (algebraic > 0) {
            line += std::to_string(algebraic) +
                    " reference point(s) by the algebraic route (solve_z cannot resolve the cubic "
                    "there); ";
        }
        if (!c.fit_notes.empty()) line += c.fit_notes;
        if (!line.empty()) {
            while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
            o << "- " << c.id << " " << c.name << ": " << line << ".\n";
        }
    }
    o << "- 3, 31, 33, 38: the constants the data bank fixes (c13 = 0.412719, c28 = 0.082533 for "
         "3;\n"
         "  c13 = 0.39341266, c28 = 0.07767446 for 31; c28 = 0.087851 for 33; c13 = 0.442014 for\n"
         "  38) are kept; the quadratic piece runs to them from the cubic's end.\n"
         "- 28, 29: ortho- and parahydrogen share the row of normal hydrogen (2), as the data "
         "bank\n"
         "  specifies; their deviations are against their own reference data.\n"
         "- 46 toluene: fitted to toluene's own data rather than sharing the row of benzene (42).\n"
         "- 40, 41: no substance; fitted to the generalized correlations of their reference file\n"
         "  (Riedel vapour pressure with the bank's Riedel factor, Rackett density), so that they\n"
         "  are usable like every other component.\n\n";

    o << "## Reference data\n\n"
         "The files of `data/reference/` (their headers give the sources in full):\n\n";
    for (const ComponentResult& c : results) {
        o << "- " << c.id << " " << c.name << ": " << c.source << "\n";
    }
    o << "\n## Method\n\n"
         "1. At every reference point, the exact pair (Ω_a, Ω_b) with which the cubic reproduces\n"
         "   both Psat and ρL (the liquid root fixed at the reference volume, equal fugacities).\n"
         "2. Quartic (Tr ≤ 0.95): a least-squares fit of those pairs, then a Levenberg–Marquardt\n"
         "   refinement of its ten coefficients on the relative deviations of Psat and ρL of the\n"
         "   model's saturation state (sum of squares, then sum of fourth powers to lower the\n"
         "   largest deviations). Below the lowest reference temperature, down to Tr = 0.2, the\n"
         "   quartic is held with a small weight to the straight continuation of the exact pairs "
         "of\n"
         "   the lowest 0.15 in Tr.\n"
         "3. Cubic (0.95 < Tr < 0.99) from the quartic's value at 0.95; quadratic (0.99 ≤ Tr < 1)\n"
         "   from the cubic's value at 0.99 to the constants at 1.0 (within c13 ∈ [0.39341266,\n"
         "   0.442014], c28 ∈ [0.07767446, 0.087851], or as the bank fixes them). Their free\n"
         "   coefficients are refined on the deviations of the points above 0.95, with the\n"
         "   saturation pressure required to rise with T and the end of the model's saturation\n"
         "   curve kept at Tr ≤ 1.02; without points above 0.99 the constants follow the cubic's\n"
         "   continuation to 1.0.\n"
         "4. Every coefficient is rounded to 15 significant digits, the values the table holds,\n"
         "   before the figures above are computed.\n";
    return o.str();
}

namespace {

// One panel of the plot: the deviations of `q` of the given components
// against Tr, clipped to +-y_range (percent).
void plot_panel(std::ostringstream& o, const std::vector<const ComponentResult*>& comps, Quantity q,
                double x0, double y0, double w, double h, double y_range, const std::string& title,
                const std::vector<std::string>& colours) {
    const double tr_lo = 0.3;
    const double tr_hi = 1.0;
    auto X = [&](double tr) { return x0 + (tr - tr_lo) / (tr_hi - tr_lo) * w; };
    auto Y = [&](double pc) {
        const double c = std::clamp(pc, -y_range, y_range);
        return y0 + h / 2.0 - c / y_range * (h / 2.0);
    };
    o << "<g font-family=\"sans-serif\" font-size=\"11\">\n";
    o << "<rect x=\"" << format("%.1f", x0) << "\" y=\"" << format("%.1f", y0) << "\" width=\""
      << format("%.1f", w) << "\" height=\"" << format("%.1f", h)
      << "\" fill=\"white\" stroke=\"black\"/>\n";
    o << "<text x=\"" << format("%.1f", x0 + w / 2) << "\" y=\"" << format("%.1f", y0 - 8)
      << "\" text-anchor=\"middle\" font-size=\"13\">" << title << "</text>\n";
    for (int k = 0; k <= 7; ++k) {
        const double tr = 0.3 + 0.1 * k;
        o << "<line x1=\"" << format("%.1f", X(tr)) << "\" y1=\"" << format("%.1f", y0)
          << "\" x2=\"" << format("%.1f", X(tr)) << "\" y2=\"" << format("%.1f", y0 + h)
          << "\" stroke=\"#dddddd\"/>\n";
        o << "<text x=\"" << format("%.1f", X(tr)) << "\" y=\"" << format("%.1f", y0 + h + 14)
          << "\" text-anchor=\"middle\">" << format("%.1f", tr) << "</text>\n";
    }
    for (int k = -4; k <= 4; ++k) {
        const double v = y_range * k / 4.0;
        o << "<line x1=\"" << format("%.1f", x0) << "\" y1=\"" << format("%.1f", Y(v)) << "\" x2=\""
          << format("%.1f", x0 + w) << "\" y2=\"" << format("%.1f", Y(v)) << "\" stroke=\""
          << (k == 0 ? "#888888" : "#dddddd") << "\"/>\n";
        o << "<text x=\"" << format("%.1f", x0 - 4) << "\" y=\"" << format("%.1f", Y(v) + 4)
          << "\" text-anchor=\"end\">" << format(y_range < 2 ? "%.2f" : "%.1f", v) << "</text>\n";
    }
    o << "<text x=\"" << format("%.1f", x0 + w / 2) << "\" y=\"" << format("%.1f", y0 + h + 28)
      << "\" text-anchor=\"middle\">Tr = T/Tc</text>\n";
    for (size_t ci = 0; ci < comps.size(); ++ci) {
        const ComponentResult& c = *comps[ci];
        std::string points;
        for (const PointDeviation& d : c.deviations) {
            if (!d.ok || d.Tr < tr_lo || d.Tr >= tr_hi) continue;
            const double v = 100.0 * (q == Quantity::pressure ? d.dP : d.drho);
            points += format("%.1f", X(d.Tr)) + "," + format("%.1f", Y(v)) + " ";
        }
        if (points.empty()) continue;
        points.pop_back();
        const std::string& colour = colours[ci % colours.size()];
        const int dash = static_cast<int>(ci / colours.size());
        o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1\"";
        if (dash == 1) o << " stroke-dasharray=\"4,2\"";
        if (dash == 2) o << " stroke-dasharray=\"1,2\"";
        if (dash >= 3) o << " stroke-dasharray=\"6,2,1,2\"";
        o << " points=\"" << points << "\"><title>" << c.id << " " << c.name
          << "</title></polyline>\n";
    }
    o << "</g>\n";
}

}  // namespace

std::string accuracy_plot(const std::vector<ComponentResult>& results) {
    const std::vector<std::string> colours = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                              "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                              "#bcbd22", "#17becf", "#000000", "#aa3377"};
    std::vector<const ComponentResult*> fitted;
    std::vector<const ComponentResult*> others;
    for (const ComponentResult& c : results) {
        (c.rule.kind == RowRule::Kind::fitted ? fitted : others).push_back(&c);
    }
    const double W = 1140;
    const double panel_w = 470;
    const double panel_h = 260;
    const int legend_rows_fitted = static_cast<int>((fitted.size() + 5) / 6);
    const int legend_rows_other = static_cast<int>((others.size() + 5) / 6);
    const double top2 = 50 + panel_h + 60 + legend_rows_fitted * 15 + 40;
    const double H = top2 + panel_h + 60 + legend_rows_other * 15 + 20;
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << format("%.0f", W) << "\" height=\""
      << format("%.0f", H) << "\" viewBox=\"0 0 " << format("%.0f", W) << " " << format("%.0f", H)
      << "\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    plot_panel(o, fitted, Quantity::pressure, 70, 50, panel_w, panel_h, 1.0,
               "Fitted rows: Psat model/reference - 1 (%)", colours);
    plot_panel(o, fitted, Quantity::density, 70 + panel_w + 90, 50, panel_w, panel_h, 1.0,
               "Fitted rows: rhoL model/reference - 1 (%)", colours);
    plot_panel(o, others, Quantity::pressure, 70, top2, panel_w, panel_h, 16.0,
               "Printed rows and shared hydrogen row: Psat (%)", colours);
    plot_panel(o, others, Quantity::density, 70 + panel_w + 90, top2, panel_w, panel_h, 6.0,
               "Printed rows and shared hydrogen row: rhoL (%)", colours);
    auto legend = [&](const std::vector<const ComponentResult*>& comps, double y) {
        o << "<g font-family=\"sans-serif\" font-size=\"10\">\n";
        for (size_t ci = 0; ci < comps.size(); ++ci) {
            const double x = 70 + static_cast<double>(ci % 6) * 170.0;
            const double yy = y + static_cast<double>(ci / 6) * 15.0;
            const std::string& colour = colours[ci % colours.size()];
            const int dash = static_cast<int>(ci / colours.size());
            o << "<line x1=\"" << format("%.1f", x) << "\" y1=\"" << format("%.1f", yy - 3)
              << "\" x2=\"" << format("%.1f", x + 22) << "\" y2=\"" << format("%.1f", yy - 3)
              << "\" stroke=\"" << colour << "\" stroke-width=\"1.5\"";
            if (dash == 1) o << " stroke-dasharray=\"4,2\"";
            if (dash == 2) o << " stroke-dasharray=\"1,2\"";
            if (dash >= 3) o << " stroke-dasharray=\"6,2,1,2\"";
            o << "/><text x=\"" << format("%.1f", x + 26) << "\" y=\"" << format("%.1f", yy)
              << "\">" << comps[ci]->id << " " << comps[ci]->name << "</text>\n";
        }
        o << "</g>\n";
    };
    legend(fitted, 50 + panel_h + 50);
    legend(others, top2 + panel_h + 50);
    o << "<text x=\"70\" y=\"25\" font-family=\"sans-serif\" font-size=\"12\">Deviations of the "
         "model's saturation state from the reference data; values beyond the axis are drawn on "
         "its edge.</text>\n";
    o << "</svg>\n";
    return o.str();
}

}  // namespace zeot::fit
