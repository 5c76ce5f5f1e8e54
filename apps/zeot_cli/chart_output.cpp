/*
 * Supplies the text and file output shared by the diagram and chart commands: mixture labels, CSV
 * rows and files written whole.
 */
#include "chart_output.hpp"

#include <cstdio>
#include <fstream>

#include "args.hpp"
#include "state_output.hpp"

namespace zeot::cli {

std::string mixture_label(const Mixture& mixture) {
    std::string s;
    const std::vector<std::string> names = mixture.names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        char buf[32];
        // %g keeps six significant digits, so fractions 0.7 and 0.3 give "A 0.7 + B 0.3".
        std::snprintf(buf, sizeof buf, "%g", mixture.fractions()[i]);
        s += (i == 0 ? "" : " + ") + names[i] + " " + buf;
    }
    return s;
}

std::string csv_line(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += ',';
        line += csv_cell(cells[i]);
    }
    return line + "\n";
}

void write_file(const std::string& path, const std::string& text, const std::string& option) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    // Closing flushes the buffer, so the test below also catches a late write error, besides a
    // failed open.
    f.close();
    if (!f) throw UsageError(option + ": cannot write '" + path + "'");
}

}  // namespace zeot::cli
