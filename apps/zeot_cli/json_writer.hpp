// A small streaming JSON writer for the tool's machine-readable output:
// objects, arrays, strings with escapes, numbers with round-trip precision
// (a non-finite number is written as null, which JSON has no other word for).
#pragma once

#include <string>
#include <vector>

namespace zeot::cli {

class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();

    // Inside an object: the key of the next value.
    void key(const std::string& k);

    void value(double v);
    void value(int v);
    void value(bool v);
    void value(const std::string& v);
    void value(const char* v);
    void null();

    // key(k) followed by value(v).
    template <typename T>
    void field(const std::string& k, const T& v) {
        key(k);
        value(v);
    }

    // The text written so far, followed by a newline once the outermost value
    // is closed.
    const std::string& str() const { return out_; }

private:
    void before_value();
    void close(char bracket);
    void newline_indent();

    std::string out_;
    // One entry per open container: true once it holds a member.
    std::vector<bool> has_member_;
    bool after_key_ = false;
};

// The JSON form of a string, with its quotes.
std::string json_quote(const std::string& s);

}  // namespace zeot::cli
