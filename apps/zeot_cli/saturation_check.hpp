// Recognises saturation answers that describe no phase boundary. Above the
// critical region the bubble and dew solvers can settle on the trivial
// solution, where the incipient phase is the feed itself (same composition,
// or the same volume root for both phases), and report it as a success. The
// tool warns about such answers and leaves them out of phase envelopes.
#pragma once

#include <optional>
#include <string>

#include "zeot/zeot.hpp"

namespace zeot::cli {

// For a saturation state (bubble, dew, saturation temperature or pressure):
// the reason it is trivial, or nullopt for a state with two distinct phases
// and for the flashes.
std::optional<std::string> trivial_saturation(const Mixture& mixture, const State& s);

}  // namespace zeot::cli
