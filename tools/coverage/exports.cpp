/*
 * Each Caller wrapper copies a Mixture into the arrays one legacy export takes, makes the call and
 * hands the untouched result vector, with the argument values as they stand afterwards, to the
 * shared check. That check counts the call, stops early on answers too broken to read further, and
 * then applies either the failure rules or the success rules. Broken rules go through violate,
 * which only counts and records, so a wrapper still returns its Outcome. The counters and example
 * texts build up in the Caller over its lifetime. The helpers above it turn mixtures, outcomes and
 * numbers into the text of those examples.
 */
#include "exports.hpp"

#include <zeot/zeot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coverage {

namespace {

// Limits only the stored texts; the violation count goes on past it.
constexpr std::size_t kMaxViolationExamples = 20;

struct Arguments {
    int32_t n;
    std::vector<double> ids;
    std::vector<double> z;
};

// Built anew for every call, so the pointers passed to an export refer to storage that lives until
// the wrapper returns. n comes from ids alone, so m.z must have the same length.
Arguments arguments(const Mixture& m) {
    Arguments a;
    a.n = static_cast<int32_t>(m.ids.size());
    for (int id : m.ids) a.ids.push_back(static_cast<double>(id));
    a.z = m.z;
    return a;
}

// fmt must consume exactly one double; text beyond 95 characters is cut off, not overrun.
std::string format(const char* fmt, double a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

std::string format2(const char* fmt, double a, double b) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// The tolerance scales with b, the reference value: for b = 300 a difference of 3e-10 passes, and
// for b = 0 only an exact 0 does.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); }

}  // namespace

const char* export_name(Export e) {
    switch (e) {
        case Export::HTZEOT: return "HTZEOT";
        case Export::THZEOT: return "THZEOT";
        case Export::TSZEOT: return "TSZEOT";
        case Export::TLZEOT: return "TLZEOT";
        case Export::PLZEOT: return "PLZEOT";
        case Export::BUBZEOT: return "BUBZEOT";
        case Export::BUBTZEOT: return "BUBTZEOT";
        case Export::DEWZEOT: return "DEWZEOT";
    }
    return "?";
}

const char* side_name(Side s) { return s == Side::bubble ? "bubble" : "dew"; }

// Fractions are shortened to six digits, so 1/3 appears as 0.333333 and the text does not
// reproduce the input exactly.
std::string Mixture::describe() const {
    std::string out = "ids [";
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    out += "] z [";
    for (std::size_t i = 0; i < z.size(); ++i) out += (i ? "," : "") + format("%.6g", z[i]);
    return out + "]";
}

std::string Outcome::brief_T() const {
    return ok() ? format2("T = %.9g K (V = %.6g)", T(), V()) : "code " + std::to_string(code());
}

std::string Outcome::brief_P() const {
    return ok() ? format("P = %.9g Pa", P()) : "code " + std::to_string(code());
}

// Two zero volumes give 0 instead of 0/0; 2.0 and 1.5 give 0.25.
double volume_gap(double a, double b) {
    const double big = std::max(std::fabs(a), std::fabs(b));
    return big > 0.0 ? std::fabs(a - b) / big : 0.0;
}

// One call can add several violations, since most rules in check carry on after reporting.
void Caller::violate(Export e, const Mixture& m, const std::string& args, const std::string& what) {
    ++violations_;
    if (violation_examples_.size() < kMaxViolationExamples)
        violation_examples_.push_back(std::string(export_name(e)) + " " + m.system + " " +
                                      m.describe() + " " + args + ": " + what);
}

// P_in is in Pa and P_after in kPa. L_after and side matter only to the exports named in the
// switch at the end; the other wrappers pass fillers.
void Caller::check(Export e, const Mixture& m, const std::string& args, int ret, const Outcome& o,
                   double P_in, double P_after, double L_after, Side side) {
    ++calls_[index_of(e)];
    if (ret != 0) {
        violate(e, m, args, "returned " + std::to_string(ret));
        return;
    }
    // This has to precede any use of ok(): a NaN in slot 4 compares false with 1.0 and would pass
    // for a failure code. Slots are reported counting from 1.
    for (std::size_t k = 0; k < o.res.size(); ++k)
        if (!std::isfinite(o.res[k])) {
            violate(e, m, args, "slot " + std::to_string(k + 1) + " not finite");
            return;
        }
    // Exact comparison, applied to failures as well as successes: 101325 Pa must come back as
    // precisely 101325 / 1000.0.
    if (e != Export::PLZEOT && P_after != P_in / 1000.0)
        violate(e, m, args, format2("P rewritten to %.17g, not %.17g kPa", P_after, P_in / 1000.0));
    if (!o.ok()) {
        const double c = o.res[3];
        // ok() has already ruled out values up to 1.0, so this catches fractions such as 1.5 and
        // the whole number 2.
        if (c != std::floor(c) || c < 3.0) violate(e, m, args, format("slot 4 = %.17g", c));
        if (c >= 500.0 && c <= 508.0) violate(e, m, args, "a call within the contract refused");
        for (std::size_t k = 0; k < o.res.size(); ++k)
            if (k != 3 && o.res[k] != 0.0) {
                violate(e, m, args, "failure with slot " + std::to_string(k + 1) + " not zero");
                // One nonzero slot is enough; a failure is reported once for this rule, not once
                // per slot.
                break;
            }
        return;
    }
    // Counted before the remaining rules, so an answer that breaks one of them is still a success
    // in this tally.
    ++successes_[index_of(e)];
    const double L = o.res[2], V = o.res[3];
    // A result vector left at its initial zeros reads as ok() with V = 0, and is caught here
    // because L + V is then 0.
    if (!(V >= 0.0 && V <= 1.0 && L >= 0.0 && L <= 1.0 && std::fabs(L + V - 1.0) <= 1e-9))
        violate(e, m, args, format2("phase fractions L = %.17g, V = %.17g", L, V));
    if (!(o.P() > 0.0 && o.T() > 0.0))
        violate(e, m, args, format2("P = %.17g, T = %.17g", o.P(), o.T()));
    // Converting Pa to kPa and back can round, hence the relative tolerance instead of equality.
    if (e != Export::PLZEOT && !same(o.P(), P_after * 1000.0))
        violate(e, m, args, format2("slot 1 = %.17g, not the given %.17g Pa", o.P(), P_after * 1000.0));
    // Reached only on success, so L is not examined after a failure.
    switch (e) {
        case Export::TLZEOT:
            if (L_after != (side == Side::bubble ? 1.0 : 0.0))
                violate(e, m, args, format("L rewritten to %.17g", L_after));
            break;
        case Export::BUBZEOT:
        case Export::BUBTZEOT:
            if (L_after != 1.0) violate(e, m, args, format("L rewritten to %.17g", L_after));
            break;
        case Export::DEWZEOT:
            if (L_after != 0.0) violate(e, m, args, format("L rewritten to %.17g", L_after));
            break;
        default: break;
    }
}

// P is a copy because the export rewrites it; P_Pa keeps the original for the message and for
// check.
Outcome Caller::ht(const Mixture& m, double T, double P_Pa) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    const int ret = HTZEOT(&a.n, a.ids.data(), a.z.data(), &P, &T, o.res.data());
    const std::string args = format2("T = %.17g K, P = %.17g Pa", T, P_Pa);
    check(Export::HTZEOT, m, args, ret, o, P_Pa, P, 0.0, Side::dew);
    if (o.ok() && !same(o.T(), T)) violate(Export::HTZEOT, m, args, format("slot 2 = %.17g", o.T()));
    return o;
}

