/*
 * Builds indented JSON in one growing string. Keys, values and opening brackets first pass through
 * before_value, which settles the comma and line break from a stack with one flag per open
 * container. Closing a bracket pops that stack, so begin and end calls must pair up, and inside an
 * object a key call must come before each value.
 */
#include "json_writer.hpp"

#include <cmath>
#include <cstdio>

namespace zeot::cli {

std::string json_quote(const std::string& s) {
    std::string q = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': q += "\\\""; break;
            case '\\': q += "\\\\"; break;
            case '\n': q += "\\n"; break;
            case '\r': q += "\\r"; break;
            case '\t': q += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    q += buf;
                } else {
                    q += static_cast<char>(c);
                }
        }
    }
    q += '"';
    return q;
}

void JsonWriter::newline_indent() {
    out_ += '\n';
    out_.append(2 * has_member_.size(), ' ');
}

void JsonWriter::before_value() {
    // The key already wrote the comma and indent, so its value stays on the same line.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_member_.empty()) {
        if (has_member_.back()) out_ += ',';
        has_member_.back() = true;
        newline_indent();
    }
}

void JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    has_member_.push_back(false);
}

void JsonWriter::end_object() { close('}'); }

void JsonWriter::close(char bracket) {
    const bool had = has_member_.back();
    has_member_.pop_back();
    // Indenting after the pop lines the bracket up with its opening line; an empty container stays
    // {} or [].
    if (had) newline_indent();
    out_ += bracket;
    if (has_member_.empty()) out_ += '\n';
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    has_member_.push_back(false);
}

void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(const std::string& k) {
    before_value();
    out_ += json_quote(k);
    out_ += ": ";
    after_key_ = true;
}

void JsonWriter::value(double v) {
    before_value();
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out_ += buf;
}

void JsonWriter::value(int v) {
    before_value();
    out_ += std::to_string(v);
}

void JsonWriter::value(bool v) {
    before_value();
    out_ += v ? "true" : "false";
}

void JsonWriter::value(const std::string& v) {
    before_value();
    out_ += json_quote(v);
}

// Without this overload a string literal would convert to bool and print as true.
void JsonWriter::value(const char* v) { value(std::string(v)); }

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

}  // namespace zeot::cli
