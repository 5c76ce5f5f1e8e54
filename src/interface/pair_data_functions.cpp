// The zeot_ functions of the interaction parameters: the data bank's values
// of a pair, and the check of a caller's struct zeot_pairs with the sentence
// that names the refused pair.
#include <cmath>
#include <initializer_list>
#include <string>

#include "databank/pairs.hpp"
#include "interface/pair_data_call.hpp"
#include "interface/text_buffer.hpp"

namespace zeot {

namespace {

// Answers two kinds of question about pairs of components: what the data bank holds for a pair,
// and whether a caller's own parameters can be used in a mixture. The zeot_bank_ functions check
// the output pointer, then the identifiers, and write the output only on success. A caller's
// parameters go through pairs_from_c, where check_and_convert tests each entry before appending it
// to the override record; the first refusal ends the work with a code and a sentence.
// zeot_pairs_check first makes the checks of the mixture that pairs_from_c takes for granted, then
// hands the sentence out as text.
std::string name_of(std::int32_t id) {
    char name[ZEOT_NAME_SIZE];
    // When the lookup fails the number stands in for the name, as in "#99", so a refusal sentence
    // can be built for whatever identifier the caller passed.
    if (zeot_component_name(id, name, sizeof name, nullptr) != ZEOT_OK) {
        return "#" + std::to_string(id);
    }
    return name;
}

std::string pair_name(std::int32_t id1, std::int32_t id2) {
    return name_of(id1) + "-" + name_of(id2);
}

// Both ends belong to the range: 1 and 48 pass, 0 and 49 do not.
bool bank_id(std::int32_t id) { return id >= 1 && id <= 48; }

// The check of one pair's identifiers, its code and sentence.
std::int32_t check_ids(std::int32_t n, const std::int32_t* ids, std::int32_t id1,
                       std::int32_t id2, std::string& message) {
    // Membership is tested for both identifiers before they are compared with each other, so a
    // pair 7-7 in a mixture without 7 gives ZEOT_ERR_REFUSED_ID, not ZEOT_ERR_PAIR_DATA.
    for (std::int32_t id : {id1, id2}) {
        bool held = false;
        for (std::int32_t i = 0; i < n; ++i) held = held || ids[i] == id;
        if (!held) {
            std::string names;
            for (std::int32_t i = 0; i < n; ++i) names += (i > 0 ? ", " : "") + name_of(ids[i]);
            message = "Refused: identifier " + std::to_string(id) +
                      " is not a component of the mixture of " + names + ".";
            return ZEOT_ERR_REFUSED_ID;
        }
    }
    if (id1 == id2) {
        message = "Refused: a pair needs two different components, not " + pair_name(id1, id2) +
                  ".";
        return ZEOT_ERR_PAIR_DATA;
    }
    return ZEOT_OK;
}

// Tests a group of values under one name: what is worded to fit the sentence, which names the
// group and the pair but not the value that failed.
std::int32_t check_finite(const char* what, std::int32_t id1, std::int32_t id2,
                          std::initializer_list<double> values, std::string& message) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            message = std::string("Refused: the ") + what + " of " + pair_name(id1, id2) +
                      " must be finite.";
            return ZEOT_ERR_PAIR_DATA;
        }
    }
    return ZEOT_OK;
}

