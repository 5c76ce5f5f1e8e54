#include "saturation_check.hpp"

#include <algorithm>
#include <cmath>

namespace zeot::cli {

namespace {

// Largest difference of mole fractions below which the incipient phase is
// taken for the feed. Distinct saturation states differ by far more; the
// trivial solutions the solvers return agree to about 1e-12.
constexpr double kSameComposition = 1e-7;
// Relative difference of the phase densities below which both phases are
// one volume root.
constexpr double kSameDensity = 1e-6;

}  // namespace

std::optional<std::string> trivial_saturation(const Mixture& mixture, const State& s) {
    bool saturation = true;
    switch (s.calculation) {
        case Calculation::flash_tp:
        case Calculation::flash_ph:
        case Calculation::flash_ps: saturation = false; break;
        default: break;
    }
    if (!saturation || !s.liquid.present || !s.vapour.present) return std::nullopt;
    // The incipient phase is the one that is not the feed: the vapour at a
    // bubble point (liquid fraction 1), the liquid at a dew point.
    const PhaseState& incipient = s.liquid_fraction != 0.0 ? s.vapour : s.liquid;
    // The feed's fractions are used as given; the phases' sum to 1.
    const std::vector<double>& z = mixture.fractions();
    double sum = 0.0;
    for (double v : z) sum += v;
    double largest = 0.0;
    for (std::size_t i = 0; i < z.size() && i < incipient.composition.size(); ++i) {
        largest = std::max(largest, std::fabs(incipient.composition[i] - z[i] / sum));
    }
    // A feed of one component has the composition of every phase: only the
    // volume roots tell its saturation states apart.
    std::size_t present = 0;
    for (double v : z) present += v > 0.0 ? 1 : 0;
    if (present > 1 && largest < kSameComposition) {
        return std::string("the incipient phase has the feed's composition (trivial solution)");
    }
    const double rl = s.liquid.density;
    const double rv = s.vapour.density;
    if (std::fabs(rl - rv) <= kSameDensity * std::max(std::fabs(rl), std::fabs(rv))) {
        return std::string("liquid and vapour have the same density (one volume root)");
    }
    return std::nullopt;
}

}  // namespace zeot::cli
