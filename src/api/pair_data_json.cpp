// The interaction-parameter overrides of a Mixture as a small JSON document:
// written with every number to round-trip, read back by a parser of the few
// JSON forms it needs (objects, arrays, numbers, strings, true, false).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_detail.hpp"

namespace zeot {

namespace {

// Seventeen significant digits are enough for a double to come back bit for bit, so 0.1 is written
// as 0.10000000000000001. The longest such text has 24 characters, with sign, point and a
// three-digit exponent, so the buffer always holds it.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Escapes the quote and the backslash, the two characters that would end or distort the string for
// string_value(), which drops the backslash and keeps the character behind it. The name a"b is
// written as "a\"b".
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

// ---- a JSON value and its parser ----

struct Json {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool b = false;
    double n = 0.0;
    std::string s;
    std::vector<Json> items;
    std::map<std::string, Json> members;
};

// Recursive descent over the text with one cursor, p_: each reader starts at p_ and leaves it just
// behind what it accepted. The first mismatch throws, so a half-read value never reaches the
// caller.
class Parser {
public:
    // Keeps a view and not a copy, so the text must outlive the parser.
    explicit Parser(std::string_view text) : t_(text) {}

    Json document() {
        Json v = value();
        blanks();
        // value() stops after one complete value. Without this test something like {} {} would
        // pass with its second half ignored.
        if (p_ != t_.size()) fail("text after the document");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // p_ counts from 0 and the message from 1, so a fault on the very first character is
        // reported at character 1.
        throw Error(kErrorPairData, "Malformed interaction parameters (JSON): " + what +
                                        " at character " + std::to_string(p_ + 1) + ".");
    }
    void blanks() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\t' || t_[p_] == '\r')) {
            ++p_;
        }
    }
    // Skips blanks even when the character then does not match. A failing expect() therefore
    // reports the position of the offending character, not of the blanks before it.
    bool take(char c) {
        blanks();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected '") + c + "'");
    }
    std::string string_value() {
        expect('"');
        std::string out;
        while (p_ < t_.size() && t_[p_] != '"') {
            // Steps over the backslash so that the next character is copied as it stands. An
            // escaped quote thus enters the string here and is never seen by the loop's end test.
            if (t_[p_] == '\\' && p_ + 1 < t_.size()) ++p_;
            out += t_[p_++];
        }
        // The loop ends at the closing quote or at the end of the text; only the first may go on
        // to the step over the quote.
        if (p_ >= t_.size()) fail("unterminated string");
        ++p_;
        return out;
    }
    bool word(const char* w) {
        const std::string_view sw(w);
        // substr() shortens its result near the end of the text, so a cut-off word such as "tru"
        // compares unequal and nothing is read past the end. The cursor moves only on a match,
        // which lets value() try one word after another.
        if (t_.substr(p_, sw.size()) != sw) return false;
        p_ += sw.size();
        return true;
    }
    // Picks the form from the first character that is not blank and calls itself for members and
    // items. What matches no other form is tried as a number, so stray characters end in "expected
    // a value".
    Json value() {
        blanks();
        if (p_ >= t_.size()) fail("unexpected end");
        Json v;
        const char c = t_[p_];
        if (c == '{') {
            ++p_;
            v.kind = Json::Kind::object;
            // The empty object is settled here because the loop below demands a key first. For the
            // same reason a comma before the closing brace is refused.
            if (take('}')) return v;
            do {
                blanks();
                const std::string key = string_value();
                expect(':');
                // A key that occurs twice keeps its last value, since the assignment overwrites
                // the earlier one.
                v.members[key] = value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++p_;
            v.kind = Json::Kind::array;
            if (take(']')) return v;
            do {
                v.items.push_back(value());
            } while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::string;
            v.s = string_value();
        } else if (word("true")) {
            v.kind = Json::Kind::boolean;
            v.b = true;
        } else if (word("false")) {
            v.kind = Json::Kind::boolean;
        } else if (word("null")) {
        } else {
            // strtod needs a terminated string, which a view does not promise, so a short piece is
            // copied. Its 64 characters exceed the 24 that number() can write.
            const std::string rest(t_.substr(p_, 64));
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so a value left
            // by an earlier call would otherwise refuse a good number.
            errno = 0;
            v.n = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str() || errno == ERANGE) fail("expected a value");
            v.kind = Json::Kind::number;
            // end points into the copy, so its distance from the copy's start is the count of
            // characters used in the text as well.
            p_ += static_cast<std::size_t>(end - rest.c_str());
        }
        return v;
    }

