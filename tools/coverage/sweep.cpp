#include "sweep.hpp"

#include "saturation_check.hpp"
#include "model_volumes.hpp"
#include "second_liquid.hpp"

#include <zeot/zeot.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>

namespace coverage {

namespace {

constexpr std::size_t kWorstKept = 3;
constexpr std::size_t kFailureExamples = 10;
constexpr int kFailureExamplesPerSystem = 2;
constexpr double kMixtureFloorPa = 0.05e6;   // lowest pressure of the mixture sweeps
constexpr double kMixtureCeilingPa = 100e6;  // highest pressure the mixture sweeps go to
constexpr double kBubtOffset = 2.0;          // BUBTZEOT started at T_ref -/+ 2 K
constexpr double kBubtHalfWidth = 5.0;       // ... searching +/- 5 K
constexpr double kJumpProbe = 0.1;           // steps of V larger than this are bisected

double rel(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

std::string component_name(int id) {
    char buf[ZEOT_NAME_SIZE + 8] = {0};
    int32_t length = 0;
    if (zeot_component_name(id, buf, static_cast<int32_t>(sizeof buf), &length) != ZEOT_OK)
        return "#" + std::to_string(id);
    return buf;
}

double critical_temperature(int id) {
    zeot_component info{};
    if (zeot_component_info(id, &info) != ZEOT_OK) return 0.0;
    return info.critical_temperature;
}

int id_of(const char* name) {
    int32_t id = 0;
    if (zeot_component_id(name, &id) != ZEOT_OK) {
        std::fprintf(stderr, "zeot_coverage: no component named %s\n", name);
        std::exit(2);
    }
    return id;
}

std::vector<double> linspace(double a, double b, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(n == 1 ? a : a + (b - a) * i / (n - 1));
    return v;
}

std::vector<double> geomspace(double a, double b, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(n == 1 ? a : a * std::pow(b / a, double(i) / (n - 1)));
    return v;
}

struct System {
    std::string name;
    std::vector<int> ids;
    std::vector<std::vector<double>> compositions;
};

std::vector<System> systems() {
    const std::vector<std::vector<double>> binary = {{0.2, 0.8}, {0.5, 0.5}, {0.8, 0.2}};
    const int h2s = id_of("H2S"), nh3 = id_of("NH3"), water = id_of("water"),
              methanol = id_of("methanol");
    std::vector<System> s = {
        {"methane-ethane", {7, 9}, binary},
        {"methane-propane", {7, 11}, binary},
        {"propane-n-butane", {11, 13}, binary},
        {"ethane-propane", {9, 11}, binary},
        {"natural gas N2/C1/C2/C3/nC4", {3, 7, 9, 11, 13},
         {{0.02, 0.85, 0.07, 0.04, 0.02}, {0.01, 0.70, 0.15, 0.09, 0.05}, {0.05, 0.55, 0.15, 0.15, 0.10}}},
        {"methane-n-heptane", {7, 18}, binary},
        {"methane-n-decane", {7, 21}, binary},
        {"nitrogen-methane", {3, 7}, binary},
        {"air N2/Ar/O2", {3, 5, 6}, {{0.78, 0.01, 0.21}, {0.50, 0.05, 0.45}, {0.20, 0.05, 0.75}}},
        {"nitrogen-ethane", {3, 9}, binary},
        {"CO2-ethane", {22, 9}, binary},
        {"CO2-methane", {22, 7}, binary},
        {"CO2-propane", {22, 11}, binary},
        {"H2S-methane", {h2s, 7}, binary},
        {"H2S-CO2", {h2s, 22}, binary},
        {"hydrogen-methane", {2, 7}, binary},
        {"hydrogen-nitrogen", {2, 3}, binary},
        {"water-methanol", {water, methanol}, binary},
        {"ammonia-water", {nh3, water}, binary},
        {"CF4-methane", {30, 7}, binary},
        {"CF4-ethylene", {30, 8}, binary},
        {"ethylene-ethane", {8, 9}, binary},
        {"propylene-propane", {10, 11}, binary},
        {"propane-isobutane", {11, 14}, binary},
        {"benzene-toluene", {42, 46}, binary},
    };
    return s;
}

// Where a saturation point of one side is sought at pressure P, and what is
// known of it beforehand.
struct SatPoint {
    Side side = Side::bubble;
    double P = 0.0;
    bool from_pl = false;  // PLZEOT at T_pl returned P
    double T_pl = 0.0;
    Outcome pl;
    bool bracketed = false;  // P lies between two adjacent PLZEOT answers of this side
    double T_lo = 0.0, T_hi = 0.0;  // ... at these temperatures
};

struct SatResult {
    bool have_reference = false;
    bool critical = false;
    double T_ref = 0.0;
    Outcome tl;
};

// A liquid the second-liquid test looks at: mole fractions x at T (K), P (Pa).
struct LiquidProbe {
    std::vector<double> x;
    double T, P;
    const char* what;  // "the feed as a liquid", "the answer's liquid"
};

// The feed as a liquid at T, P (where feed is set), and the liquid phase of
// answer o where it has one: a two-phase flash answer (0 < V < 1) or, with
// saturation set, the liquid of a saturation point (the incipient liquid of a
// dew point).
void add_probes(std::vector<LiquidProbe>& probes, const Mixture& m, double T, double P, const Outcome& o,
                bool feed, bool saturation = false) {
    if (m.pure()) return;
    if (feed) probes.push_back({m.z, T, P, "the feed as a liquid"});
    if (o.ok() && (saturation || (o.V() > 0.0 && o.V() < 1.0))) {
        std::vector<double> x(m.ids.size());
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = o.res[39 + i];
        probes.push_back({x, o.T(), o.P(), "the answer's liquid"});
    }
}

// Whether a saturation answer's liquid (slots 40...) and vapour (slots 60...)
// have equal fugacities on distinct roots of the model at its T and P.
bool saturation_point_holds(const Mixture& m, const Outcome& o) {
    if (!o.ok()) return false;
    std::vector<double> x(m.ids.size()), y(m.ids.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = o.res[39 + i];
        y[i] = o.res[59 + i];
    }
    return fugacity_mismatch(m.ids, x, y, o.T(), o.P()) <= kSaturationFugacityTolerance;
}

// "0.9932,0.006766"
std::string fractions(const std::vector<double>& w) {
    std::string s;
    for (double v : w) s += (s.empty() ? "" : ",") + fmt("%.4g", v);
    return s;
}

// What a vapour_liquid outcome of the second-liquid test found: the phase
// below the tested liquid's tangent plane and which of the two is no liquid
// of its own. Follows "<probe> at T = ... K".
std::string vapour_liquid_note(const SecondLiquidTest& t) {
    const std::string note =
        fmt(" (V = %.4g L/mol, %.3g of its pseudo-critical volume): [%s] (V = %.4g L/mol, %.3g of its "
            "pseudo-critical volume) lies below its tangent plane, distance %.3g, a vapour-liquid split: ",
            t.phase_volume, t.phase_volume / t.phase_pseudo_critical_volume, fractions(t.trial).c_str(),
            t.trial_volume, t.trial_volume / t.trial_pseudo_critical_volume, t.distance);
    if (t.trial_kind != LiquidKind::liquid) return note + "the trial is " + liquid_kind_name(t.trial_kind);
    return note + "the tested liquid is " + liquid_kind_name(t.phase_kind);
}

class Sweeper {
public:
    explicit Sweeper(Results& r, const Options& o) : r_(r), short_(o.short_run), list_(o.list) {}

    void pure(int id, const std::vector<double>& reduced);
    void mixture(const Mixture& m, MixtureSummary& summary);

private:
    Tally& tally(Export e) { return r_.tally[index_of(e)]; }

    // Records a call whose solution exists (outside the critical region) or
    // whose reference is in the critical region.
    void exists(Export e, const Mixture& m, bool critical, const Outcome& o, const std::string& call,
                double T_ref = 0.0) {
        Tally& t = tally(e);
        const SearchRange range = search_range(e);
        if (T_ref > 0.0 && (T_ref < range.low || T_ref > range.high)) {
            ++t.outside_range;
            if (o.ok()) ++t.outside_range_ok;
            return;
        }
        if (critical) {
            ++t.critical;
            if (o.ok()) ++t.critical_ok;
            return;
        }
        ++t.exists;
        if (o.ok()) {
            ++t.exists_ok;
            return;
        }
        ++t.failure_codes[o.code()];
        if (list_)
            std::fprintf(stderr, "[%s: failed, code %d] %s %s: %s\n", export_name(e), o.code(), m.system.c_str(),
                         m.describe().c_str(), call.c_str());
        if (t.failures.size() >= kFailureExamples) return;
        int same_system = 0;
        for (const std::string& f : t.failures)
            if (f.rfind(m.system + " ", 0) == 0) ++same_system;
        if (same_system >= kFailureExamplesPerSystem) return;
        t.failures.push_back(m.system + " " + m.describe() + ": " + call + " -> code " +
                             std::to_string(o.code()));
    }

    void contradict(Export e, Contradiction c, double score, const Mixture& m, const std::string& text) {
        ++tally(e).contradictions[static_cast<int>(c)];
        const KindGroup g = kind_group(c);
        if (g == KindGroup::between_exports) ++r_.per_system[m.system][index_of(e)];
        else ++r_.per_system_apart[m.system][apart_index(g)];
        if (list_)
            std::fprintf(stderr, "[%s: %s] %s %s: %s\n", export_name(e), contradiction_name(c), m.system.c_str(),
                         m.describe().c_str(), text.c_str());
        r_.worst[index_of(e)][static_cast<int>(c)].add(score, std::string(export_name(e)) + ", " + m.system + " " +
                                                     m.describe() + ": " + text);
    }

    // A contradiction of kind c, unless one of the liquids probed is unstable
    // against a second liquid: then it is counted as "second liquid" with the
    // kind and the trial liquid named in its text. A liquid that lies below
    // the tangent plane of a fluid that is no liquid of its own (the vapour
    // of a vapour-liquid split, see second_liquid.hpp) leaves the case a
    // contradiction; its text names that fluid.
    void contradict_or_second_liquid(Export e, Contradiction c, double score, const Mixture& m,
                                     const std::string& text, const std::vector<LiquidProbe>& probes) {
        std::string vapour_liquid;
        for (const LiquidProbe& p : probes) {
            const SecondLiquidTest t = second_liquid(m.ids, p.x, p.T, p.P);
            if (t.outcome == SecondLiquid::vapour_liquid && vapour_liquid.empty())
                vapour_liquid = fmt("; %s at T = %.10g K", p.what, p.T) + vapour_liquid_note(t);
            if (t.outcome != SecondLiquid::found) continue;
            contradict(e, Contradiction::second_liquid, -t.distance, m,
                       std::string(contradiction_name(c)) + ": " + text +
                           fmt("; %s at T = %.10g K: a second liquid [%s], tangent-plane distance %.3g",
                               p.what, p.T, fractions(t.trial).c_str(), t.distance));
            return;
        }
        contradict(e, c, score, m, text + vapour_liquid);
    }

    // A split of the flash below the reference bubble temperature Tb where
    // the feed as a liquid at Tb itself lies above the tangent plane of
    // another phase (a trial more than 0.05 away in some mole fraction with
    // a tangent-plane distance below kSecondLiquidDistance: second_liquid,
    // found or vapour_liquid) is no contradiction: the reference bubble
    // point is a metastable solution of the saturation condition, the feed
    // splits already there, and the model's phase boundary lies lower (the
    // methane-rich fluid of H2S-methane over an H2S-rich liquid). Counted as
    // an "other root" of HTZEOT and listed.
    bool bubble_point_is_metastable(const Mixture& m, double Tb, double P, const std::string& text) {
        const SecondLiquidTest t = second_liquid(m.ids, m.z, Tb, P);
        if (t.outcome != SecondLiquid::found && t.outcome != SecondLiquid::vapour_liquid) return false;
        ++tally(Export::HTZEOT).other_roots;
        if (list_)
            std::fprintf(stderr, "[HTZEOT: other root, metastable reference] %s %s: %s; the feed as a liquid at the "
                                 "bubble T lies above the tangent plane of [%s], distance %.3g\n",
                         m.system.c_str(), m.describe().c_str(), text.c_str(), fractions(t.trial).c_str(),
                         t.distance);
        return true;
    }

    // Every successful saturation answer reports both phases: they must not
    // coincide. Two phases whose mole fractions differ by more than 0.05 are
    // two phases even where their molar volumes cross. Reported volumes
    // within 0.5 % make a trivial answer only where the equation of state's
    // own roots of the two reported phases do too (the test of code 90 and of
    // the flash's trivial-split check): the reported vapour volume of a
    // vapour with carbon dioxide is the bank's fixed fit, which can meet the
    // liquid's on a split whose roots lie far apart.
    void trivial_check(Export e, const Mixture& m, const Outcome& o, const std::string& call) {
        if (!o.ok()) return;
        if (e == Export::HTZEOT && !(o.V() > 0.0 && o.V() < 1.0)) return;
        const double gap = volume_gap(o.v_liquid(), o.v_vapour());
        double apart = 0.0;
        for (std::size_t i = 0; i < m.ids.size(); ++i) {
            apart = std::fmax(apart, std::fabs(o.res[39 + i] - o.res[59 + i]));
        }
        if (apart > kDistinctPhases) return;
        if (gap < kTrivialGap && !m.pure()) {
            const std::size_t n = m.ids.size();
            const std::vector<double> x(o.res.begin() + (ZEOT_SLOT_X_FIRST - 1),
                                        o.res.begin() + (ZEOT_SLOT_X_FIRST - 1 + n));
            const std::vector<double> y(o.res.begin() + (ZEOT_SLOT_Y_FIRST - 1),
                                        o.res.begin() + (ZEOT_SLOT_Y_FIRST - 1 + n));
            if (eos_volume_gap(m.ids, x, y, o.T(), o.P()) >= kTrivialGap) return;
        }
        if (gap < kTrivialGap)
            contradict(e, Contradiction::trivial_success, kTrivialGap - gap, m,
                       call + fmt(" -> %s, liquid %.8g and vapour %.8g L/mol", o.brief_T().c_str(),
                                  o.v_liquid(), o.v_vapour()));
    }

    Outcome pl(const Mixture& m, double T, Side s) {
        Outcome o = r_.caller.pl(m, T, s);
        trivial_check(Export::PLZEOT, m, o, pl_call(T, s));
        return o;
    }
    Outcome tl(const Mixture& m, double P, Side s) {
        Outcome o = r_.caller.tl(m, P, s);
        trivial_check(Export::TLZEOT, m, o, tl_call(P, s));
        return o;
    }
    // HTZEOT: a state at any T and P exists (the cubic always has a volume
    // root); inside the searches' range every call counts.
    Outcome ht(const Mixture& m, double T, double P) {
        Outcome o = r_.caller.ht(m, T, P);
        const std::string call = fmt("HTZEOT(T = %.17g K, P = %.17g Pa)", T, P);
        if (T >= kFlashTmin && T <= kFlashTmax) exists(Export::HTZEOT, m, false, o, call);
        trivial_check(Export::HTZEOT, m, o, call);
        return o;
    }

    static std::string pl_call(double T, Side s) {
        return fmt("PLZEOT(T = %.17g K, L = %d)", T, s == Side::bubble ? 1 : 0);
    }
    static std::string tl_call(double P, Side s) {
        return fmt("TLZEOT(P = %.17g Pa, L = %d)", P, s == Side::bubble ? 1 : 0);
    }

    SatResult saturation_point(const Mixture& m, const SatPoint& p);
    void temperature_export(Export e, const Mixture& m, const SatPoint& p, const SatResult& ref,
                            const Outcome& o, const std::string& call, double T0 = 0.0);
    void round_trips(const Mixture& m, double T, double P, const Outcome& o);
    // two_dew_points: the incipient phase at TLZEOT's bubble T of a binary
    // lies on the same side of the feed's composition as the incipient liquid
    // at its dew T (both richer in the same component): the two ends of the two-phase
    // region are then both points where a liquid forms from the feed as the
    // lighter phase, and below the lower end the feed is all vapour.
    void envelope_flash(const Mixture& m, double P, double Tb, double Td, bool two_dew_points);
    void classify_scan(const Mixture& m, const std::vector<double>& Ts,
                       const std::array<std::vector<Outcome>, 2>& scan,
                       const std::array<std::vector<double>, 2>& confirmed, bool pooled);
    void flash_grid(const Mixture& m, const std::vector<double>& Ts, const std::vector<double>& Ps);

    Results& r_;
    bool short_;
    bool list_;
};

SatResult Sweeper::saturation_point(const Mixture& m, const SatPoint& p) {
    SatResult r;
    const Side s = p.side;
    const std::string tlc = tl_call(p.P, s);
    r.tl = tl(m, p.P, s);
    const bool pl_critical = p.from_pl && volume_gap(p.pl.v_liquid(), p.pl.v_vapour()) < kCriticalGap;
    if (p.from_pl)
        exists(Export::TLZEOT, m, pl_critical, r.tl, tlc + fmt(" [PLZEOT at %.17g K gave this P]", p.T_pl),
               p.T_pl);
    else if (p.bracketed)
        exists(Export::TLZEOT, m, false, r.tl,
               tlc + fmt(" [P between the PLZEOT answers at %.10g and %.10g K]", p.T_lo, p.T_hi), p.T_lo);

    const Outcome* ref = nullptr;
    if (r.tl.ok()) {
        ref = &r.tl;
        r.T_ref = r.tl.T();
    } else if (p.from_pl) {
        ref = &p.pl;
        r.T_ref = p.T_pl;
    } else {
        return r;
    }
    r.have_reference = true;
    r.critical = volume_gap(ref->v_liquid(), ref->v_vapour()) < kCriticalGap;

    // PLZEOT at TLZEOT's temperature must give P back.
    Outcome back;
    if (r.tl.ok()) {
        const std::string plc = pl_call(r.T_ref, s);
        back = pl(m, r.T_ref, s);
        exists(Export::PLZEOT, m, r.critical, back, plc + fmt(" [TLZEOT at %.17g Pa gave this T]", p.P),
               r.T_ref);
        if (back.ok() && !r.critical && rel(back.P(), p.P) > kPressureTolerance) {
            // Another saturation pressure at this T (a second dew pressure)?
            const Outcome again = tl(m, back.P(), s);
            if (again.ok() && rel(again.T(), r.T_ref) <= kTemperatureTolerance)
                ++tally(Export::PLZEOT).other_roots;
            else
                contradict(Export::PLZEOT, Contradiction::pressure_off, rel(back.P(), p.P), m,
                           plc + " -> " + back.brief_P() + "; " + tlc + " -> " + r.tl.brief_T() +
                               fmt(" (rel. %.2e)", rel(back.P(), p.P)));
        }
    }
    // TLZEOT at PLZEOT's pressure must give T back.
    if (p.from_pl && r.tl.ok() && !pl_critical && rel(r.tl.T(), p.T_pl) > kTemperatureTolerance) {
        if (back.ok() && rel(back.P(), p.P) <= kPressureTolerance)
            ++tally(Export::TLZEOT).other_roots;  // both temperatures are saturation points at P
        else if (!back.ok() && saturation_point_holds(m, r.tl))
            // PLZEOT cannot re-solve TLZEOT's point (its failure is counted above), but the
            // point's two phases have equal fugacities on distinct roots of the model: a second
            // saturation temperature at P (the two crossings of a dew curve near its
            // cricondenbar, for example).
            ++tally(Export::TLZEOT).other_roots;
        else {
            std::vector<LiquidProbe> liquids;
            add_probes(liquids, m, r.tl.T(), p.P, r.tl, s == Side::bubble, true);
            add_probes(liquids, m, p.T_pl, p.P, p.pl, s == Side::bubble, true);
            contradict_or_second_liquid(Export::TLZEOT, Contradiction::temperature_off, rel(r.tl.T(), p.T_pl), m,
                                        tlc + " -> " + r.tl.brief_T() + "; " + pl_call(p.T_pl, s) + " -> " +
                                            p.pl.brief_P() + fmt(" (rel. %.2e)", rel(r.tl.T(), p.T_pl)),
                                        liquids);
        }
    }

    // The temperature exports at the same pressure.
    if (s == Side::bubble) {
        const Outcome b = r_.caller.bub(m, p.P);
        temperature_export(Export::BUBZEOT, m, p, r, b, fmt("BUBZEOT(P = %.17g Pa)", p.P));
        for (double sign : {-1.0, 1.0}) {
            const double T0 = r.T_ref + sign * kBubtOffset;
            if (T0 <= 0.0) continue;
            const Outcome t = r_.caller.bubt(m, p.P, T0, kBubtHalfWidth);
            temperature_export(Export::BUBTZEOT, m, p, r, t,
                               fmt("BUBTZEOT(P = %.17g Pa, T0 = %.17g K, dT = %g K)", p.P, T0,
                                   kBubtHalfWidth),
                               T0);
        }
    } else {
        const Outcome d = r_.caller.dew(m, p.P);
        temperature_export(Export::DEWZEOT, m, p, r, d, fmt("DEWZEOT(P = %.17g Pa)", p.P));
    }
    return r;
}

void Sweeper::temperature_export(Export e, const Mixture& m, const SatPoint& p, const SatResult& ref,
                                 const Outcome& o, const std::string& call, double T0) {
    trivial_check(e, m, o, call);
    exists(e, m, ref.critical, o, call + fmt(" [reference T = %.10g K]", ref.T_ref), ref.T_ref);
    if (!o.ok()) return;
    const SearchRange range = search_range(e);
    if (ref.T_ref < range.low || ref.T_ref > range.high) return;
    if (e == Export::BUBTZEOT) {
        const double slack = 1e-9 * T0;
        if (o.T() < T0 - kBubtHalfWidth - slack || o.T() > T0 + kBubtHalfWidth + slack)
            contradict(e, Contradiction::outside_search_range,
                       std::max(T0 - kBubtHalfWidth - o.T(), o.T() - T0 - kBubtHalfWidth), m,
                       call + " -> " + o.brief_T());
    }
    if (ref.critical || rel(o.T(), ref.T_ref) <= kTemperatureTolerance) return;
    // A second saturation point at P? PLZEOT at the answer's temperature decides.
    const Outcome c = r_.caller.pl(m, o.T(), p.side);
    if (c.ok() && rel(c.P(), p.P) <= kPressureTolerance) {
        ++tally(e).other_roots;
        return;
    }
    const std::string reference =
        ref.tl.ok() ? tl_call(p.P, p.side) + " -> " + ref.tl.brief_T()
                    : pl_call(p.T_pl, p.side) + " -> " + p.pl.brief_P() + " (TLZEOT failed)";
    std::vector<LiquidProbe> liquids;
    const bool bubble = p.side == Side::bubble;
    add_probes(liquids, m, o.T(), p.P, o, bubble, true);
    add_probes(liquids, m, ref.T_ref, p.P, ref.tl.ok() ? ref.tl : p.pl, bubble, true);
    contradict_or_second_liquid(e, Contradiction::temperature_off, rel(o.T(), ref.T_ref), m,
                                call + " -> " + o.brief_T() + "; " + reference +
                                    fmt(" (rel. %.2e; PLZEOT at the answer's T -> %s)", rel(o.T(), ref.T_ref),
                                        c.brief_P().c_str()),
                                liquids);
}

void Sweeper::round_trips(const Mixture& m, double T, double P, const Outcome& o) {
    if (!o.ok() || T < kFlashTmin || T > kFlashTmax) return;
    struct Trip {
        Export e;
        double value;
        const char* what;
    };
    for (const Trip& trip : {Trip{Export::THZEOT, o.H(), "H"}, Trip{Export::TSZEOT, o.S(), "S"}}) {
        const bool enthalpy = trip.e == Export::THZEOT;
        const Outcome back = enthalpy ? r_.caller.th(m, P, trip.value) : r_.caller.ts(m, P, trip.value);
        const std::string call = fmt("%s(P = %.17g Pa, %s = %.17g)", export_name(trip.e), P, trip.what,
                                     trip.value);
        exists(trip.e, m, false, back, call + fmt(" [HTZEOT at %.17g K gave this %s]", T, trip.what));
        if (!back.ok() || rel(back.T(), T) <= kRoundTripTolerance) continue;
        // The same H (S) at a second temperature: not the search's fault.
        const Outcome there = r_.caller.ht(m, back.T(), P);
        if (there.ok()) {
            const double v = enthalpy ? there.H() : there.S();
            const double scale = enthalpy ? std::max(std::fabs(trip.value), 8.314 * T)
                                          : std::max(std::fabs(trip.value), 8.314);
            if (std::fabs(v - trip.value) <= 1e-5 * scale) {
                // Not the search's fault, but H (S) of the flash does not rise with T.
                ++tally(trip.e).other_roots;
                contradict(Export::HTZEOT, Contradiction::not_rising, rel(back.T(), T), m,
                           fmt("at P = %.17g Pa: %s = %.10g at T = %.10g K (V = %.6g) and %.10g at "
                               "T = %.10g K (V = %.6g)",
                               P, trip.what, trip.value, T, o.V(), v, back.T(), there.V()));
                continue;
            }
        }
        // HTZEOT's value steps over the trip's value within the search's own
        // closing width (1e-6 of T) of the answer's temperature: a stretch so
        // steep, or a jump of HTZEOT's value, that the answer misses the value
        // by more than 1e-5 although it lies where HTZEOT meets it. The value
        // is then met at two temperatures more than 1e-5 apart, and HTZEOT's
        // H (S) does not rise with T between them.
        const double T_below = back.T() * (1.0 - kSearchClosingWidth);
        const double T_above = back.T() * (1.0 + kSearchClosingWidth);
        const Outcome below = r_.caller.ht(m, T_below, P);
        const Outcome above = r_.caller.ht(m, T_above, P);
        if (below.ok() && above.ok()) {
            const double v_below = enthalpy ? below.H() : below.S();
            const double v_above = enthalpy ? above.H() : above.S();
            if ((v_below - trip.value) * (v_above - trip.value) <= 0.0) {
                ++tally(trip.e).other_roots;
                contradict(Export::HTZEOT, Contradiction::not_rising, rel(back.T(), T), m,
                           fmt("at P = %.17g Pa: %s = %.10g at T = %.10g K (V = %.6g), and between "
                               "%.10g (V = %.6g) and %.10g (V = %.6g) at T = %.10g K and %.10g K",
                               P, trip.what, trip.value, T, o.V(), v_below, below.V(), v_above,
                               above.V(), T_below, T_above));
                continue;
            }
        }
        contradict(trip.e, Contradiction::round_trip, rel(back.T(), T), m,
                   call + " -> " + back.brief_T() +
                       fmt("; HTZEOT(T = %.17g K, P = %.17g Pa) -> V = %.6g (rel. %.2e)", T, P, o.V(),
                           rel(back.T(), T)));
    }
}

void Sweeper::envelope_flash(const Mixture& m, double P, double Tb, double Td,
                             bool two_dew_points) {
    if (Tb > Td * (1.0 + kTemperatureTolerance)) {
        contradict(Export::TLZEOT, Contradiction::bubble_above_dew, rel(Tb, Td), m,
                   fmt("at P = %.17g Pa: bubble T = %.9g K, dew T = %.9g K", P, Tb, Td));
        return;
    }
    const double span = Td - Tb;
    const double delta = std::max(0.05, 0.02 * span);
    struct Probe {
        double T;
        int where;  // -1 below the bubble T, 0 inside, 1 above the dew T
    };
    std::vector<Probe> probes{{Tb - delta, -1}};
    if (span > 0.01) {
        const std::vector<double> f = short_ ? std::vector<double>{0.05, 0.5, 0.95}
                                             : std::vector<double>{0.01, 0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95, 0.99};
        for (double x : f) probes.push_back({Tb + x * span, 0});
    }
    probes.push_back({Td + delta, 1});
    struct Answer {
        double T;
        Outcome o;
    };
    std::vector<Answer> curve;  // the answers, in T order
    for (const Probe& pr : probes) {
        const Outcome o = ht(m, pr.T, P);
        const std::string call = fmt("HTZEOT(T = %.17g K, P = %.17g Pa)", pr.T, P);
        const std::string where = fmt(" (bubble %.9g K, dew %.9g K)", Tb, Td);
        if (!o.ok()) continue;
        curve.push_back({pr.T, o});
        round_trips(m, pr.T, P, o);
        std::vector<LiquidProbe> liquids;
        add_probes(liquids, m, pr.T, P, o, true);
        if (pr.where == 0 && !(o.V() > 0.0 && o.V() < 1.0))
            contradict_or_second_liquid(Export::HTZEOT, Contradiction::one_phase_inside,
                                        std::min(pr.T - Tb, Td - pr.T) / span, m,
                                        call + fmt(" -> V = %.6g", o.V()) + where, liquids);
        // Below a bubble T that is the second dew point of the feed, the feed
        // is the lighter phase the split's vapour fraction runs to 1 into.
        const double V_below = two_dew_points ? 1.0 : 0.0;
        if (pr.where == -1 && o.V() != V_below && o.V() > 0.0 && o.V() < 1.0 &&
            bubble_point_is_metastable(m, Tb, P, call + fmt(" -> V = %.6g, below the bubble T", o.V()) + where))
            continue;
        if (pr.where == -1 && o.V() != V_below)
            contradict_or_second_liquid(Export::HTZEOT, Contradiction::wrong_phase_outside,
                                        std::fabs(o.V() - V_below), m,
                                        call + fmt(" -> V = %.6g, below the bubble T", o.V()) + where, liquids);
        if (pr.where == 1 && o.V() != 1.0)
            contradict_or_second_liquid(Export::HTZEOT, Contradiction::wrong_phase_outside, 1.0 - o.V(), m,
                                        call + fmt(" -> V = %.6g, above the dew T", o.V()) + where, liquids);
    }
    // Continuity: a step of V between neighbours is bisected eight times; a
    // continuous V shrinks the step, a jump keeps it.
    for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
        double T1 = curve[i].T, V1 = curve[i].o.V();
        double T2 = curve[i + 1].T, V2 = curve[i + 1].o.V();
        Outcome O1 = curve[i].o, O2 = curve[i + 1].o;
        const double step = std::fabs(V2 - V1);
        if (step <= kJumpProbe) continue;
        bool bisected = true;
        for (int k = 0; k < 8 && bisected; ++k) {
            const double Tm = 0.5 * (T1 + T2);
            const Outcome o = ht(m, Tm, P);
            if (!o.ok()) {
                bisected = false;
                break;
            }
            if (std::fabs(o.V() - V1) >= std::fabs(V2 - o.V())) {
                T2 = Tm;
                V2 = o.V();
                O2 = o;
            } else {
                T1 = Tm;
                V1 = o.V();
                O1 = o;
            }
        }
        if (!bisected || !(std::fabs(V2 - V1) > 0.5 * step)) continue;
        std::vector<LiquidProbe> liquids;
        add_probes(liquids, m, T1, P, O1, true);
        add_probes(liquids, m, T2, P, O2, true);
        contradict_or_second_liquid(Export::HTZEOT, Contradiction::vapour_fraction_jump, std::fabs(V2 - V1), m,
                   fmt("at P = %.17g Pa: V = %.6g at T = %.17g K, V = %.6g at T = %.17g K (bubble %.9g K, "
                           "dew %.9g K)",
                           P, V1, T1, V2, T2, Tb, Td),
                   liquids);
    }
}

// PLZEOT calls of the temperature scan: a solution exists between the lowest
// and the highest temperature at which TLZEOT (or, for the scan's
// temperature itself, PLZEOT at TLZEOT's T) found a saturation point of the
// same side outside the critical region; the saturation temperatures of one
// side form one connected range.
void Sweeper::classify_scan(const Mixture& m, const std::vector<double>& Ts,
                            const std::array<std::vector<Outcome>, 2>& scan,
                            const std::array<std::vector<double>, 2>& confirmed, bool pooled) {
    for (int side = 0; side < 2; ++side) {
        std::vector<double> c = confirmed[side];
        if (pooled) c.insert(c.end(), confirmed[1 - side].begin(), confirmed[1 - side].end());
        if (c.empty()) continue;
        const double lo = *std::min_element(c.begin(), c.end());
        const double hi = *std::max_element(c.begin(), c.end());
        for (std::size_t i = 0; i < Ts.size(); ++i) {
            const double T = Ts[i];
            if (T < lo * (1.0 - 1e-12) || T > hi * (1.0 + 1e-12)) continue;
            const Outcome& o = scan[side][i];
            const bool critical = o.ok() && volume_gap(o.v_liquid(), o.v_vapour()) < kCriticalGap;
            exists(Export::PLZEOT, m, critical, o,
                   pl_call(T, static_cast<Side>(side)) +
                       fmt(" [TLZEOT found saturation temperatures from %.6g to %.6g K]", lo, hi));
        }
    }
}

void Sweeper::flash_grid(const Mixture& m, const std::vector<double>& Ts, const std::vector<double>& Ps) {
    for (double P : Ps)
        for (double T : Ts) {
            const Outcome o = ht(m, T, P);
            round_trips(m, T, P, o);
        }
}

void Sweeper::pure(int id, const std::vector<double>& reduced) {
    const double Tc = critical_temperature(id);
    Mixture m{component_name(id), {id}, {1.0}};
    std::vector<double> Ts;
    for (double tr : reduced) Ts.push_back(tr * Tc);
    std::array<std::vector<Outcome>, 2> scan;
    std::array<std::vector<double>, 2> confirmed;
    for (std::size_t i = 0; i < Ts.size(); ++i) {
        const double T = Ts[i];
        for (int side = 0; side < 2; ++side) scan[side].push_back(pl(m, T, static_cast<Side>(side)));
        const Outcome& b = scan[1][i];
        const Outcome& d = scan[0][i];
        const bool b_crit = b.ok() && volume_gap(b.v_liquid(), b.v_vapour()) < kCriticalGap;
        const bool d_crit = d.ok() && volume_gap(d.v_liquid(), d.v_vapour()) < kCriticalGap;
        if (b.ok() && d.ok() && !b_crit && !d_crit && rel(b.P(), d.P()) > kPressureTolerance)
            contradict(Export::PLZEOT, Contradiction::pure_sides_differ, rel(b.P(), d.P()), m,
                       fmt("at T = %.17g K: bubble ", T) + b.brief_P() + ", dew " + d.brief_P());
        // Each answer is a saturation point of both sides at its pressure.
        for (int from = 1; from >= 0; --from) {
            const Outcome& src = scan[from][i];
            if (!src.ok()) continue;
            // The dew answer at (nearly) the bubble answer's pressure adds nothing.
            if (from == 0 && b.ok() && rel(d.P(), b.P()) <= 1e-9) continue;
            std::array<SatResult, 2> found;
            for (int side = 1; side >= 0; --side) {
                SatPoint p;
                p.side = static_cast<Side>(side);
                p.P = src.P();
                p.from_pl = true;
                p.T_pl = T;
                p.pl = src;
                found[side] = saturation_point(m, p);
                if (found[side].tl.ok() && !found[side].critical)
                    confirmed[side].push_back(found[side].tl.T());
            }
            const Outcome& tb = found[1].tl;
            const Outcome& td = found[0].tl;
            if (tb.ok() && td.ok() && !found[0].critical && !found[1].critical &&
                rel(tb.T(), td.T()) > kTemperatureTolerance)
                contradict(Export::TLZEOT, Contradiction::pure_sides_differ, rel(tb.T(), td.T()), m,
                           fmt("at P = %.17g Pa: bubble ", src.P()) + tb.brief_T() + ", dew " + td.brief_T());
        }
    }
    classify_scan(m, Ts, scan, confirmed, true);
    // A small T-P flash grid with the round trips.
    std::vector<double> flashT;
    for (double tr : {0.6, 0.9, 1.2, 1.6}) {
        const double T = tr * Tc;
        if (T >= kFlashTmin && T <= kFlashTmax) flashT.push_back(T);
    }
    if (short_) flashT.resize(std::min<std::size_t>(flashT.size(), 2));
    flash_grid(m, flashT, short_ ? std::vector<double>{1e6} : std::vector<double>{0.1e6, 1e6, 5e6});
}

void Sweeper::mixture(const Mixture& m, MixtureSummary& summary) {
    double tc_min = 1e9, tc_max = 0.0;
    for (int id : m.ids) {
        tc_min = std::min(tc_min, critical_temperature(id));
        tc_max = std::max(tc_max, critical_temperature(id));
    }
    // 1. PLZEOT over temperature: the saturation pressures of both sides.
    const double T_lo = std::max(15.0, 0.35 * tc_min), T_hi = std::min(560.0, tc_max);
    summary.T_lo = T_lo;
    summary.T_hi = T_hi;
    const std::vector<double> Ts = linspace(T_lo, T_hi, short_ ? 16 : 96);
    std::array<std::vector<Outcome>, 2> scan;
    double P_max = 0.0;
    for (int side = 0; side < 2; ++side)
        for (double T : Ts) {
            scan[side].push_back(pl(m, T, static_cast<Side>(side)));
            const Outcome& o = scan[side].back();
            if (o.ok() && volume_gap(o.v_liquid(), o.v_vapour()) >= kTrivialGap)
                P_max = std::max(P_max, std::min(o.P(), kMixtureCeilingPa));
        }
    summary.P_max = P_max;

    // 2. The pressures: every PLZEOT answer at or above the floor, and a grid
    // from the floor to the highest saturation pressure found (and a little beyond).
    std::vector<SatPoint> points;
    for (int side = 0; side < 2; ++side)
        for (std::size_t i = 0; i < Ts.size(); ++i) {
            const Outcome& o = scan[side][i];
            if (!o.ok() || o.P() < kMixtureFloorPa || o.P() > kMixtureCeilingPa) continue;
            SatPoint p;
            p.side = static_cast<Side>(side);
            p.P = o.P();
            p.from_pl = true;
            p.T_pl = Ts[i];
            p.pl = o;
            points.push_back(p);
        }
    std::vector<double> grid;
    if (P_max > kMixtureFloorPa) {
        grid = geomspace(kMixtureFloorPa, P_max, short_ ? 6 : 24);
        grid.back() = 0.995 * P_max;
        for (double f : {0.97, 1.02, 1.1}) grid.push_back(f * P_max);
    } else {
        grid = {kMixtureFloorPa, 2.0 * kMixtureFloorPa};
    }
    std::sort(grid.begin(), grid.end());
    summary.grid_pressures = static_cast<int>(grid.size());
    const std::size_t first_grid = points.size();
    for (double P : grid)
        for (int side = 1; side >= 0; --side) {
            SatPoint p;
            p.side = static_cast<Side>(side);
            p.P = P;
            for (std::size_t i = 0; i + 1 < Ts.size(); ++i) {
                const Outcome& a = scan[side][i];
                const Outcome& b = scan[side][i + 1];
                if (!a.ok() || !b.ok()) continue;
                if (volume_gap(a.v_liquid(), a.v_vapour()) < kCriticalGap ||
                    volume_gap(b.v_liquid(), b.v_vapour()) < kCriticalGap)
                    continue;
                if ((P - a.P()) * (P - b.P()) <= 0.0 && !p.bracketed) {
                    p.bracketed = true;
                    p.T_lo = Ts[i];
                    p.T_hi = Ts[i + 1];
                }
            }
            points.push_back(p);
        }

    // 3. Each pressure: TLZEOT as the reference, then the others.
    std::array<std::vector<double>, 2> confirmed;
    std::vector<SatResult> results;
    for (const SatPoint& p : points) {
        results.push_back(saturation_point(m, p));
        const SatResult& r = results.back();
        if (r.tl.ok() && !r.critical) confirmed[static_cast<int>(p.side)].push_back(r.tl.T());
    }
    classify_scan(m, Ts, scan, confirmed, false);

    // 4. The flash across the two-phase region at each grid pressure.
    for (std::size_t k = first_grid; k + 1 < points.size(); k += 2) {
        const SatResult& b = results[k];      // bubble (pushed first)
        const SatResult& d = results[k + 1];  // dew
        if (!b.tl.ok() || !d.tl.ok() || b.critical || d.critical) continue;
        ++summary.envelope_pressures;
        // Of a binary: both incipient phases richer in the first component
        // than the feed, or both poorer.
        const bool same_side = m.z.size() == 2 &&
                               (b.tl.res[59] - m.z[0]) * (d.tl.res[39] - m.z[0]) > 0.0;
        envelope_flash(m, points[k].P, b.tl.T(), d.tl.T(), same_side);
    }

    // 5. The T-P grid with the round trips.
    const double fT_lo = std::max(kFlashTmin + 1.0, 0.5 * tc_min);
    const double fT_hi = std::min(kFlashTmax - 0.15, std::max(fT_lo + 10.0, 1.5 * tc_max));
    flash_grid(m, linspace(fT_lo, fT_hi, short_ ? 4 : 16),
               short_ ? std::vector<double>{0.1e6, 3e6}
                      : std::vector<double>{0.05e6, 0.15e6, 0.5e6, 1e6, 2e6, 4e6, 7e6, 10e6});
}

}  // namespace

const char* contradiction_name(Contradiction c) {
    switch (c) {
        case Contradiction::temperature_off: return "T off reference";
        case Contradiction::pressure_off: return "P off reference";
        case Contradiction::pure_sides_differ: return "pure: bubble != dew";
        case Contradiction::bubble_above_dew: return "bubble T > dew T";
        case Contradiction::trivial_success: return "trivial success";
        case Contradiction::outside_search_range: return "outside search range";
        case Contradiction::one_phase_inside: return "one phase inside";
        case Contradiction::wrong_phase_outside: return "wrong phase outside";
        case Contradiction::vapour_fraction_jump: return "V jumps";
        case Contradiction::round_trip: return "round trip T";
        case Contradiction::not_rising: return "model: H or S not rising with T (one export's own values)";
        case Contradiction::second_liquid: return "second liquid (no liquid-liquid split)";
        case Contradiction::count: break;
    }
    return "?";
}

const char* contradiction_rule(Contradiction c) {
    switch (c) {
        case Contradiction::temperature_off:
            return "BUBZEOT, BUBTZEOT or DEWZEOT more than 2e-5 (relative) from TLZEOT's temperature at the same "
                   "pressure (from PLZEOT's temperature where TLZEOT failed), or TLZEOT more than 2e-5 from "
                   "the temperature at which PLZEOT gave that pressure; unless PLZEOT at the answer's own "
                   "temperature gives the pressure back within 1e-5 (then it is a second saturation point, "
                   "counted as \"other root\")";
        case Contradiction::pressure_off:
            return "PLZEOT at TLZEOT's temperature more than 1e-5 (relative) from TLZEOT's pressure; unless "
                   "TLZEOT at PLZEOT's pressure gives the temperature back (a second saturation pressure, "
                   "\"other root\")";
        case Contradiction::pure_sides_differ:
            return "a pure component whose bubble and dew pressures at one T (PLZEOT) differ by more than 1e-5, "
                   "or whose bubble and dew temperatures at one P (TLZEOT) differ by more than 2e-5";
        case Contradiction::bubble_above_dew:
            return "a mixture's TLZEOT bubble temperature above its dew temperature at the same pressure by more "
                   "than 2e-5 (relative)";
        case Contradiction::trivial_success:
            return "a success whose liquid and vapour molar volumes (slots 11 and 12) are within 0.5 % of each "
                   "other and whose mole fractions differ by at most 0.05 (for HTZEOT: a two-phase answer), and for "
                   "a mixture the equation of state's own roots of the two reported phases too (a vapour with carbon "
                   "dioxide reports the bank's fitted volume)";
        case Contradiction::outside_search_range:
            return "BUBTZEOT's temperature outside its search interval [T0 - dT, T0 + dT]";
        case Contradiction::one_phase_inside:
            return "HTZEOT single-phase (V = 0 or 1) at a temperature strictly between TLZEOT's bubble and dew "
                   "temperatures";
        case Contradiction::wrong_phase_outside:
            return "HTZEOT not all liquid (V = 0) just below the bubble temperature (all vapour, V = 1, where the "
                   "bubble point's incipient phase is the denser one: a second dew point) or not all vapour (V = 1) "
                   "just above the dew temperature, at max(0.05 K, 2 % of the two-phase width) outside; unless "
                   "HTZEOT splits below the bubble temperature where the feed as a liquid at the bubble temperature "
                   "itself lies above the tangent plane of another phase (a trial more than 0.05 away in some mole "
                   "fraction, tangent-plane distance below -1e-6, the test of \"second liquid\" below): that bubble "
                   "point is a metastable solution of the saturation condition and the model's boundary lies lower "
                   "(counted as \"other root\" and listed)";
        case Contradiction::vapour_fraction_jump:
            return "HTZEOT's vapour fraction not continuous in T across the two-phase region (the probes from "
                   "just below the bubble to just above the dew temperature): a step of more than 0.1 between "
                   "neighbouring answers, bisected eight times, still more than half as large";
        case Contradiction::round_trip:
            return "THZEOT at HTZEOT's enthalpy (slot 25), or TSZEOT at its entropy (slot 26), more than 1e-5 "
                   "(relative) from HTZEOT's temperature; unless HTZEOT at the answer's temperature has the "
                   "same enthalpy (entropy) within 1e-5, or HTZEOT's enthalpy (entropy) at 1e-6 (the search's "
                   "closing width) below and above the answer's temperature lies on both sides of the value "
                   "(then \"other root\", and HTZEOT's \"H or S not rising with T\" below)";
        case Contradiction::not_rising:
            return "HTZEOT at one pressure with the same enthalpy (entropy) at two temperatures: the one the round "
                   "trip started from and the one THZEOT (TSZEOT) found; H and S of stable states rise with T. "
                   "It compares HTZEOT with itself, so it is counted apart from the contradictions between "
                   "exports";
        case Contradiction::second_liquid:
            return "a \"one phase inside\", \"wrong phase outside\", \"V jumps\" or \"T off reference\" case "
                   "where a liquid it involves is unstable against a second liquid: the feed as a liquid at the "
                   "T and P of each state concerned (both states of a jump; the answer's and the reference's "
                   "temperature of a bubble point) or the liquid phase of a two-phase answer (of a saturation "
                   "point), tested on its liquid root with the model's own fugacities against trial liquids "
                   "from each pure component and from Raoult-like K-values (both ways), each minimised by "
                   "successive substitution on liquid roots, shows a liquid that differs from the tested one by "
                   "more than 0.05 in some mole fraction with a tangent-plane distance below -1e-6 (a closer one "
                   "is the same liquid near its own stability limit, in the critical region of the vapour-liquid "
                   "split), and both the tested liquid and the trial are liquids of their own: each either has "
                   "three roots of its cubic with the liquid one of lower Gibbs energy, or one root below half "
                   "the pseudo-critical volume BM / (2^(1/3) - 1) with its isotherm's loop (AM / (BM R T^1.5) "
                   "above the critical 1 / (3 (2^(1/3) - 1)^2) of the cubic), that is a compressed liquid below "
                   "the pseudo-critical temperature of its composition. A phase on the one root of its cubic "
                   "near the pseudo-critical volume or above that temperature, or whose vapour root has the "
                   "lower Gibbs energy, is as much a vapour as a liquid: a split with it is a vapour-liquid one, "
                   "which the library's saturation points find as well (the dense methane-rich fluid of "
                   "methane-n-heptane just above methane's critical temperature is the incipient vapour of its "
                   "bubble point), so such a case stays a contradiction, its text naming the fluid. The "
                   "library computes no liquid-liquid split, so "
                   "where two liquids exist no vapour-liquid answer can be both continuous and agree with the "
                   "uniform liquid's saturation point; the case is counted here in place of its kind (its text "
                   "names the kind and the second liquid) and is no contradiction between exports";
        case Contradiction::count: break;
    }
    return "?";
}

void Worst::add(double score, std::string text) {
    if (top.size() == kWorstKept && score <= top.back().score) return;
    top.push_back({score, std::move(text)});
    std::stable_sort(top.begin(), top.end(), [](const Example& a, const Example& b) { return a.score > b.score; });
    if (top.size() > kWorstKept) top.pop_back();
}

SearchRange search_range(Export e) {
    switch (e) {
        case Export::BUBZEOT: return {273.15 - 260.0, 573.15};
        case Export::DEWZEOT: return {273.15 - 250.0, 563.15};
        case Export::TLZEOT:
        case Export::BUBTZEOT: return {273.15 - 260.0, 1e9};
        default: return {0.0, 1e9};
    }
}

bool self_contained(Contradiction c) {
    return c == Contradiction::trivial_success || c == Contradiction::outside_search_range ||
           c == Contradiction::pure_sides_differ;
}

long Results::self_contained_total() const {
    long n = 0;
    for (const Tally& t : tally)
        for (int k = 0; k < kContradictionCount; ++k)
            if (self_contained(static_cast<Contradiction>(k))) n += t.contradictions[k];
    return n;
}

KindGroup kind_group(Contradiction c) {
    switch (c) {
        case Contradiction::second_liquid: return KindGroup::second_liquid;
        case Contradiction::not_rising: return KindGroup::model_own_values;
        default: return KindGroup::between_exports;
    }
}

long Results::contradictions_total() const {
    long n = 0;
    for (const Tally& t : tally)
        for (int k = 0; k < kContradictionCount; ++k)
            if (kind_group(static_cast<Contradiction>(k)) == KindGroup::between_exports) n += t.contradictions[k];
    return n;
}

Results run_sweep(const Options& options) {
    Results r;
    r.short_run = options.short_run;
    const auto start = std::chrono::steady_clock::now();
    Sweeper sweeper(r, options);

    // Pure components over reduced temperatures 0.30 .. 0.99.
    std::vector<double> reduced;
    if (options.short_run) {
        reduced = {0.30, 0.40, 0.50, 0.60, 0.70, 0.80, 0.90, 0.95, 0.99};
    } else {
        for (int k = 30; k <= 99; ++k) reduced.push_back(k / 100.0);
    }
    r.reduced_temperatures = static_cast<int>(reduced.size());
    int32_t count = 0;
    zeot_component_count(&count);
    std::vector<int> pure_ids;
    for (int id = 1; id <= count; ++id) pure_ids.push_back(id);
    for (int id : pure_ids) sweeper.pure(id, reduced);
    r.components = static_cast<int>(pure_ids.size());

    // Mixtures.
    for (const System& s : systems()) {
        ++r.systems;
        std::vector<std::vector<double>> comps = s.compositions;
        if (options.short_run) comps = {comps[1]};
        for (const std::vector<double>& z : comps) {
            Mixture m{s.name, s.ids, z};
            MixtureSummary summary;
            summary.system = s.name;
            summary.composition = m.describe();
            sweeper.mixture(m, summary);
            r.mixtures.push_back(summary);
        }
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

std::string rule_text() {
    std::string t;
    t += "**A solution exists** (the denominator of the share) when another export has shown it:\n\n";
    t += "- `TLZEOT` at P (bubble or dew): PLZEOT of the same side at some T returned this P; or P lies "
         "between the pressures PLZEOT returned at two adjacent temperatures of the scan (continuity of the "
         "saturation curve).\n";
    t += "- `PLZEOT` at T: TLZEOT of the same side at some P returned this T (PLZEOT is called at every "
         "temperature TLZEOT returns); or T lies between the lowest and the highest temperature at which "
         "TLZEOT found a saturation point of this side (of either side, for a pure component), the saturation "
         "temperatures of one side forming one connected range.\n";
    t += "- `BUBZEOT`, `BUBTZEOT` (started at T_ref - 2 K and T_ref + 2 K, dT = 5 K), `DEWZEOT` at P: TLZEOT of "
         "the same side succeeded at this P (T_ref is its temperature), or PLZEOT at some T returned this P "
         "(T_ref = that T). For a pure component every PLZEOT answer is a saturation point of both sides.\n";
    t += "- `HTZEOT` at T, P: always, for T inside 13.15-523.15 K (the cubic equation of state has a volume "
         "root at every T and P, so a state exists).\n";
    t += "- `THZEOT` at P and H, `TSZEOT` at P and S: HTZEOT solved the state at a temperature inside "
         "13.15-523.15 K (the range of the enthalpy and entropy searches) and H = slot 25, S = slot 26 of it.\n\n";
    t += "**Outside range**: a reference temperature outside what the export searches (BUBZEOT 13.15-573.15 K, "
         "DEWZEOT 23.15-563.15 K, TLZEOT and BUBTZEOT from 13.15 K up) is left out too and counted apart.\n\n";
    t += "**Critical region**: a point whose reference saturation state (TLZEOT's answer, or PLZEOT's where it "
         "is the reference) has liquid and vapour molar volumes within 5 % of each other is left out of the "
         "\"solution exists\" set and counted in its own columns; its answers are not compared.\n\n";
    t += "**Other root**: an answer that differs from the reference but is itself confirmed by a third call "
         "(see the rules below) is counted apart and is no contradiction.\n\n";
    return t;
}

}  // namespace coverage
