// Isothermal equilibrium: the mixture set-up at (T, P), Raoult start K-values,
// one flash pass (a second, final one with the K-value correction when the
// mixture holds a correction pair and the first pass ends two-phase), the
// checks of a single-phase answer, then the properties of each phase present.
#include <cmath>

#include "databank/pairs.hpp"
#include "equilibrium/equilibrium.hpp"
#include "equilibrium/mixture_setup.hpp"
#include "equilibrium/isothermal_flash.hpp"
#include "equilibrium/phase_properties.hpp"
#include "equilibrium/phase_stability.hpp"
#include "equilibrium/split_newton.hpp"
#include "model/eos.hpp"
#include "model/ideal_gas.hpp"
#include "model/utilities.hpp"
#include "zeot/zeot.h"

namespace zeot {

namespace {

// Two roots of the cubic closer than this (relative) are one root.
constexpr double kDistinctRoot = 1e-6;

PropertySelection selection_of(PropertyMode props) {
    PropertySelection sel;
    if (props == PropertyMode::enthalpies_only) {
        sel = PropertySelection{true, false, false, false};
    } else if (props == PropertyMode::entropies_only) {
        sel = PropertySelection{false, true, false, false};
    }
    return sel;
}

// The Gibbs energy of a split over that of the feed as one phase (defined
// below, next to the rejection of splits above it).
double split_gibbs_over_feed(const Model& m, double R, double P, double T, const double* z,
                             const EquilibriumState& st);

// The number of components with a non-zero share of feed z: a feed of one
// component is a pure fluid, whose single phase the flash decides itself.
int components_present(int N, const double* z) {
    int present = 0;
    for (int i = 0; i < N; ++i) {
        if (z[i] != 0.0) ++present;
    }
    return present;
}

// The incipient-phase test from K-values K, where next to a mixture's
// critical point its substitution creeps and can run out of passes short of
// its settled K-values (undecided): it then goes on once from the K-values
// where it stopped. Every other outcome is that of the one call.
IncipientPhase incipient_phase_continued(const Model& m, double R, double T, double P,
                                         const double* z, FeedPhase feed, bool corrected,
                                         double* K) {
    const IncipientPhase found = test_incipient_phase(m, R, T, P, z, feed, corrected, K);
    if (found != IncipientPhase::undecided) return found;
    return test_incipient_phase(m, R, T, P, z, feed, corrected, K);
}

// A single-phase answer gets the record of the root it lies on: a feed on a
// liquid-like root is all liquid, one on a vapour-like root all vapour
// (volume_is_liquid_like). The root keeps its volume and parameters under its
// new record. Where the root solve of the answer found no root of the kind it
// asked for (err 220, a turning point), the root of the other kind is solved
// and, when it exists, taken under the record it belongs to.
//
// Where the flash's last K-values K are given: a mixture next to its
// two-phase region (the start K-values K0 do not clear it:
// clearly_single_phase) on the one root of its cubic keeps the record the
// flash gave it when the incipient-phase test from that record, started from
// K, finds a real incipient phase that does not form: the feed is then that
// phase past its saturation point (the vapour past a dew point next to a
// mixture's critical point, denser than the pseudo-critical volume), and the
// phase the split continues keeps its name.
bool record_by_root(Model& m, double R, double P, double T, const double* z,
                    EquilibriumState& st, int& err, const double* K0 = nullptr,
                    const double* K = nullptr, bool k_correction_pairs = false) {
    const int N = m.N;
    PhaseRecord& found = st.L == 1.0 ? st.liq : st.vap;
    if (err == 0) {
        // The answer's own root: its record only moves when the root is of
        // the other kind (the common case copies nothing but the feed).
        bool liquid = volume_is_liquid_like(found.Vm, found.par.BM);
        // A vapour answer of a mixture next to its two-phase region above the
        // pseudo-critical temperature of its composition (its isotherm has no
        // loop) is a supercritical fluid continuous with its vapour, however
        // dense: it keeps its record (the vapour past the dew point of a
        // methane-rich gas over a heavy liquid at high pressure).
        if (liquid && st.L == 0.0 && K != nullptr && components_present(N, z) >= 2 &&
            !isotherm_has_loop(R, T, found.par) &&
            !clearly_single_phase(N, z, K0, FeedPhase::vapour)) {
            liquid = false;
        }
        if (liquid != (st.L == 1.0) && K != nullptr && components_present(N, z) >= 2) {
            const FeedPhase feed = st.L == 1.0 ? FeedPhase::liquid : FeedPhase::vapour;
            if (!clearly_single_phase(N, z, K0, feed) && !cubic_has_three_roots(R, P, T, found.par)) {
                double K_trial[kMaxComponents];
                copy_vector(N, K, K_trial);
                if (incipient_phase_continued(m, R, T, P, z, feed, k_correction_pairs, K_trial) ==
                    IncipientPhase::does_not_form) {
                    liquid = st.L == 1.0;
                }
            }
        }
        PhaseRecord& rec = liquid ? st.liq : st.vap;
        if (&rec != &found) {
            rec.Vm = found.Vm;
            rec.par = found.par;
        }
        copy_vector(N, z, rec.comp);
        const bool moved = &rec != &found;
        st.L = liquid ? 1.0 : 0.0;
        st.V = 1.0 - st.L;
        return moved;
    }
    if (err != ZEOT_ERR_NO_ROOT) return false;
    PhaseParameters par;
    int other_err = 0;
    double Z = st.L == 1.0 ? 1.0 : 1e-6;
    const double V = solve_z(m, Z, R, P, T, z, par, other_err);
    if (other_err != 0) return false;
    err = 0;
    const bool liquid = volume_is_liquid_like(V, par.BM);
    PhaseRecord& rec = liquid ? st.liq : st.vap;
    copy_vector(N, z, rec.comp);
    rec.Vm = V;
    rec.par = par;
    const bool moved = (st.L == 1.0) != liquid;
    st.L = liquid ? 1.0 : 0.0;
    st.V = 1.0 - st.L;
    return moved;
}

// The Gibbs energy of feed z on a root, over R T and up to terms that are
// the same on every root at this T and P: sum z_i ln f_i.
double feed_gibbs_on_root(const Model& m, double R, double P, double T, const double* z,
                          double V, const PhaseParameters& par) {
    double g = 0.0;
    for (int i = 0; i < m.N; ++i) {
        if (z[i] > 0.0) g += z[i] * ln_fugacity(m, z[i], R, T, P, V, par.BM, par.q_term[i], i);
    }
    return g;
}

// A single-phase answer of a mixture on a root where the cubic has a second
// root of the feed with a lower Gibbs energy is on the metastable root (a
// liquid past its dew point, a vapour below its bubble point): the answer
// moves to the stable root, under the record of that root. True when it moved;
// the absent record then holds the feed, as after a relabelling.
bool take_stable_root(Model& m, double R, double P, double T, const double* z,
                      EquilibriumState& st) {
    const int N = m.N;
    if (components_present(N, z) < 2 || (st.L != 0.0 && st.L != 1.0)) return false;
    PhaseRecord& on = st.L == 1.0 ? st.liq : st.vap;
    const bool on_liquid = st.L == 1.0;
    if (!cubic_has_three_roots(R, P, T, on.par)) return false;
    PhaseParameters other;
    int other_err = 0;
    double Z = on_liquid ? 1.0 : 1e-6;
    const double V_other = solve_z(m, Z, R, P, T, z, other, other_err);
    if (other_err != 0 || !(V_other > other.BM) || !(on.Vm > on.par.BM)) return false;
    // The same root found from the other start: the cubic has one real root.
    if (on_liquid ? !(V_other > on.Vm * (1.0 + kDistinctRoot))
                  : !(V_other < on.Vm * (1.0 - kDistinctRoot))) {
        return false;
    }
    const double g_on = feed_gibbs_on_root(m, R, P, T, z, on.Vm, on.par);
    const double g_other = feed_gibbs_on_root(m, R, P, T, z, V_other, other);
    if (!(g_other < g_on)) return false;
    PhaseRecord& rec = on_liquid ? st.vap : st.liq;
    copy_vector(N, z, rec.comp);
    rec.Vm = V_other;
    rec.par = other;
    st.L = on_liquid ? 0.0 : 1.0;
    st.V = 1.0 - st.L;
    return true;
}

// A split with a vapour (liquid) fraction this small lies next to the bubble
// (dew) point, where K-values settled to the flash's tolerance can place it
// on the wrong side of it.
constexpr double kNextToSaturation = 0.01;
// Near a critical point (phase volumes within a factor kNearCriticalVolumes
// of each other) the vapour fraction moves fast with T, and a split settled
// to the flash's tolerance can lie below the bubble point with this much
// vapour. (Next to the dew point the test from the vapour does not hold
// there: it turns splits the saturation temperature confirms into one phase.)
constexpr double kNextToSaturationNearCritical = 0.1;
constexpr double kNearCriticalVolumes = 2.0;

// A split whose vapour fraction the flash's K tolerance leaves uncertain by
// more than this (vapour_fraction_uncertainty) next to a critical point is
// settled again.
constexpr double kUncertainVapourFraction = 0.01;

// A split of the flash next to a critical point (phase volumes within a
// factor kNearCriticalVolumes of each other), where K-values within the
// flash's tolerance still leave its vapour fraction uncertain by more than
// kUncertainVapourFraction (the substitution creeps there, and two
// neighbouring temperatures stop on splits whose V differ by tenths), is
// settled by Newton steps from its K-values (newton_settle_split), or where
// they do not converge by the settled flash, and where that runs out of
// passes by Newton steps from its last K-values, in the pass that counts for
// the mixture; its answer, a split or the feed as one phase, replaces the
// flash's. Where none settles the flash's split stays. Any other split
// is left as it is; the screen costs a few operations per component.
void settle_uncertain_split(Model& m, double R, double P, double T, const double* z,
                            bool k_correction_pairs, double* K, EquilibriumState& st, int& err) {
    const int N = m.N;
    if (!(st.L > 0.0 && st.L < 1.0)) return;
    const double lo = std::fmin(st.liq.Vm, st.vap.Vm);
    const double hi = std::fmax(st.liq.Vm, st.vap.Vm);
    if (!(hi < kNearCriticalVolumes * lo)) return;
    if (!(vapour_fraction_uncertainty(N, z, K, st.V) > kUncertainVapourFraction)) return;
    EquilibriumState settled = st;
    double K_trial[kMaxComponents];
    copy_vector(N, K, K_trial);
    int settled_err = 0;
    const FlashPass pass = k_correction_pairs ? FlashPass::corrected : FlashPass::first;
    // Newton's steps can slide toward the trivial solution and end outside
    // [0, 1] there: only a split of theirs is taken.
    if (newton_settle_split(m, R, T, P, z, K_trial, pass, settled, settled_err) != 0 ||
        !(settled.L > 0.0 && settled.L < 1.0)) {
        settled = st;
        settled_err = 0;
        copy_vector(N, K, K_trial);
        double K_last[kMaxComponents];
        if (settle_isothermal_flash(m, R, T, P, z, K_trial, pass, settled, settled_err,
                                    DenseVapour::one_liquid, K_last) != 0) {
            // The settled flash's last K-values, nearer the split than the
            // flash's, start Newton's steps once more.
            settled = st;
            settled_err = 0;
            if (newton_settle_split(m, R, T, P, z, K_last, pass, settled, settled_err) != 0 ||
                !(settled.L > 0.0 && settled.L < 1.0)) {
                return;
            }
            copy_vector(N, K_last, K_trial);
        }
    }
    st = settled;
    err = settled_err;
    copy_vector(N, K_trial, K);
}

// A single-phase answer of a mixture that is past its bubble or dew point
// (an incipient phase of the other kind forms from it) is split again, from
// the incipient phase's K-values, in the pass that counts for the mixture;
// its split replaces the answer when it finds one. The start K-values K0 screen
// out the states far from any split. A second liquid is not looked for. When
// the answer changed its record (relabelled), the absent record holds the feed
// itself; it then receives the incipient phase the test found, as the absent
// record of a flash's own single-phase answer holds its last split.
// The smallest share of a phase a settled split past a saturation point
// reports.
constexpr double kTraceOfAPhase = 1e-4;

// Which kind of phase the feed is taken as by the incipient-phase test: that
// of its record, or the other kind (for a feed on the one root of its cubic,
// which is as much the one as the other).
enum class TestedAs { its_record, the_other_kind };

// Whether the vapour next to the saturation point of feed z (the incipient
// vapour y = K z, normalised, of a liquid feed; the feed itself when it is
// the vapour) lies on a liquid-like root (Z <= 1/3) without being a
// compressed liquid: the dense fluid the flash's own rule takes for a second
// liquid.
bool saturation_vapour_is_dense(const Model& m, double R, double P, double T, const double* z,
                                const double* K, FeedPhase feed) {
    const int N = m.N;
    double y[kMaxComponents];
    double y_n[kMaxComponents];
    for (int i = 0; i < N; ++i) y[i] = feed == FeedPhase::liquid ? z[i] * K[i] : z[i];
    normalise_composition(N, y, y_n);
    PhaseParameters par;
    int root_err = 0;
    double Z = 1.0;
    const double V = solve_z(m, Z, R, P, T, y_n, par, root_err);
    return root_err == 0 && V > par.BM && Z <= 1.0 / 3.0 && !is_compressed_liquid(R, T, V, par);
}

// What the incipient-phase test of split_past_saturation found, and its last
// K-values, for a caller that decides the record of a feed left one phase.
struct IncipientFound {
    IncipientPhase phase = IncipientPhase::undecided;
    double K[kMaxComponents] = {};
};

int split_past_saturation(Model& m, double R, double P, double T, const double* z,
                          const double* K0, bool k_correction_pairs, bool relabelled,
                          SplitSettling settling, double* K, EquilibriumState& st, int& err,
                          TestedAs tested_as = TestedAs::its_record,
                          ScreenMargin margin = ScreenMargin::ordinary,
                          IncipientFound* incipient = nullptr) {
    const int N = m.N;
    if (N < 2 || (st.L != 0.0 && st.L != 1.0)) return 0;
    const bool as_liquid = (st.L == 1.0) == (tested_as == TestedAs::its_record);
    const FeedPhase feed = as_liquid ? FeedPhase::liquid : FeedPhase::vapour;
    if (clearly_single_phase(N, z, K0, feed, margin)) return 0;
    double K_trial[kMaxComponents];
    // The test of the other kind starts from the start K-values: the flash's
    // last K-values lead the feed's own record back to the feed.
    copy_vector(N, tested_as == TestedAs::its_record ? K : K0, K_trial);
    IncipientPhase found = test_incipient_phase(m, R, T, P, z, feed, k_correction_pairs, K_trial);
    if (found == IncipientPhase::feed_again && tested_as == TestedAs::its_record &&
        settling == SplitSettling::also_past_saturation) {
        // The flash's last K-values, collapsed onto the feed (a flash that
        // slid into the trivial solution next to a critical point), lead the
        // test back to it: the start K-values start it once more.
        copy_vector(N, K0, K_trial);
        found = test_incipient_phase(m, R, T, P, z, feed, k_correction_pairs, K_trial);
    }
    // A test that runs out of passes next to a critical point can creep
    // towards the incipient phase of a split with under 1 % of it (carbon
    // dioxide-methane 20/80 at 6.76 MPa): in the calls that also settle
    // splits past a saturation point the split is tried from its last
    // K-values, and taken only where it lies below the feed's Gibbs energy.
    const bool undecided_split =
        found == IncipientPhase::undecided && settling == SplitSettling::also_past_saturation;
    if (incipient != nullptr) {
        incipient->phase = found;
        copy_vector(N, K_trial, incipient->K);
    }
    if (found != IncipientPhase::forms && !undecided_split) {
        if (relabelled && found == IncipientPhase::does_not_form) {
            PhaseRecord& absent = feed == FeedPhase::liquid ? st.vap : st.liq;
            for (int i = 0; i < N; ++i) {
                absent.comp[i] = feed == FeedPhase::liquid ? z[i] * K_trial[i] : z[i] / K_trial[i];
            }
        }
        return 0;
    }

    EquilibriumState split = st;
    int split_err = 0;
    const FlashPass pass = k_correction_pairs ? FlashPass::corrected : FlashPass::first;
    double K_incipient[kMaxComponents];
    copy_vector(N, K_trial, K_incipient);
    const bool unsettled = solve_isothermal_flash(m, R, T, P, z, K_trial, pass, split, split_err) == 1;
    const bool back_to_one_phase = !unsettled && (split.L == 0.0 || split.L == 1.0);
    const bool settle =
        unsettled || (back_to_one_phase && (settling == SplitSettling::also_past_saturation ||
                                            saturation_vapour_is_dense(m, R, P, T, z, K_incipient, feed)));
    if (settle) {
        // A split that runs out of passes, or (where asked, and in every call
        // where the vapour is a dense fluid that the flash's own rule takes
        // for a second liquid) comes back to one phase although the
        // incipient phase forms, is settled from the incipient phase; a
        // settled split with less than a trace of one phase (a state within a
        // hair of its saturation point, far inside the tolerance of the
        // saturation temperatures) stays the one phase.
        split = st;
        copy_vector(N, K_incipient, K_trial);
        if (settle_isothermal_flash(m, R, T, P, z, K_trial, pass, split, split_err,
                                    DenseVapour::kept_unless_a_liquid) == 1) {
            return 0;
        }
        if (!(std::fmin(split.L, split.V) >= kTraceOfAPhase)) return 0;
    }
    if (!settle) settle_uncertain_split(m, R, P, T, z, k_correction_pairs, K_trial, split, split_err);
    if (split.L == 0.0 || split.L == 1.0) return 0;
    if (undecided_split) {
        const double g = split_gibbs_over_feed(m, R, P, T, z, split);
        if (!(g < 0.0)) return 0;
    }
    st = split;
    err = split_err;
    copy_vector(N, K_trial, K);
    return 0;
}

// A dense feed on the one root of its cubic, recorded as liquid by its
// volume, next to a boundary whose incipient phase is a denser liquid (the
// test of the feed as a vapour, incipient, found a real incipient liquid that
// does not form, or one whose split holds less than a trace of it) while no
// real incipient vapour forms from it as a liquid: the split across that
// boundary continues the feed as its vapour (V close to 1), so the feed is
// the vapour too, and the absent liquid record holds the incipient liquid.
// True when it moved.
bool record_next_to_denser_phase(Model& m, double R, double P, double T, const double* z,
                                 const double* K0, bool k_correction_pairs,
                                 const IncipientFound& incipient, EquilibriumState& st) {
    const int N = m.N;
    if (st.L != 1.0) return false;
    if (incipient.phase != IncipientPhase::does_not_form &&
        incipient.phase != IncipientPhase::forms) {
        return false;
    }
    double K_trial[kMaxComponents];
    copy_vector(N, K0, K_trial);
    const IncipientPhase as_liquid =
        test_incipient_phase(m, R, T, P, z, FeedPhase::liquid, k_correction_pairs, K_trial);
    if (as_liquid == IncipientPhase::forms || as_liquid == IncipientPhase::does_not_form) {
        return false;
    }
    st.vap.Vm = st.liq.Vm;
    st.vap.par = st.liq.par;
    copy_vector(N, z, st.vap.comp);
    for (int i = 0; i < N; ++i) st.liq.comp[i] = z[i] / incipient.K[i];
    st.L = 0.0;
    st.V = 1.0;
    return true;
}

// The vapour fraction below which a split counts as next to its bubble
// point.
double next_to_saturation_share(const EquilibriumState& st) {
    const double lo = std::fmin(st.liq.Vm, st.vap.Vm);
    const double hi = std::fmax(st.liq.Vm, st.vap.Vm);
    return hi < kNearCriticalVolumes * lo ? kNextToSaturationNearCritical : kNextToSaturation;
}

// A split next to the bubble or dew point whose feed, on the side of the
// phase that nearly fills it, forms no incipient phase of the other kind
// (the saturation temperature solver's condition) is not past that point: it
// becomes that one phase. Any other split stays as it is. In the calls that
// also settle splits past a saturation point, a test that runs out of passes
// goes on from where it stopped (incipient_phase_continued).
void check_split_next_to_saturation(Model& m, double R, double P, double T, const double* z,
                                    bool k_correction_pairs, const double* K,
                                    EquilibriumState& st, int& err, SplitSettling settling) {
    const int N = m.N;
    if (N < 2 || !(st.L > 0.0 && st.L < 1.0)) return;
    if (!(st.V < next_to_saturation_share(st) || st.L < kNextToSaturation)) return;
    const FeedPhase feed = st.V < st.L ? FeedPhase::liquid : FeedPhase::vapour;
    double K_trial[kMaxComponents];
    copy_vector(N, K, K_trial);
    const IncipientPhase found =
        settling == SplitSettling::also_past_saturation
            ? incipient_phase_continued(m, R, T, P, z, feed, k_correction_pairs, K_trial)
            : test_incipient_phase(m, R, T, P, z, feed, k_correction_pairs, K_trial);
    if (found != IncipientPhase::does_not_form) return;
    if (feed == FeedPhase::liquid) {
        copy_vector(N, z, st.liq.comp);
        double Z = 1e-6;
        st.liq.Vm = solve_z(m, Z, R, P, T, st.liq.comp, st.liq.par, err);
        st.L = 1.0;
    } else {
        copy_vector(N, z, st.vap.comp);
        double Z = 1.0;
        st.vap.Vm = solve_z(m, Z, R, P, T, st.vap.comp, st.vap.par, err);
        st.L = 0.0;
    }
    st.V = 1.0 - st.L;
}

// Liquid and vapour volumes closer than this (relative) make a trivial split:
// the two phases are one.
constexpr double kTrivialSplitGap = 0.005;

// A split whose two phases have volumes within kTrivialSplitGap of each other
// and compositions that do not lie apart (compositions_apart) has collapsed
// onto the feed: the feed as one phase on its liquid-like root is the answer
// (the caller then records it by its root and its stable root). Every split,
// the ones found from an incipient phase included, ends here, so no split is
// looked for again.
bool collapse_trivial_split(Model& m, double R, double P, double T, const double* z,
                            EquilibriumState& st, int& err) {
    const int N = m.N;
    if (!(st.L > 0.0 && st.L < 1.0) || components_present(N, z) < 2) return false;
    const double gap = std::fabs(st.liq.Vm - st.vap.Vm) / std::fmax(st.liq.Vm, st.vap.Vm);
    if (!(gap < kTrivialSplitGap) || compositions_apart(N, st.liq.comp, st.vap.comp)) return false;
    copy_vector(N, z, st.liq.comp);
    double Z = 1e-6;
    st.liq.Vm = solve_z(m, Z, R, P, T, st.liq.comp, st.liq.par, err);
    st.L = 1.0;
    st.V = 0.0;
    return true;
}

// The Gibbs energy of a split over that of feed z as one phase on its
// stable root, over R T: L tpd(x) + V tpd(y), the tangent-plane distances of
// the two phases from the feed's tangent plane (the feed's own terms cancel
// by the mass balance). A split above the feed is no equilibrium of the
// feed: the substitution stopped on a saddle of the Gibbs energy. NaN where a
// root of the feed is not found.
double split_gibbs_over_feed(const Model& m, double R, double P, double T, const double* z,
                             const EquilibriumState& st) {
    const int N = m.N;
    double lnf_feed[kMaxComponents] = {};
    double g_feed = 0.0;
    bool found = false;
    for (const double Z_start : {1.0, 1e-6}) {
        PhaseParameters par;
        int root_err = 0;
        double Z = Z_start;
        const double V = solve_z(m, Z, R, P, T, z, par, root_err);
        if (root_err != 0 || !(V > par.BM)) continue;
        double lnf[kMaxComponents] = {};
        double g = 0.0;
        for (int i = 0; i < N; ++i) {
            if (z[i] > 0.0) lnf[i] = ln_fugacity(m, z[i], R, T, P, V, par.BM, par.q_term[i], i);
            g += z[i] * lnf[i];
        }
        if (!found || g < g_feed) {
            copy_vector(N, lnf, lnf_feed);
            g_feed = g;
            found = true;
        }
    }
    if (!found) return std::nan("");
    auto distance = [&](const PhaseRecord& ph) {
        double d = 0.0;
        for (int i = 0; i < N; ++i) {
            if (ph.comp[i] > 0.0 && z[i] > 0.0) {
                d += ph.comp[i] * (ln_fugacity(m, ph.comp[i], R, T, P, ph.Vm, ph.par.BM,
                                               ph.par.q_term[i], i) -
                                   lnf_feed[i]);
            }
        }
        return d;
    };
    return st.L * distance(st.liq) + st.V * distance(st.vap);
}

// Far above the Gibbs energy differences (over R T) that the flash's K
// tolerance leaves in a split next to a critical point (up to some 1e-8
// either side of the feed's in the narrow region of air at 5.15 MPa); a
// saddle the substitution stopped on lies microunits above the feed.
constexpr double kSplitAboveFeed = 3e-7;

// A split of the flash next to a critical point (phase volumes within a
// factor kNearCriticalVolumes of each other) whose Gibbs energy lies above
// that of the feed as one phase by more than kSplitAboveFeed
// (split_gibbs_over_feed) is no split: the feed as the phase that fills most
// of the split, on its root of that kind, is the answer (the caller records
// it by its root, and the split check of a single phase runs from it). True
// when it moved.
// Any other split is left as it is; the screen compares two volumes. Only the
// calls that also settle splits past a saturation point ask for it.
bool reject_split_above_feed(Model& m, double R, double P, double T, const double* z,
                             EquilibriumState& st, int& err) {
    const int N = m.N;
    if (!(st.L > 0.0 && st.L < 1.0)) return false;
    const double lo = std::fmin(st.liq.Vm, st.vap.Vm);
    const double hi = std::fmax(st.liq.Vm, st.vap.Vm);
    if (!(hi < kNearCriticalVolumes * lo) || components_present(N, z) < 2) return false;
    if (!(split_gibbs_over_feed(m, R, P, T, z, st) > kSplitAboveFeed)) return false;
    const bool liquid = st.L >= st.V;
    PhaseRecord& rec = liquid ? st.liq : st.vap;
    copy_vector(N, z, rec.comp);
    double Z = liquid ? 1e-6 : 1.0;
    rec.Vm = solve_z(m, Z, R, P, T, rec.comp, rec.par, err);
    st.L = liquid ? 1.0 : 0.0;
    st.V = 1.0 - st.L;
    return true;
}

// A flash pass that ran out of passes (err 58) is settled from the K-values
// of its last pass, and where that fails from the start K-values K0; true
// when one of them settles (st, K and err then hold its answer), false with
// err 58 otherwise. A pass that settled is left as it is.
bool settle_after_unsettled_flash(Model& m, double R, double T, double P, const double* z,
                                  const double* K0, FlashPass pass, double* K,
                                  EquilibriumState& st, int& err) {
    const int N = m.N;
    double K_trial[kMaxComponents];
    copy_vector(N, K, K_trial);
    if (settle_isothermal_flash(m, R, T, P, z, K_trial, pass, st, err) == 0) {
        copy_vector(N, K_trial, K);
        return true;
    }
    copy_vector(N, K0, K_trial);
    if (settle_isothermal_flash(m, R, T, P, z, K_trial, pass, st, err) == 0) {
        copy_vector(N, K_trial, K);
        return true;
    }
    err = ZEOT_ERR_FLASH_NOT_CONVERGED;
    return false;
}

}  // namespace

int solve_tp_equilibrium(Model& m, double R, int N, const int* ids, const double* z, double* K,
                         double P, double T, PropertyMode props, EquilibriumState& st,
                         bool& k_correction_pairs, int& err, SplitSettling settling) {
    const PairLookup lookup = PairLookup::look_up;
    k_correction_pairs = set_up_mixture(m, N, ids, z).k_correction_pairs;
    set_special_pairs(m, T, lookup);
    compute_eos_parameters(m, R, T);
    double K0[kMaxComponents];
    for (int i = 0; i < N; ++i) K[i] = K0[i] = ideal_k_value(m, ids[i], T, P, i);

    // The first pass never applies the K-value correction.
    bool settled = false;
    if (solve_isothermal_flash(m, R, T, P, z, K, FlashPass::first, st, err) == 1) {
        if (!settle_after_unsettled_flash(m, R, T, P, z, K0, FlashPass::first, K, st, err)) return 1;
        settled = true;
    }
    // The corrected pass from the K-values of the first, only for a two-phase answer.
    if (k_correction_pairs && st.L != 0.0 && st.L != 1.0) {
        settled = false;
        if (solve_isothermal_flash(m, R, T, P, z, K, FlashPass::corrected, st, err) == 1) {
            if (!settle_after_unsettled_flash(m, R, T, P, z, K0, FlashPass::corrected, K, st, err)) {
                return 1;
            }
            settled = true;
        }
    }
    // A split the flash's tolerance leaves uncertain, settled.
    if (!settled) settle_uncertain_split(m, R, P, T, z, k_correction_pairs, K, st, err);
    // A split above the feed's Gibbs energy, the feed as one phase.
    if (settling == SplitSettling::also_past_saturation) {
        reject_split_above_feed(m, R, P, T, z, st, err);
    }
    // A split next to a saturation point, checked against it; a single phase:
    // the record of its root, then the check for a split.
    check_split_next_to_saturation(m, R, P, T, z, k_correction_pairs, K, st, err, settling);
    if (st.L == 0.0 || st.L == 1.0) {
        const bool relabelled =
            settling == SplitSettling::also_past_saturation
                ? record_by_root(m, R, P, T, z, st, err, K0, K, k_correction_pairs)
                : record_by_root(m, R, P, T, z, st, err);
        // The start K-values screen out the states far from any saturation
        // point (a liquid far below its bubble point, a vapour far above its
        // dew point) for the split check and the stable root alike: a split
        // check that finds no split leaves the record as it was, so the
        // screen is the same for both.
        const bool far_from_saturation =
            clearly_single_phase(N, z, K0, st.L == 1.0 ? FeedPhase::liquid : FeedPhase::vapour);
        if (!far_from_saturation) {
            split_past_saturation(m, R, P, T, z, K0, k_correction_pairs, relabelled, settling, K,
                                  st, err);
        }
        // A single phase that is still one phase on the metastable root of
        // the feed: the stable root, and the check for a split from it (a
        // liquid far below its bubble point is on its stable root, as is a
        // vapour far above its dew point).
        if (err == 0 && (st.L == 0.0 || st.L == 1.0) && !far_from_saturation &&
            take_stable_root(m, R, P, T, z, st)) {
            split_past_saturation(m, R, P, T, z, K0, k_correction_pairs, true, settling, K, st,
                                  err);
        }
        // A feed still one phase on the one root of its cubic, with a volume
        // near the pseudo-critical one (a dense fluid that no liquid-like and
        // vapour-like root tell apart), can form an incipient phase of its
        // own record's kind: a denser liquid from a dense methane-rich fluid
        // recorded as liquid.
        if (err == 0 && (st.L == 0.0 || st.L == 1.0) && components_present(N, z) >= 2) {
            const PhaseRecord& on = st.L == 1.0 ? st.liq : st.vap;
            if (volume_is_near_critical(on.Vm, on.par.BM) && !cubic_has_three_roots(R, P, T, on.par)) {
                IncipientFound incipient;
                split_past_saturation(m, R, P, T, z, K0, k_correction_pairs, false, settling, K,
                                      st, err, TestedAs::the_other_kind, ScreenMargin::ordinary,
                                      &incipient);
                // Its split passes the check of the flash's own splits.
                check_split_next_to_saturation(m, R, P, T, z, k_correction_pairs, K, st, err,
                                               settling);
                // Still one phase next to a boundary whose incipient phase is
                // the denser one: the vapour record.
                if (err == 0 && settling == SplitSettling::also_past_saturation) {
                    record_next_to_denser_phase(m, R, P, T, z, K0, k_correction_pairs, incipient,
                                                st);
                }
            }
        }
        // A liquid still one phase on the one root of its cubic, screened out
        // of the split check, with a component above its critical
        // temperature: the screen is taken again with the margin of such a
        // liquid (ScreenMargin::supercritical_component), and the split check
        // runs where it passes.
        if (err == 0 && st.L == 1.0 && has_supercritical_component(m, T, z) &&
            !clearly_single_phase(N, z, K0, FeedPhase::liquid,
                                  ScreenMargin::supercritical_component) &&
            clearly_single_phase(N, z, K0, FeedPhase::liquid) && components_present(N, z) >= 2 &&
            !cubic_has_three_roots(R, P, T, st.liq.par)) {
            split_past_saturation(m, R, P, T, z, K0, k_correction_pairs, false, settling, K, st,
                                  err, TestedAs::its_record,
                                  ScreenMargin::supercritical_component);
        }
    }

    if (collapse_trivial_split(m, R, P, T, z, st, err) && err == 0) {
        record_by_root(m, R, P, T, z, st, err);
        if (err == 0) take_stable_root(m, R, P, T, z, st);
    }

    ideal_gas_properties(m, T);
    compute_parameter_t_derivatives(m, R, T, CarbonDioxideDerivatives::from_row);
    const PropertySelection sel = selection_of(props);
    if (st.V < 1.0) {
        // The vapour's properties need the model at T; with no vapour, the
        // model stays where a corrected liquid heat capacity leaves it.
        const ModelAfterHeatCapacity after = st.V > 0.0 ? ModelAfterHeatCapacity::restored
                                                        : ModelAfterHeatCapacity::at_backward_step;
        if (compute_liquid_properties(m, R, P, T, sel, lookup, after, st, err) !=
            LiquidProperties::done) {
            return 1;
        }
    }
    if (st.V > 0.0) compute_vapour_properties(m, R, P, T, sel, st);
    return 0;
}

}  // namespace zeot