    std::string_view t_;
    std::size_t p_ = 0;
};

[[noreturn]] void bad(const std::string& what) {
    throw Error(kErrorPairData, "Malformed interaction parameters: " + what + ".");
}

const Json* member(const Json& o, const std::string& key) {
    const auto it = o.members.find(key);
    return it == o.members.end() ? nullptr : &it->second;
}

// The fallback applies to an absent key only. A key that is present with another kind, null
// included, is refused.
double number_of(const Json& o, const std::string& key, double fallback, const std::string& where) {
    const Json* v = member(o, key);
    if (v == nullptr) return fallback;
    if (v->kind != Json::Kind::number) bad(where + ": \"" + key + "\" is not a number");
    return v->n;
}

bool flag_of(const Json& o, const std::string& key, bool fallback, const std::string& where) {
    const Json* v = member(o, key);
    if (v == nullptr) return fallback;
    if (v->kind != Json::Kind::boolean) bad(where + ": \"" + key + "\" is not true or false");
    return v->b;
}

// An identifier given as a number or as a component name.
int id_of(const Json& o, const std::string& key, const std::string& where) {
    const Json* v = member(o, key);
    if (v == nullptr) bad(where + ": \"" + key + "\" is missing");
    if (v->kind == Json::Kind::string) return component_id(v->s);
    // The comparison with floor() refuses fractions such as 2.5 before the cast would silently cut
    // them to 2.
    if (v->kind != Json::Kind::number || v->n != std::floor(v->n)) {
        bad(where + ": \"" + key + "\" is not an identifier");
    }
    return static_cast<int>(v->n);
}

const std::vector<Json>& list_of(const Json& doc, const std::string& key) {
    // Static because a reference to it is returned; an absent list thereby reads as an empty one.
    // Otherwise the reference points into doc, which must outlive its use.
    static const std::vector<Json> none;
    const Json* v = member(doc, key);
    if (v == nullptr) return none;
    if (v->kind != Json::Kind::array) bad("\"" + key + "\" is not an array");
    for (const Json& e : v->items) {
        if (e.kind != Json::Kind::object) bad("an entry of \"" + key + "\" is not an object");
    }
    return v->items;
}

std::string pair_label(int id1, int id2) { return component_name(id1) + "-" + component_name(id2); }

}  // namespace

// Writes the three lists in the layout set_overrides_json() reads. The "pair" label is for human
// readers: the reader takes the identifiers from id1 and id2 and ignores the label.
std::string Mixture::overrides_json() const {
    std::string o = "{\n  \"pair_factors\": [";
    // The separator goes before each entry and turns into a comma after the first, so no comma
    // trails the last one. An empty list closes on its own line as [].
    const char* sep = "\n";
    for (const PairFactor& f : factor_overrides_) {
        o += sep;
        o += "    {\"pair\": " + quoted(pair_label(f.id1, f.id2)) +
             ", \"id1\": " + std::to_string(f.id1) + ", \"id2\": " + std::to_string(f.id2) +
             ", \"value\": " + number(f.value) + "}";
        sep = ",\n";
    }
    o += factor_overrides_.empty() ? "],\n" : "\n  ],\n";
    o += "  \"special_pairs\": [";
    sep = "\n";
    for (const SpecialPair& p : special_overrides_) {
        o += sep;
        // All numbers are written whichever form the pair has, so the values of the form not in
        // use survive a round trip too.
        o += "    {\"pair\": " + quoted(pair_label(p.id1, p.id2)) +
             ", \"id1\": " + std::to_string(p.id1) + ", \"id2\": " + std::to_string(p.id2) +
             ", \"present\": " + (p.present ? "true" : "false") + ", \"form\": " +
             (p.form == SpecialPairForm::pair_factor ? "\"pair_factor\"" : "\"energies\"") +
             ",\n     \"alpha\": " + number(p.alpha) + ", \"alpha_T\": " + number(p.alpha_T) +
             ",\n     \"energy_12\": " + number(p.energy_12) +
             ", \"energy_12_T\": " + number(p.energy_12_T) +
             ", \"energy_21\": " + number(p.energy_21) +
             ", \"energy_21_T\": " + number(p.energy_21_T) +
             ",\n     \"factor\": " + number(p.factor) + ", \"factor_T\": " + number(p.factor_T) +
             "}";
        sep = ",\n";
    }
    o += special_overrides_.empty() ? "],\n" : "\n  ],\n";
    o += "  \"k_corrections\": [";
    sep = "\n";
    for (const KCorrection& c : k_overrides_) {
        o += sep;
        o += "    {\"pair\": " + quoted(pair_label(c.id1, c.id2)) +
             ", \"id1\": " + std::to_string(c.id1) + ", \"id2\": " + std::to_string(c.id2) +
             ", \"present\": " + (c.present ? "true" : "false") + ", \"p1\": " + number(c.p1) +
             ", \"p2\": " + number(c.p2) + ", \"p3\": " + number(c.p3) +
             ", \"p4\": " + number(c.p4) + "}";
        sep = ",\n";
    }
    o += k_overrides_.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return o;
}