Outcome Caller::th(const Mixture& m, double P_Pa, double H) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    const int ret = THZEOT(&a.n, a.ids.data(), a.z.data(), &P, &H, o.res.data());
    check(Export::THZEOT, m, format2("P = %.17g Pa, H = %.17g J/mol", P_Pa, H), ret, o, P_Pa, P,
          0.0, Side::dew);
    return o;
}

Outcome Caller::ts(const Mixture& m, double P_Pa, double S) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    const int ret = TSZEOT(&a.n, a.ids.data(), a.z.data(), &P, &S, o.res.data());
    check(Export::TSZEOT, m, format2("P = %.17g Pa, S = %.17g J/(mol K)", P_Pa, S), ret, o, P_Pa,
          P, 0.0, Side::dew);
    return o;
}

Outcome Caller::tl(const Mixture& m, double P_Pa, Side side) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    double L = side == Side::bubble ? 1.0 : 0.0;
    const int ret = TLZEOT(&a.n, a.ids.data(), a.z.data(), &P, &L, o.res.data());
    // The text takes L from side, since the variable itself may have been changed by the call.
    check(Export::TLZEOT, m, format2("P = %.17g Pa, L = %g", P_Pa, side == Side::bubble ? 1.0 : 0.0),
          ret, o, P_Pa, P, L, side);
    return o;
}