// Appends to out, which must be empty on entry. A refusal halfway leaves the entries converted so
// far in out; pairs_from_c clears them.
std::int32_t check_and_convert(std::int32_t n, const std::int32_t* ids, const zeot_pairs& p,
                               PairOverrides& out, std::string& message) {
    // Has to come before the loops, which index the arrays without further tests. A count of 0 may
    // go with a null array.
    if (p.factor_count < 0 || p.special_count < 0 || p.k_count < 0 ||
        (p.factor_count > 0 && p.factors == nullptr) ||
        (p.special_count > 0 && p.special_pairs == nullptr) ||
        (p.k_count > 0 && p.k_corrections == nullptr)) {
        message = "Refused: the interaction parameters have a negative count or a count "
                  "without its array.";
        return ZEOT_ERR_PAIR_DATA;
    }
    std::int32_t code = ZEOT_OK;
    for (std::int32_t k = 0; k < p.factor_count; ++k) {
        const zeot_pair_factor& f = p.factors[k];
        if ((code = check_ids(n, ids, f.id1, f.id2, message)) != ZEOT_OK) return code;
        if ((code = check_finite("pair factor", f.id1, f.id2, {f.value}, message)) != ZEOT_OK) {
            return code;
        }
        // Negative zero compares equal to 0.0 and is refused too, while a negative factor passes.
        if (f.value == 0.0) {
            message = "Refused: the pair factor of " + pair_name(f.id1, f.id2) +
                      " is 0, which the mixing rule reserves for energies given directly.";
            return ZEOT_ERR_PAIR_DATA;
        }
        out.factors.push_back(PairFactorOverride{f.id1, f.id2, f.value});
    }
    for (std::int32_t k = 0; k < p.special_count; ++k) {
        const zeot_special_pair& s = p.special_pairs[k];
        if ((code = check_ids(n, ids, s.id1, s.id2, message)) != ZEOT_OK) return code;
        // All eight values must be finite whichever form the entry has, and even when present is
        // 0, so a caller has to fill the fields its form does not use.
        code = check_finite("special-pair parameters", s.id1, s.id2,
                            {s.alpha, s.alpha_T, s.energy_12, s.energy_12_T, s.energy_21,
                             s.energy_21_T, s.factor, s.factor_T},
                            message);
        if (code != ZEOT_OK) return code;
        // With other forms refused here, the conversion below can treat whatever is not the factor
        // form as energies.
        if (s.form != ZEOT_SPECIAL_PAIR_ENERGIES && s.form != ZEOT_SPECIAL_PAIR_FACTOR) {
            message = "Refused: the special pair " + pair_name(s.id1, s.id2) +
                      " has no valid form.";
            return ZEOT_ERR_PAIR_DATA;
        }
        SpecialPairOverride o;
        o.id1 = s.id1;
        o.id2 = s.id2;
        o.present = s.present != 0;
        o.form = s.form == ZEOT_SPECIAL_PAIR_FACTOR ? SpecialPairOverrideForm::pair_factor
                                                    : SpecialPairOverrideForm::energies;
        o.alpha = s.alpha;
        o.alpha_T = s.alpha_T;
        o.energy_12 = s.energy_12;
        o.energy_12_T = s.energy_12_T;
        o.energy_21 = s.energy_21;
        o.energy_21_T = s.energy_21_T;
        o.factor = s.factor;
        o.factor_T = s.factor_T;
        out.special_pairs.push_back(o);
    }
    for (std::int32_t k = 0; k < p.k_count; ++k) {
        const zeot_k_correction& c = p.k_corrections[k];
        if ((code = check_ids(n, ids, c.id1, c.id2, message)) != ZEOT_OK) return code;
        code = check_finite("K-value correction parameters", c.id1, c.id2,
                            {c.p1, c.p2, c.p3, c.p4}, message);
        if (code != ZEOT_OK) return code;
        out.k_corrections.push_back(
            KCorrectionOverride{c.id1, c.id2, c.present != 0, c.p1, c.p2, c.p3, c.p4});
    }
    // The ordered pairs of the mixture with a correction: the bank's not
    // overridden and the caller's present (the last entry of a pair counts).
    int count = 0;
    // Order matters in this count: 1-2 and 2-1 are two pairs. A mixture of 5 has 5 * 4 = 20 of
    // them and cannot pass the limit; one of 6 has 30 and can.
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const KCorrectionOverride* last = nullptr;
            // The search runs on after a match so that a later entry replaces an earlier one:
            // present 1 followed by present 0 for the same pair leaves it uncounted.
            for (const KCorrectionOverride& c : out.k_corrections) {
                if (c.id1 == ids[i] && c.id2 == ids[j]) last = &c;
            }
            KCorrectionOverride bank;
            // A caller's entry decides alone, so one with present 0 takes the bank's correction
            // out of the count. The bank is asked only when there is no entry, and just its yes or
            // no is used here.
            if (last != nullptr ? last->present : bank_k_correction(ids[i], ids[j], bank)) {
                ++count;
            }
        }
    }
    if (count > 20) {
        message = "Refused: a mixture holds at most 20 K-value correction pairs; these give " +
                  std::to_string(count) + ".";
        return ZEOT_ERR_PAIR_DATA;
    }
    return ZEOT_OK;
}

// Leaves id1 and id2 to the caller, and sets present without a test because it is called only for
// a pair the bank holds.
void special_pair_to_c(const SpecialPairOverride& o, zeot_special_pair& s) {
    s.present = 1;
    s.form = o.form == SpecialPairOverrideForm::pair_factor ? ZEOT_SPECIAL_PAIR_FACTOR
                                                            : ZEOT_SPECIAL_PAIR_ENERGIES;
    s.alpha = o.alpha;
    s.alpha_T = o.alpha_T;
    s.energy_12 = o.energy_12;
    s.energy_12_T = o.energy_12_T;
    s.energy_21 = o.energy_21;
    s.energy_21_T = o.energy_21_T;
    s.factor = o.factor;
    s.factor_T = o.factor_T;
}

// The range is tested first, so 50-50 is a refused identifier rather than a pair of equal
// components.
std::int32_t check_bank_pair(std::int32_t id1, std::int32_t id2) {
    if (!bank_id(id1) || !bank_id(id2)) return ZEOT_ERR_REFUSED_ID;
    if (id1 == id2) return ZEOT_ERR_PAIR_DATA;
    return ZEOT_OK;
}

}  // namespace