// The document replaces the present overrides and is not merged with them: a list it leaves out
// ends up empty.
void Mixture::set_overrides_json(std::string_view json) {
    const Json doc = Parser(json).document();
    if (doc.kind != Json::Kind::object) bad("the document is not an object");
    for (const auto& [key, value] : doc.members) {
        (void)value;
        // A misspelt list name would otherwise read as an absent list and drop its overrides
        // without a word. Unknown keys inside an entry are not checked.
        if (key != "pair_factors" && key != "special_pairs" && key != "k_corrections") {
            bad("unknown member \"" + key + "\"");
        }
    }
    // Built on a copy, so that a refused entry leaves this mixture as it was.
    Mixture next = *this;
    next.clear_overrides();
    for (const Json& e : list_of(doc, "pair_factors")) {
        const std::string where = "a pair factor";
        next.set_pair_factor(id_of(e, "id1", where), id_of(e, "id2", where),
                             number_of(e, "value", 1.0, where));
    }
    for (const Json& e : list_of(doc, "special_pairs")) {
        const std::string where = "a special pair";
        SpecialPair p;
        p.id1 = id_of(e, "id1", where);
        p.id2 = id_of(e, "id2", where);
        p.present = flag_of(e, "present", true, where);
        const Json* form = member(e, "form");
        // Without "form" the pair keeps the default of SpecialPair itself.
        if (form != nullptr) {
            if (form->kind != Json::Kind::string || (form->s != "energies" && form->s != "pair_factor")) {
                bad(where + ": \"form\" is neither \"energies\" nor \"pair_factor\"");
            }
            p.form = form->s == "pair_factor" ? SpecialPairForm::pair_factor : SpecialPairForm::energies;
        }
        p.alpha = number_of(e, "alpha", 0.0, where);
        p.alpha_T = number_of(e, "alpha_T", 0.0, where);
        p.energy_12 = number_of(e, "energy_12", 0.0, where);
        p.energy_12_T = number_of(e, "energy_12_T", 0.0, where);
        p.energy_21 = number_of(e, "energy_21", 0.0, where);
        p.energy_21_T = number_of(e, "energy_21_T", 0.0, where);
        p.factor = number_of(e, "factor", 1.0, where);
        p.factor_T = number_of(e, "factor_T", 0.0, where);
        next.set_special_pair(p);
    }
    for (const Json& e : list_of(doc, "k_corrections")) {
        const std::string where = "a K-value correction";
        KCorrection c;
        c.id1 = id_of(e, "id1", where);
        c.id2 = id_of(e, "id2", where);
        c.present = flag_of(e, "present", true, where);
        c.p1 = number_of(e, "p1", 1.0, where);
        c.p2 = number_of(e, "p2", 0.0, where);
        c.p3 = number_of(e, "p3", 0.0, where);
        c.p4 = number_of(e, "p4", 0.0, where);
        next.set_k_correction(c);
    }
    // Reached only when every entry was accepted. Just the three override lists are taken over
    // from the copy.
    factor_overrides_ = std::move(next.factor_overrides_);
    special_overrides_ = std::move(next.special_overrides_);
    k_overrides_ = std::move(next.k_overrides_);
}

void Mixture::save_overrides(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    if (f) f << overrides_json();
    if (!f) throw Error(kErrorPairData, "Cannot write the interaction parameters to '" + path + "'.");
}

void Mixture::load_overrides(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw Error(kErrorPairData, "Cannot read the interaction parameters from '" + path + "'.");
    // The whole file is read before parsing. An empty file gives an empty text, which the parser
    // refuses with "unexpected end".
    std::ostringstream text;
    text << f.rdbuf();
    try {
        set_overrides_json(text.str());
    } catch (const Error& e) {
        // Thrown anew with the same code, so callers can still tell errors apart by code while the
        // message also names the file.
        throw Error(e.code(), std::string(e.what()) + " (file '" + path + "')");
    }
}

}  // namespace zeot
