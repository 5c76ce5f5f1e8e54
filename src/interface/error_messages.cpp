// English descriptions of the codes that slot 4 of the result vector reports
// and of the statuses of the zeot_ functions.
#include "interface/text_buffer.hpp"
#include "zeot/zeot.h"

// Maps a numeric result code to a fixed English sentence, and offers the same text as a copy into
// a caller's buffer. The lookup is one switch over string literals, so it keeps no state,
// allocates nothing, and returns a pointer that stays valid for the whole run and must not be
// freed. The copying function passes that pointer to copy_text and returns its status. Numbers in
// the sentences, such as limits and iteration counts, are plain text, so a change to a solver or
// check limit has to be repeated here by hand.
extern "C" const char* ZEOT_CALL zeot_error_message(int32_t code) {
    switch (code) {
        case 0: return "No error.";
        case ZEOT_ERR_BUBBLE_SEARCH_OPEN:
            return "The bubble-temperature search did not close: the bubble point lies outside "
                   "the searched temperature range.";
        // In Celsius the range runs from -250 to 290 degrees, since 23.15 - 273.15 = -250 and
        // 563.15 - 273.15 = 290.
        case ZEOT_ERR_DEW_OUTSIDE_RANGE:
            return "The dew point lies outside the searched range of 23.15 K to 563.15 K.";
        // T0 and dT are the caller's own arguments to BUBTZEOT: T0 = 300 K with dT = 10 K searches
        // 290 K to 310 K.
        case ZEOT_ERR_BUBBLE_OUTSIDE_INTERVAL:
            return "The bubble point lies outside the searched interval [T0 - dT, T0 + dT].";
        case ZEOT_ERR_BUBBLE_INTERVAL_OPEN:
            return "The bubble-temperature search in [T0 - dT, T0 + dT] did not meet its "
                   "tolerance in 150 bisection steps.";
        case ZEOT_ERR_CRITICAL_PRESSURE:
            return "The pressure is at or above the critical pressure of the single component, "
                   "or the liquid heat capacity of the saturation state could not be evaluated.";
        case ZEOT_ERR_SCAN_BELOW_RANGE:
            return "The saturation-temperature scan fell below its lowest temperature.";
        case ZEOT_ERR_ROOT_NOT_CONVERGED:
            return "A volume root of the equation of state did not converge in 50 iterations.";
        case ZEOT_ERR_FLASH_NOT_CONVERGED:
            return "The isothermal flash did not converge in 100 passes.";
        case ZEOT_ERR_ENTHALPY_SEARCH:
            return "The temperature search for the given enthalpy did not converge in 60 "
                   "evaluations.";
        case ZEOT_ERR_ENTHALPY_RANGE:
            return "The given enthalpy lies outside the range spanned between 13.15 K and "
                   "523.15 K at this pressure.";
        case ZEOT_ERR_ENTROPY_SEARCH:
            return "The temperature search for the given entropy did not converge in 60 "
                   "evaluations.";
        case ZEOT_ERR_ENTROPY_RANGE:
            return "The given entropy lies outside the range spanned between 13.15 K and "
                   "523.15 K at this pressure.";
        case ZEOT_ERR_IDEAL_ESTIMATE:
            return "The ideal estimate of the saturation temperature did not converge in 200 "
                   "iterations.";
        case ZEOT_ERR_FLASH_SCAN:
            return "The flash scan for the saturation temperature did not converge in 80 passes.";
        case ZEOT_ERR_SATURATION_REFINE:
            return "The refinement of the saturation temperature failed.";
        case ZEOT_ERR_SATURATION_PRESSURE:
            return "The saturation pressure did not converge in 100 pressure updates.";
        case ZEOT_ERR_ENTHALPY_SPLIT:
            return "The two-phase split at the boiling temperature did not meet the given "
                   "enthalpy.";
        case ZEOT_ERR_ENTROPY_SPLIT:
            return "The two-phase split at the boiling temperature did not meet the given entropy.";
        // failure_code substitutes this code whenever a solver fails with err at 0 or below; a
        // positive err is passed on unchanged.
        case ZEOT_ERR_SOLVER_FAILED:
            return "The solver failed without a more specific code (for example the K-values of "
                   "the saturation state did not settle).";
        case ZEOT_ERR_NO_SATURATION_POINT:
            return "There is no saturation point at this temperature (or pressure): the "
                   "saturation curve traced from a point that converged ends in its critical "
                   "region before reaching it, or the feed's phase envelope, traced as one "
                   "closed curve, has no point of this side there.";
        case ZEOT_ERR_ENVELOPE_START:
            return "The phase envelope found no saturation point of the mixture at its start "
                   "pressure.";
        case ZEOT_ERR_ENVELOPE_STOPPED:
            return "The phase envelope's continuation failed before the curve closed; the points "
                   "traced so far are kept.";
        case ZEOT_ERR_CRITICAL_POINT:
            return "The criticality conditions of the equation of state were not met from the "
                   "start of the search: no critical point was found.";
        case ZEOT_ERR_COINCIDING_ROOTS:
            return "The saturation state was found with liquid and vapour volumes within 0.5 % of "
                   "each other: the state is at or too close to a critical point.";
        case ZEOT_ERR_NO_ROOT:
            return "The equation of state has no volume root of the requested kind (liquid or "
                   "vapour) at this state.";
        case ZEOT_ERR_WATER_METHANOL:
            return "The water-methanol liquid enthalpy correction failed.";
        // The count is tested before the identifiers and fractions because it bounds the loops
        // that read them. The 20 here stands for kMaxComponents, and the 48 in the next message
        // for kBankSize.
        case ZEOT_ERR_REFUSED_N:
            return "Refused: the number of components must be 1 to 20.";
        // The legacy exports take identifiers as doubles and truncate them before the range test,
        // so 48.9 is accepted as 48 while 0.9 becomes 0 and is refused.
        case ZEOT_ERR_REFUSED_ID:
            return "Refused: a component identifier is not finite or not 1 to 48.";
        // Duplicates are compared after truncation, so 3.2 and 3.9 both count as 3. Each
        // identifier is compared with the earlier ones as it is read, so 5, 5, 99 gives this code
        // and not the one for the invalid 99.
        case ZEOT_ERR_REFUSED_DUPLICATE_ID:
            return "Refused: the same component identifier appears twice.";
        // Also reported for the estimate T0 of BUBTZEOT, not only for the temperature argument T.
        case ZEOT_ERR_REFUSED_TEMPERATURE:
            return "Refused: the temperature must be finite and positive.";
        // The legacy check runs before the conversion from Pa to kPa, so a refused call leaves the
        // caller's pressure variable unchanged.
        case ZEOT_ERR_REFUSED_PRESSURE:
            return "Refused: the pressure must be finite and positive.";
        // Only finiteness is tested for this code, so a negative enthalpy or entropy passes.
        case ZEOT_ERR_REFUSED_STATE_VALUE:
            return "Refused: the enthalpy, entropy, temperature half-width or liquid fraction is "
                   "not finite.";
        case ZEOT_ERR_REFUSED_COMPOSITION:
            return "Refused: a mole fraction is negative or not finite.";
        // The sum need not be 1. c_mixture_refusal also returns this code when the sum overflows:
        // two amounts of 1e308 are each finite but add up to infinity.
        case ZEOT_ERR_REFUSED_COMPOSITION_SUM:
            return "Refused: the mole fractions must have a positive sum.";
        // Applies to PLZEOT alone, the export that sets L_in without L_out. A NaN or infinite
        // fraction is caught earlier under the state-value code.
        case ZEOT_ERR_REFUSED_LIQUID_FRACTION:
            return "Refused: the liquid fraction of a saturation-pressure call must lie between 0 "
                   "and 1.";
        // This can follow a solve that succeeded: compute_export scans the finished result vector,
        // and a single NaN or infinity replaces the whole answer with this code.
        case ZEOT_ERR_NOT_FINITE:
            return "The answer held a value that is not finite (the state lies outside the range "
                   "where the correlations are defined).";
        // The legacy exports signal a null argument through their return value,
        // ZEOT_RETURN_NULL_ARGUMENT, because the result vector itself may be the null pointer.
        case ZEOT_ERR_NULL_POINTER:
            return "A required pointer argument of a zeot_ function is null.";
        case ZEOT_ERR_TRUNCATED:
            return "The text or array did not fit into the caller's buffer: a truncated copy "
                   "was made and the full length reported.";
        case ZEOT_ERR_NO_SUCH_ALIAS:
            return "The alias index lies outside 0 to the number of aliases of the component "
                   "minus 1.";
        case ZEOT_ERR_NO_SUCH_CALCULATION:
            return "The calculation is not one of the ZEOT_CALC_ values.";
        case ZEOT_ERR_REFUSED_COUNT:
            return "Refused: the number of points or of threads is negative.";
        case ZEOT_ERR_OUT_OF_MEMORY:
            return "There was no memory for the model state of the calculation.";
        case ZEOT_ERR_UNKNOWN_COMPONENT:
            return "Unknown component: not a data-bank name, an alias or an identifier 1 to 48.";
        case ZEOT_ERR_PAIR_DATA:
            return "Refused: interaction parameters of a pair (a pair of one component, a value "
                   "that is not finite, a pair factor of 0, or more than 20 K-value correction "
                   "pairs).";
        // A code added without its own case ends up here, as does any negative value.
        default: return "Unknown error code.";
    }
}

extern "C" int32_t ZEOT_CALL zeot_error_message_copy(int32_t code, char* buffer, int32_t size,
                                                     int32_t* length) {
    // The default branch guarantees a non-null string, so copy_text gets a valid source for every
    // code.
    return zeot::copy_text(zeot_error_message(code), buffer, size, length);
}
