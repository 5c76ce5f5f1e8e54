// Reference saturation data of the pure components, read from the CSV files of
// data/reference/: pure-saturation.csv (multiparameter equations of state:
// Psat, rhoL, rhoV, hvap) and pure-saturation-literature.csv (correlations:
// Psat, rhoL), with the per-component source descriptions of components.csv
// and components-literature.csv. Header-only, shared by the fitting tool and
// the test of the fitted rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zeot::fit {

// One reference saturation point. hvap is NaN where the source gives none.
struct ReferencePoint {
    int id = 0;
    double T = 0.0;     // K
    double Psat = 0.0;  // kPa
    double rhoL = 0.0;  // mol/L
    double hvap = 0.0;  // J/mol
};

// Where a component's reference data come from.
struct ReferenceSource {
    std::string name;
    std::string description;  // equation of state or correlations
};

struct ReferenceData {
    std::map<int, std::vector<ReferencePoint>> points;  // by identifier, increasing T
    std::map<int, ReferenceSource> sources;
    std::string error;  // empty when every file was read
};

namespace detail {

// Splits one CSV line; fields in double quotes may hold commas.
inline std::vector<std::string> split_csv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    fields.push_back(field);
    return fields;
}

// Rows of a CSV file whose comment lines start with '#' and whose first
// other line names the columns; each row maps column name to field.
inline bool read_csv(const std::string& path, std::vector<std::map<std::string, std::string>>& rows,
                     std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::string> header;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = split_csv(line);
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        for (size_t k = 0; k < header.size() && k < fields.size(); ++k) row[header[k]] = fields[k];
        rows.push_back(row);
    }
    if (header.empty()) {
        error = "no column names in " + path;
        return false;
    }
    return true;
}

inline double number(const std::map<std::string, std::string>& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end() || it->second.empty()) return std::nan("");
    return std::stod(it->second);
}

}  // namespace detail

// Reads the four reference files of `dir` (normally <repository>/data/reference).
inline ReferenceData read_reference_data(const std::string& dir) {
    ReferenceData data;
    const char* saturation_files[] = {"pure-saturation.csv", "pure-saturation-literature.csv"};
    for (const char* file : saturation_files) {
        std::vector<std::map<std::string, std::string>> rows;
        if (!detail::read_csv(dir + "/" + file, rows, data.error)) return data;
        for (const auto& row : rows) {
            ReferencePoint p;
            p.id = static_cast<int>(detail::number(row, "id"));
            p.T = detail::number(row, "T_K");
            p.Psat = detail::number(row, "Psat_kPa");
            p.rhoL = detail::number(row, "rhoL_mol_per_L");
            p.hvap = detail::number(row, "hvap_J_per_mol");
            data.points[p.id].push_back(p);
        }
    }
    for (auto& entry : data.points) {
        std::sort(entry.second.begin(), entry.second.end(),
                  [](const ReferencePoint& l, const ReferencePoint& r) { return l.T < r.T; });
    }
    std::vector<std::map<std::string, std::string>> rows;
    if (!detail::read_csv(dir + "/components.csv", rows, data.error)) return data;
    for (const auto& row : rows) {
        ReferenceSource& s = data.sources[static_cast<int>(detail::number(row, "id"))];
        s.name = row.at("name");
        s.description = "equation of state: " + row.at("eos_reference");
    }
    rows.clear();
    if (!detail::read_csv(dir + "/components-literature.csv", rows, data.error)) return data;
    for (const auto& row : rows) {
        ReferenceSource& s = data.sources[static_cast<int>(detail::number(row, "id"))];
        s.name = row.at("name");
        const std::string& ps = row.at("source_Psat");
        const std::string& rs = row.at("source_rhoL");
        s.description = ps == rs ? ps : "Psat: " + ps + "; rhoL: " + rs;
    }
    return data;
}

}  // namespace zeot::fit