std::int32_t pairs_from_c(std::int32_t n, const std::int32_t* ids, const zeot_pairs* pairs,
                          PairOverrides& out, std::string* message) {
    // Emptied before the null test, so an out used before cannot carry old overrides into a call
    // without pairs.
    out = PairOverrides{};
    if (pairs == nullptr) return ZEOT_OK;
    std::string sentence;
    const std::int32_t code = check_and_convert(n, ids, *pairs, out, sentence);
    if (code != ZEOT_OK) {
        // Drops the entries accepted before the refused one, so a failure never leaves a partial
        // set. On success *message is not touched.
        out = PairOverrides{};
        if (message != nullptr) *message = sentence;
    }
    return code;
}

}  // namespace zeot

extern "C" {

int32_t ZEOT_CALL zeot_bank_pair_factor(int32_t id1, int32_t id2, double* value) {
    if (value == nullptr) return ZEOT_ERR_NULL_POINTER;
    const std::int32_t code = zeot::check_bank_pair(id1, id2);
    if (code != ZEOT_OK) return code;
    *value = zeot::bank_pair_factor(id1, id2);
    return ZEOT_OK;
}

int32_t ZEOT_CALL zeot_bank_special_pair(int32_t id1, int32_t id2, struct zeot_special_pair* pair) {
    if (pair == nullptr) return ZEOT_ERR_NULL_POINTER;
    const std::int32_t code = zeot::check_bank_pair(id1, id2);
    if (code != ZEOT_OK) return code;
    zeot::SpecialPairOverride bank;
    zeot_special_pair out{};
    out.id1 = id1;
    out.id2 = id2;
    // A pair the bank does not hold is still a success: it comes back with present 0, factor 1 and
    // zeros in the other parameters. A pair it holds has the factor overwritten below.
    out.factor = 1.0;
    if (zeot::bank_special_pair(id1, id2, bank)) {
        zeot::special_pair_to_c(bank, out);  // from id1's side
    }
    *pair = out;
    return ZEOT_OK;
}

int32_t ZEOT_CALL zeot_bank_k_correction(int32_t id1, int32_t id2,
                                         struct zeot_k_correction* correction) {
    if (correction == nullptr) return ZEOT_ERR_NULL_POINTER;
    const std::int32_t code = zeot::check_bank_pair(id1, id2);
    if (code != ZEOT_OK) return code;
    zeot::KCorrectionOverride bank;
    zeot_k_correction out{};
    out.id1 = id1;
    out.id2 = id2;
    // The answer for a pair without a correction is present 0 with p1 = 1 and p2 to p4 = 0.
    out.p1 = 1.0;
    if (zeot::bank_k_correction(id1, id2, bank)) {
        out.present = 1;
        out.p1 = bank.p1;
        out.p2 = bank.p2;
        out.p3 = bank.p3;
        out.p4 = bank.p4;
    }
    *correction = out;
    return ZEOT_OK;
}

int32_t ZEOT_CALL zeot_pairs_check(int32_t n, const int32_t* ids, const struct zeot_pairs* pairs,
                                   char* buffer, int32_t size, int32_t* length) {
    // Null pairs are refused here, although pairs_from_c accepts them as no overrides.
    if (ids == nullptr || pairs == nullptr) return ZEOT_ERR_NULL_POINTER;
    if (n < 1 || n > ZEOT_MAX_COMPONENTS) return ZEOT_ERR_REFUSED_N;
    // Each identifier is compared with those before it: 1, 2, 1 fails at i = 2 against j = 0.
    // Refusals up to this point return the code alone and leave buffer and length as they were.
    for (int32_t i = 0; i < n; ++i) {
        if (!zeot::bank_id(ids[i])) return ZEOT_ERR_REFUSED_ID;
        for (int32_t j = 0; j < i; ++j) {
            if (ids[j] == ids[i]) return ZEOT_ERR_REFUSED_DUPLICATE_ID;
        }
    }
    zeot::PairOverrides converted;
    std::string message;
    const std::int32_t code = zeot::pairs_from_c(n, ids, pairs, converted, &message);
    // Runs on success as well, with an empty sentence, so the caller's buffer does not depend on
    // the outcome for being handled.
    const std::int32_t copied = zeot::copy_text(message.c_str(), buffer, size, length);
    // The refusal's code outranks the result of the copy, which is seen only when the pairs are
    // accepted.
    return code != ZEOT_OK ? code : copied;
}

}  // extern "C"

// The sizes are part of the C interface, and a change of layout that alters one stops the build.
// In the special pair, eight doubles take 64 of the 80 bytes and the identifiers, present and form
// the other 16.
static_assert(sizeof(zeot_pair_factor) == 16, "zeot_pair_factor has no padding");
static_assert(sizeof(zeot_special_pair) == 80, "zeot_special_pair has no padding");
static_assert(sizeof(zeot_k_correction) == 48, "zeot_k_correction has no padding");
