// The built-in ideal-gas tables of the hydrogen identifiers (calorie units),
// indexed [set - 1][grid point]: set 1 = id 29, set 2 = id 2, set 3 = id 28.
#pragma once

namespace zeot {

constexpr int kHydrogenTableSets = 3;
constexpr int kEntropyGridPoints = 60;  // 10 K .. 5000 K
constexpr int kCaloricGridPoints = 58;  // the same without 450 K and 550 K

extern const double kEntropyGridT[kEntropyGridPoints];  // K
extern const double kCaloricGridT[kCaloricGridPoints];  // K
extern const double kHydrogenHeatCapacity[kHydrogenTableSets][kCaloricGridPoints];  // cal/(mol K)
extern const double kHydrogenEntropy[kHydrogenTableSets][kEntropyGridPoints];  // cal/(mol K), 1 atm
extern const double kHydrogenEnthalpy[kHydrogenTableSets][kCaloricGridPoints];  // cal/mol

}  // namespace zeot
