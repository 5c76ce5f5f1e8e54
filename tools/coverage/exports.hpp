// The eight legacy exports as the sweep calls them: one wrapper per export
// that passes the arguments as the header prescribes, keeps the result vector
// and checks, on every call, the rules every answer must keep (return value
// 0, every slot finite, a failure zero-filled with a code, the pressure
// rewritten to kPa, the given state reported back). A broken rule is an
// invariant violation; the sweep's exit status reports them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace coverage {

enum class Export { HTZEOT, THZEOT, TSZEOT, TLZEOT, PLZEOT, BUBZEOT, BUBTZEOT, DEWZEOT };
constexpr int kExportCount = 8;
const char* export_name(Export e);
inline int index_of(Export e) { return static_cast<int>(e); }

// Which saturation point: the dew point (L = 0) or the bubble point (L = 1).
enum class Side { dew = 0, bubble = 1 };
const char* side_name(Side s);  // "dew" / "bubble"

struct Mixture {
    std::string system;         // e.g. "methane-ethane"
    std::vector<int> ids;       // data-bank identifiers
    std::vector<double> z;      // overall mole fractions
    // "ids [7,9] z [0.5,0.5]"
    std::string describe() const;
    bool pure() const { return ids.size() == 1; }
};

struct Outcome {
    std::array<double, 80> res{};
    bool ok() const { return res[3] <= 1.0; }
    int code() const { return ok() ? 0 : static_cast<int>(res[3]); }
    double P() const { return res[0]; }            // Pa
    double T() const { return res[1]; }            // K
    double V() const { return res[3]; }            // vapour fraction
    double v_liquid() const { return res[10]; }    // L/mol
    double v_vapour() const { return res[11]; }    // L/mol
    double H() const { return res[24]; }           // J/mol
    double S() const { return res[25]; }           // J/(mol K)
    // "T = 201.2345 K" or "code 90"
    std::string brief_T() const;
    std::string brief_P() const;
};

// Relative distance of two volumes, |a - b| / max(a, b).
double volume_gap(double a, double b);

class Caller {
public:
    Outcome ht(const Mixture& m, double T, double P_Pa);
    Outcome th(const Mixture& m, double P_Pa, double H);
    Outcome ts(const Mixture& m, double P_Pa, double S);
    Outcome tl(const Mixture& m, double P_Pa, Side side);
    Outcome pl(const Mixture& m, double T, Side side);
    Outcome bub(const Mixture& m, double P_Pa);
    Outcome bubt(const Mixture& m, double P_Pa, double T0, double dT);
    Outcome dew(const Mixture& m, double P_Pa);

    long calls(Export e) const { return calls_[index_of(e)]; }
    long successes(Export e) const { return successes_[index_of(e)]; }
    long violations() const { return violations_; }
    const std::vector<std::string>& violation_examples() const { return violation_examples_; }

private:
    void check(Export e, const Mixture& m, const std::string& args, int ret, const Outcome& o,
               double P_in, double P_after, double L_after, Side side);
    void violate(Export e, const Mixture& m, const std::string& args, const std::string& what);

    std::array<long, kExportCount> calls_{};
    std::array<long, kExportCount> successes_{};
    long violations_ = 0;
    std::vector<std::string> violation_examples_;
};

}  // namespace coverage