Outcome Caller::pl(const Mixture& m, double T, Side side) {
    Arguments a = arguments(m);
    Outcome o;
    const double L = side == Side::bubble ? 1.0 : 0.0;
    const double T_in = T;
    const int ret = PLZEOT(&a.n, a.ids.data(), a.z.data(), &T, &L, o.res.data());
    const std::string args = format2("T = %.17g K, L = %g", T_in, L);
    // There is no input pressure here, so both pressure arguments are zero and check skips its
    // pressure comparisons for this export.
    check(Export::PLZEOT, m, args, ret, o, 0.0, 0.0, L, side);
    // Unlike the slot 2 comparison below, this also applies when the call failed.
    if (T != T_in || L != (side == Side::bubble ? 1.0 : 0.0))
        violate(Export::PLZEOT, m, args, "T or L changed");
    if (o.ok() && !same(o.T(), T_in)) violate(Export::PLZEOT, m, args, format("slot 2 = %.17g", o.T()));
    return o;
}

Outcome Caller::bub(const Mixture& m, double P_Pa) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    // Starts at a value that is no valid fraction, so check can tell an export that set L to 1
    // from one that left it alone.
    double L = -1.0;
    int32_t quality = 0;
    const int ret = BUBZEOT(&a.n, a.ids.data(), a.z.data(), &P, &L, o.res.data(), &quality);
    check(Export::BUBZEOT, m, format("P = %.17g Pa", P_Pa), ret, o, P_Pa, P, L, Side::bubble);
    return o;
}

Outcome Caller::bubt(const Mixture& m, double P_Pa, double T0, double dT) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    double L = -1.0;
    const int ret = BUBTZEOT(&a.n, a.ids.data(), a.z.data(), &P, &L, o.res.data(), &T0, &dT);
    // Three numbers are one more than format2 takes, so the text is built here.
    char args[160];
    std::snprintf(args, sizeof args, "P = %.17g Pa, T0 = %.17g K, dT = %g K", P_Pa, T0, dT);
    check(Export::BUBTZEOT, m, args, ret, o, P_Pa, P, L, Side::bubble);
    return o;
}

Outcome Caller::dew(const Mixture& m, double P_Pa) {
    Arguments a = arguments(m);
    Outcome o;
    double P = P_Pa;
    // As in bub, -1 shows whether L was written; the dew point must leave 0.
    double L = -1.0;
    const int ret = DEWZEOT(&a.n, a.ids.data(), a.z.data(), &P, &L, o.res.data());
    check(Export::DEWZEOT, m, format("P = %.17g Pa", P_Pa), ret, o, P_Pa, P, L, Side::dew);
    return o;
}

}  // namespace coverage
