// The interaction parameters a Mixture carries: the data bank's values as
// the set-up uses them, the caller's overrides, their checks, and their
// conversion into the model's override record.
#include <cmath>
#include <string>

#include "api/api_detail.hpp"
#include "databank/pairs.hpp"

namespace zeot {

namespace {

[[noreturn]] void refuse(const std::string& what) { throw Error(kErrorPairData, "Refused: " + what); }

std::string pair_name(int id1, int id2) { return component_name(id1) + "-" + component_name(id2); }

// Membership is checked before distinctness, so a foreign identifier given twice is refused as
// foreign.
void check_pair(const Mixture& m, int id1, int id2) {
    for (int id : {id1, id2}) {
        bool held = false;
        for (int own : m.ids()) held = held || own == id;
        if (!held) {
            throw Error(ZEOT_ERR_REFUSED_ID, "Refused: identifier " + std::to_string(id) +
                                                 " is not a component of the mixture " +
                                                 m.to_string() + ".");
        }
    }
    if (id1 == id2) refuse("a pair needs two different components, not " + pair_name(id1, id2) + ".");
}

void check_finite(const std::string& what, int id1, int id2, std::initializer_list<double> v) {
    for (double x : v) {
        if (!std::isfinite(x)) refuse("the " + what + " of " + pair_name(id1, id2) + " must be finite.");
    }
}

bool same_unordered(int a1, int a2, int b1, int b2) {
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

// Copies field by field; model_overrides does the reverse, so a new parameter has to be added in
// both.
SpecialPair from_model(const SpecialPairOverride& o) {
    SpecialPair p;
    p.id1 = o.id1;
    p.id2 = o.id2;
    p.present = o.present;
    p.form = o.form == SpecialPairOverrideForm::pair_factor ? SpecialPairForm::pair_factor
                                                            : SpecialPairForm::energies;
    p.alpha = o.alpha;
    p.alpha_T = o.alpha_T;
    p.energy_12 = o.energy_12;
    p.energy_12_T = o.energy_12_T;
    p.energy_21 = o.energy_21;
    p.energy_21_T = o.energy_21_T;
    p.factor = o.factor;
    p.factor_T = o.factor_T;
    return p;
}

// The pair seen from id1's side.
SpecialPair oriented(SpecialPair p, int id1) {
    // Just the two energies depend on direction; alpha and the factor stay. A pair stored as (3,
    // 7) with energy_12 = 100 and energy_21 = 200, asked for from 7, comes back as (7, 3) with 200
    // and 100. id1 must be one of the pair's identifiers.
    if (p.id1 == id1) return p;
    std::swap(p.id1, p.id2);
    std::swap(p.energy_12, p.energy_21);
    std::swap(p.energy_12_T, p.energy_21_T);
    return p;
}

}  // namespace

// The caller's override wins over the data bank. The factor is symmetric, so the order of the
// identifiers doesn't matter.
double Mixture::pair_factor(int id1, int id2) const {
    check_pair(*this, id1, id2);
    for (auto it = factor_overrides_.rbegin(); it != factor_overrides_.rend(); ++it) {
        if (same_unordered(it->id1, it->id2, id1, id2)) return it->value;
    }
    return bank_pair_factor(id1, id2);
}

std::optional<SpecialPair> Mixture::special_pair(int id1, int id2) const {
    check_pair(*this, id1, id2);
    for (const SpecialPair& p : special_overrides_) {
        if (!same_unordered(p.id1, p.id2, id1, id2)) continue;
        // An override that is not present switches the pair off: the search ends here and doesn't
        // fall back to the data bank.
        if (!p.present) return std::nullopt;
        return oriented(p, id1);
    }
    SpecialPairOverride bank;
    if (!bank_special_pair(id1, id2, bank)) return std::nullopt;
    return from_model(bank);
}

std::optional<KCorrection> Mixture::k_correction(int id1, int id2) const {
    check_pair(*this, id1, id2);
    for (const KCorrection& c : k_overrides_) {
        // Corrections are directional: (a, b) and (b, a) are separate entries, so both identifiers
        // must match in order.
        if (c.id1 != id1 || c.id2 != id2) continue;
        if (!c.present) return std::nullopt;
        return c;
    }
    KCorrectionOverride bank;
    if (!bank_k_correction(id1, id2, bank)) return std::nullopt;
    return KCorrection{id1, id2, true, bank.p1, bank.p2, bank.p3, bank.p4};
}

void Mixture::set_pair_factor(int id1, int id2, double value) {
    check_pair(*this, id1, id2);
    check_finite("pair factor", id1, id2, {value});
    if (value == 0.0) {
        refuse("the pair factor of " + pair_name(id1, id2) +
               " is 0, which the mixing rule reserves for energies given directly.");
    }
    // Replacing in place keeps at most one override for each unordered pair.
    for (PairFactor& f : factor_overrides_) {
        if (same_unordered(f.id1, f.id2, id1, id2)) {
            f = PairFactor{id1, id2, value};
            return;
        }
    }
    factor_overrides_.push_back(PairFactor{id1, id2, value});
}

void Mixture::set_special_pair(const SpecialPair& pair) {
    check_pair(*this, pair.id1, pair.id2);
    // All parameters must be finite, including those the chosen form doesn't use and those of a
    // pair being switched off.
    check_finite("special-pair parameters", pair.id1, pair.id2,
                 {pair.alpha, pair.alpha_T, pair.energy_12, pair.energy_12_T, pair.energy_21,
                  pair.energy_21_T, pair.factor, pair.factor_T});
    if (pair.form != SpecialPairForm::energies && pair.form != SpecialPairForm::pair_factor) {
        refuse("the special pair " + pair_name(pair.id1, pair.id2) + " has no valid form.");
    }
    // The new entry replaces the old one whole, with its own orientation, so energies are never
    // mixed from two calls.
    for (SpecialPair& p : special_overrides_) {
        if (same_unordered(p.id1, p.id2, pair.id1, pair.id2)) {
            p = pair;
            return;
        }
    }
    special_overrides_.push_back(pair);
}

void Mixture::set_k_correction(const KCorrection& correction) {
    const int id1 = correction.id1;
    const int id2 = correction.id2;
    check_pair(*this, id1, id2);
    check_finite("K-value correction parameters", id1, id2,
                 {correction.p1, correction.p2, correction.p3, correction.p4});
    // The change is made on a copy and swapped in at the end, so a refused correction leaves the
    // mixture as it was.
    std::vector<KCorrection> next = k_overrides_;
    bool replaced = false;
    for (KCorrection& c : next) {
        if (c.id1 == id1 && c.id2 == id2) {
            c = correction;
            replaced = true;
        }
    }
    if (!replaced) next.push_back(correction);
    // The pairs of the mixture with a correction: the bank's not overridden
    // and the present overrides.
    int count = 0;
    // Runs over ordered pairs, as the corrections are directional: three components give six pairs
    // to look at.
    for (int a : ids_) {
        for (int b : ids_) {
            if (a == b) continue;
            bool overridden = false;
            bool present = false;
            for (const KCorrection& c : next) {
                if (c.id1 == a && c.id2 == b) {
                    overridden = true;
                    present = c.present;
                }
            }
            KCorrectionOverride bank;
            // An override decides alone, whether it adds or removes; the data bank is asked just
            // for pairs without one. If the bank gives 20 corrections, overriding one of them
            // keeps the count at 20, a present override for another pair makes it 21 and is
            // refused, and switching one off first makes room.
            if (overridden ? present : bank_k_correction(a, b, bank)) ++count;
        }
    }
    if (count > 20) {
        refuse("a mixture holds at most 20 K-value correction pairs; " +
               pair_name(id1, id2) + " would be the " + std::to_string(count) + "th.");
    }
    k_overrides_ = std::move(next);
}

// Components and fractions stay; later lookups find the data bank's values again.
void Mixture::clear_overrides() noexcept {
    factor_overrides_.clear();
    special_overrides_.clear();
    k_overrides_.clear();
}

// Empties the record first, so one record can be reused for several mixtures without carrying over
// old entries. Entries that are not present are copied with their flag, as dropping them would
// lose the fact that the bank's value is switched off.
void model_overrides(const Mixture& mixture, PairOverrides& out) {
    out.factors.clear();
    out.special_pairs.clear();
    out.k_corrections.clear();
    for (const PairFactor& f : mixture.pair_factor_overrides()) {
        out.factors.push_back(PairFactorOverride{f.id1, f.id2, f.value});
    }
    for (const SpecialPair& p : mixture.special_pair_overrides()) {
        SpecialPairOverride o;
        o.id1 = p.id1;
        o.id2 = p.id2;
        o.present = p.present;
        o.form = p.form == SpecialPairForm::pair_factor ? SpecialPairOverrideForm::pair_factor
                                                        : SpecialPairOverrideForm::energies;
        o.alpha = p.alpha;
        o.alpha_T = p.alpha_T;
        o.energy_12 = p.energy_12;
        o.energy_12_T = p.energy_12_T;
        o.energy_21 = p.energy_21;
        o.energy_21_T = p.energy_21_T;
        o.factor = p.factor;
        o.factor_T = p.factor_T;
        out.special_pairs.push_back(o);
    }
    for (const KCorrection& c : mixture.k_correction_overrides()) {
        out.k_corrections.push_back(
            KCorrectionOverride{c.id1, c.id2, c.present, c.p1, c.p2, c.p3, c.p4});
    }
}

// Reports failure in two ways: a bad count or a null array comes back as a code, while
// identifiers, amounts and interaction parameters are refused by a thrown Error. The count is
// checked before the pointers and before any element is read.
std::int32_t make_mixture(std::int32_t n, const std::int32_t* ids, const double* z,
                          const zeot_pairs* pairs, Mixture& mixture) {
    if (n < 1 || n > kMaxMixtureSize) return ZEOT_ERR_REFUSED_N;
    if (ids == nullptr || z == nullptr) return ZEOT_ERR_NULL_POINTER;
    const std::vector<int> id_list(ids, ids + n);
    const std::vector<double> amounts(z, z + n);
    // The mixture is replaced before the parameters are applied, so if set_c_pairs throws, the
    // caller's object already holds the new composition.
    mixture = Mixture::from_ids(id_list, amounts);
    set_c_pairs(pairs, mixture);
    return ZEOT_OK;
}

// A null record leaves the mixture unchanged. Counts and arrays are checked before the first
// change, but the entries are then applied one by one, so those ahead of a refused one remain set.
// A later entry for the same pair replaces an earlier one.
void set_c_pairs(const zeot_pairs* pairs, Mixture& mixture) {
    if (pairs == nullptr) return;
    const zeot_pairs& p = *pairs;
    if (p.factor_count < 0 || p.special_count < 0 || p.k_count < 0 ||
        (p.factor_count > 0 && p.factors == nullptr) ||
        (p.special_count > 0 && p.special_pairs == nullptr) ||
        (p.k_count > 0 && p.k_corrections == nullptr)) {
        refuse("the interaction parameters have a negative count or a count without its array.");
    }
    for (std::int32_t k = 0; k < p.factor_count; ++k) {
        mixture.set_pair_factor(p.factors[k].id1, p.factors[k].id2, p.factors[k].value);
    }
    for (std::int32_t k = 0; k < p.special_count; ++k) {
        const zeot_special_pair& s = p.special_pairs[k];
        SpecialPair o;
        o.id1 = s.id1;
        o.id2 = s.id2;
        o.present = s.present != 0;
        // The raw form has to be checked here, as the conversion below turns every value other
        // than the factor form into energies and set_special_pair could no longer tell. The
        // identifiers are checked first, so a foreign one is reported before the form.
        if (s.form != ZEOT_SPECIAL_PAIR_ENERGIES && s.form != ZEOT_SPECIAL_PAIR_FACTOR) {
            check_pair(mixture, s.id1, s.id2);
            refuse("the special pair " + pair_name(s.id1, s.id2) + " has no valid form.");
        }
        o.form = s.form == ZEOT_SPECIAL_PAIR_FACTOR ? SpecialPairForm::pair_factor
                                                    : SpecialPairForm::energies;
        o.alpha = s.alpha;
        o.alpha_T = s.alpha_T;
        o.energy_12 = s.energy_12;
        o.energy_12_T = s.energy_12_T;
        o.energy_21 = s.energy_21;
        o.energy_21_T = s.energy_21_T;
        o.factor = s.factor;
        o.factor_T = s.factor_T;
        mixture.set_special_pair(o);
    }
    // The limit on corrections is tested after each entry, so order matters: with the limit
    // reached, an entry that switches a correction off must come before one that adds another.
    for (std::int32_t k = 0; k < p.k_count; ++k) {
        const zeot_k_correction& c = p.k_corrections[k];
        mixture.set_k_correction(
            KCorrection{c.id1, c.id2, c.present != 0, c.p1, c.p2, c.p3, c.p4});
    }
}

}  // namespace zeot
