// zeot_calculate and zeot_calculate_batch: bit for bit the answers of the
// legacy exports for the same arguments, from several threads at once, in
// batches of any thread count, and the refusal of arguments outside their
// contract with the header's codes.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "export_calls.hpp"

namespace zeot::test {
namespace {

// Every enumerator returns from the switch. The 0 after it is not a calculation zeot_calculate
// accepts: the contract test below expects ZEOT_ERR_NO_SUCH_CALCULATION for it.
std::int32_t calculation_of(Export e) {
    switch (e) {
        case Export::HT: return ZEOT_CALC_FLASH_TP;
        case Export::TH: return ZEOT_CALC_FLASH_PH;
        case Export::TS: return ZEOT_CALC_FLASH_PS;
        case Export::TL: return ZEOT_CALC_SATURATION_TEMPERATURE;
        case Export::PL: return ZEOT_CALC_SATURATION_PRESSURE;
        case Export::BUB: return ZEOT_CALC_BUBBLE_TEMPERATURE;
        case Export::BUBT: return ZEOT_CALC_BUBBLE_TEMPERATURE_NEAR;
        case Export::DEW: return ZEOT_CALC_DEW_TEMPERATURE;
    }
    return 0;
}

// All seven inputs are copied whatever the calculation, so the fields it has no use for carry
// whatever the Call holds.
zeot_point point_of(const Call& c) {
    zeot_point p{};
    p.T = c.T;
    p.P = c.P;
    p.H = c.H;
    p.S = c.S;
    p.liquid_fraction = c.L;
    p.T0 = c.T0;
    p.dT = c.dT;
    return p;
}

// The legacy exports take ids as doubles, the new functions as 32-bit integers. The cast
// truncates, so 7.0 becomes 7 and a fractional id would lose its fraction.
std::vector<std::int32_t> int_ids(const Call& c) {
    std::vector<std::int32_t> ids;
    for (double id : c.ids) ids.push_back(static_cast<std::int32_t>(id));
    return ids;
}

// What zeot_calculate gives for the arguments of a legacy call (made before
// the legacy call rewrites any of them).
struct Outcome {
    // The starting values are sentinels: same_as_legacy takes a res still full of -1.0 and a
    // quality still at -77 as proof that a failed call wrote nothing. Changing them here means
    // changing them there too.
    std::int32_t ret = -1;
    std::vector<double> res = std::vector<double>(ZEOT_RESULT_SIZE, -1.0);
    std::int32_t quality = -77;
};

// Leaves the Call as it is; ids and p are local copies that live until the call has returned.
Outcome calculate(const Call& c) {
    Outcome o;
    const std::vector<std::int32_t> ids = int_ids(c);
    const zeot_point p = point_of(c);
    o.ret = zeot_calculate(calculation_of(c.e), c.N, ids.data(), c.z.data(), &p, o.res.data(),
                           &o.quality);
    return o;
}

// The legacy call's answer in the form of zeot_calculate: the code of slot 4
// returned with nothing written, or 0 with the result vector and the quality.
bool same_as_legacy(const Outcome& o, const Call& legacy, std::string& why) {
    // Slot numbers count from 1, hence the - 1. The slot serves two purposes: up to 1.0 it is a
    // vapour fraction, above 1.0 an error code, so a legacy 503.0 requires a return value of 503.
    const double v = legacy.res[ZEOT_SLOT_VAPOUR_FRACTION - 1];
    if (v > 1.0) {
        if (o.ret != static_cast<std::int32_t>(v)) {
            why = "returned " + std::to_string(o.ret) + ", slot 4 holds " + std::to_string(v);
            return false;
        }
        for (double x : o.res) {
            if (!same_bits(x, -1.0)) {
                why = "a failed call wrote into res";
                return false;
            }
        }
        if (o.quality != -77) {
            why = "a failed call wrote the quality";
            return false;
        }
        return true;
    }
    if (o.ret != 0) {
        why = "returned " + std::to_string(o.ret) + " for a solved call";
        return false;
    }
    // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, while a NaN with the
    // same bits counts as equal.
    if (std::memcmp(o.res.data(), legacy.res.data(), ZEOT_RESULT_SIZE * sizeof(double)) != 0) {
        why = "result vectors differ";
        return false;
    }
    // Only the BUB call is held to the quality of its legacy answer; for every other export a
    // solved call must report 0.
    const std::int32_t quality = legacy.e == Export::BUB ? legacy.quality : 0;
    if (o.quality != quality) {
        why = "quality " + std::to_string(o.quality) + ", expected " + std::to_string(quality);
        return false;
    }
    return true;
}

// Works on a copy because make_call rewrites arguments as well as results. The caller's table
// keeps the original inputs, and entry i of both vectors belongs to the same call.
std::vector<Call> legacy_answers(const std::vector<Call>& table) {
    std::vector<Call> answered = table;
    for (Call& c : answered) make_call(c);
    return answered;
}

TEST(CalculateFunctions, EveryCallIsTheLegacyExportsAnswer) {
    const std::vector<Call> table = varied_calls();
    const std::vector<Call> legacy = legacy_answers(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::string why;
        EXPECT_TRUE(same_as_legacy(calculate(table[i]), legacy[i], why))
            << describe(table[i]) << ": " << why;
    }
}

TEST(CalculateFunctions, ConcurrentCallsGiveTheLegacyAnswers) {
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 60;
    const std::vector<Call> table = varied_calls();
    const std::vector<Call> legacy = legacy_answers(table);
    // Start gate: each thread counts itself down and then yields until the count reaches 0, so
    // that no thread begins its calls before all eight are running and the calls really overlap.
    std::atomic<int> waiting{kThreads};
    std::vector<std::string> first_mismatch(kThreads);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined before the test ends.
        threads.emplace_back([&, t] {
            // A fixed seed for each thread, 2000 to 2007, gives the threads different sequences of
            // calls and makes a failing one repeatable.
            std::mt19937 rng(static_cast<unsigned>(2000 + t));
            std::uniform_int_distribution<std::size_t> pick(0, table.size() - 1);
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int k = 0; k < kCallsPerThread; ++k) {
                const std::size_t i = pick(rng);
                std::string why;
                // The counter is only reached on a mismatch, and the post-increment yields 0 just
                // for the first, so later ones are counted without replacing the message. Each
                // thread touches only its own element t, so no lock is needed.
                if (!same_as_legacy(calculate(table[i]), legacy[i], why) &&
                    mismatches[t]++ == 0) {
                    first_mismatch[t] = describe(table[i]) + ": " + why;
                }
            }
        });
    }
    // Joining comes before the counters and messages are read; reading them earlier would race
    // with the threads.
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t << ", first: " << first_mismatch[t];
    }
}

// A batch of one mixture: the points, and what the batch wrote.
struct Batch {
    std::int32_t calculation = ZEOT_CALC_FLASH_TP;
    std::vector<std::int32_t> ids = {7, 9};  // methane, ethane
    std::vector<double> z = {0.5, 0.5};
    std::vector<zeot_point> points;
    std::vector<double> res;
    std::vector<std::int32_t> codes, qualities;

    // Resizes and refills the outputs on every run, so the same batch can be run again with
    // another thread count without a result left from the previous run passing for a new one.
    std::int32_t run(std::int32_t threads) {
        const std::size_t n = points.size();
        res.assign(n * ZEOT_RESULT_SIZE, -1.0);
        codes.assign(n, -1);
        qualities.assign(n, -77);
        return zeot_calculate_batch(calculation, static_cast<std::int32_t>(ids.size()),
                                    ids.data(), z.data(), static_cast<std::int32_t>(n),
                                    points.data(), res.data(), codes.data(), qualities.data(),
                                    threads);
    }
};

// Every point of the batch against zeot_calculate of the same point: the
// result vector (the legacy failure form where it failed), code and quality.
void expect_single_answers(const Batch& b, const std::string& label) {
    for (std::size_t k = 0; k < b.points.size(); ++k) {
        // Zeros, not -1.0: zeot_calculate leaves res alone on failure, so the expected row of a
        // failed point is all zeros with the code in slot 4, for example 503.0 there and 0.0
        // elsewhere. The quality expected of a failed point is 0 for the same reason.
        std::vector<double> res(ZEOT_RESULT_SIZE, 0.0);
        std::int32_t quality = 0;
        const std::int32_t code =
            zeot_calculate(b.calculation, static_cast<std::int32_t>(b.ids.size()), b.ids.data(),
                           b.z.data(), &b.points[k], res.data(), &quality);
        if (code != 0) res[ZEOT_SLOT_VAPOUR_FRACTION - 1] = code;
        SCOPED_TRACE(label + ", point " + std::to_string(k));
        EXPECT_EQ(b.codes[k], code);
        EXPECT_EQ(b.qualities[k], quality);
        // The rows lie end to end, so point k starts at element k * ZEOT_RESULT_SIZE.
        EXPECT_EQ(std::memcmp(b.res.data() + k * ZEOT_RESULT_SIZE, res.data(),
                              ZEOT_RESULT_SIZE * sizeof(double)),
                  0);
    }
}

TEST(CalculateBatch, EveryPointIsTheSingleCallsAnswerWhateverTheThreads) {
    Batch tp;
    // Across the two-phase region, with refused (T <= 0) and unsolvable points.
    for (int i = 0; i < 40; ++i) {
        zeot_point p{};
        // T runs from 140 K to 335 K in steps of 5 K. P climbs from 0.5 MPa to 3.4 MPa over the
        // first 30 points and starts again at 0.5 MPa from i = 30.
        p.T = 140.0 + 5.0 * i;
        p.P = 0.5e6 + 1.0e5 * (i % 30);
        tp.points.push_back(p);
    }
    tp.points[5].T = -1.0;                 // 503
    tp.points[6].P = std::nan("");         // 504
    Batch bubble;
    bubble.calculation = ZEOT_CALC_BUBBLE_TEMPERATURE;
    for (double P : {5.0e5, 1.0e6, 2.0e6, 4.0e6, 8.0e6}) {
        zeot_point p{};
        p.P = P;
        bubble.points.push_back(p);
    }
    Batch ph;
    ph.calculation = ZEOT_CALC_FLASH_PH;
    for (double H : {5110.0, 1.0e7, 2000.0, -5000.0}) {  // 1e7: code 60
        zeot_point p{};
        p.P = 2.0e6;
        p.H = H;
        ph.points.push_back(p);
    }
    for (Batch* b : {&tp, &bubble, &ph}) {
        // Eight threads exceed the five bubble points and the four enthalpy points, so the case of
        // more threads than points is covered. 0 is accepted as a thread count, whereas the
        // contract test expects -1 to be refused.
        for (std::int32_t threads : {1, 3, 8, 0}) {
            // The batch returns ZEOT_OK even though some points fail; a point's failure shows only
            // in its own code.
            ASSERT_EQ(b->run(threads), ZEOT_OK);
            expect_single_answers(*b, "calculation " + std::to_string(b->calculation) +
                                          ", threads " + std::to_string(threads));
        }
    }
    // Named codes pin down the failures, since the comparison above would also hold if the batch
    // and the single call were wrong in the same way.
    EXPECT_EQ(tp.codes[5], ZEOT_ERR_REFUSED_TEMPERATURE);
    EXPECT_EQ(tp.codes[6], ZEOT_ERR_REFUSED_PRESSURE);
    EXPECT_EQ(ph.codes[1], ZEOT_ERR_ENTHALPY_RANGE);
    EXPECT_GT(bubble.qualities[1], -1);
}

TEST(CalculateBatch, AMixtureOutsideTheContractFailsEveryPoint) {
    Batch b;
    b.points.assign(3, zeot_point{200.0, 2.0e6, 0, 0, 0, 0, 0});
    // The mixture is shared by all points, yet its refusal is reported through the code of each
    // point and not through the return value.
    b.ids = {7, 7};
    ASSERT_EQ(b.run(2), ZEOT_OK);
    for (std::int32_t code : b.codes) EXPECT_EQ(code, ZEOT_ERR_REFUSED_DUPLICATE_ID);
    b.ids = {};
    b.z = {};
    // data() of a vector without storage may be null, and the call could then be refused for its
    // pointer before n = 0 is looked at.
    b.ids.reserve(1);  // a valid pointer for n = 0
    b.z.reserve(1);
    ASSERT_EQ(b.run(2), ZEOT_OK);
    for (std::int32_t code : b.codes) EXPECT_EQ(code, ZEOT_ERR_REFUSED_N);
}

// Arguments outside the contract of the functions themselves: the header's
// code, and nothing written.
TEST(CalculateFunctions, ArgumentsOutsideTheContractAreRefusedWithNothingWritten) {
    const std::int32_t ids[2] = {7, 9};
    const double z[2] = {0.5, 0.5};
    const zeot_point p{200.0, 2.0e6, 0, 0, 0, 0, 0};
    double res[ZEOT_RESULT_SIZE];
    std::int32_t codes[1] = {-1}, qualities[1] = {-77};
    std::int32_t quality = -77;
    // Captures by reference, so it sees the arrays as they are when it is called, after the fill
    // below and after all the cases.
    auto untouched = [&] {
        for (double x : res) {
            if (!same_bits(x, -1.0)) return false;
        }
        return quality == -77 && codes[0] == -1 && qualities[0] == -77;
    };
    std::fill(std::begin(res), std::end(res), -1.0);

    struct Case {
        const char* what;
        std::int32_t expected;
        std::int32_t got;
    };
    // The calls run in order while this array is being initialised and share the same output
    // arrays. A write by any of them would remain, so one check of the sentinels afterwards covers
    // them all.
    const Case cases[] = {
        {"ids NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate(ZEOT_CALC_FLASH_TP, 2, nullptr, z, &p, res, &quality)},
        {"z NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate(ZEOT_CALC_FLASH_TP, 2, ids, nullptr, &p, res, &quality)},
        {"point NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, nullptr, res, &quality)},
        {"res NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, &p, nullptr, &quality)},
        {"calculation 0", ZEOT_ERR_NO_SUCH_CALCULATION,
         zeot_calculate(0, 2, ids, z, &p, res, &quality)},
        {"calculation 9", ZEOT_ERR_NO_SUCH_CALCULATION,
         zeot_calculate(9, 2, ids, z, &p, res, &quality)},
        {"refused T", ZEOT_ERR_REFUSED_TEMPERATURE,
         [&] {
             // The lambda is invoked on the spot, which lets the refused point be declared inside
             // the initialiser.
             const zeot_point cold{0.0, 2.0e6, 0, 0, 0, 0, 0};
             return zeot_calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, &cold, res, &quality);
         }()},
        {"batch ids NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, nullptr, z, 1, &p, res, codes, qualities, 1)},
        {"batch z NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, nullptr, 1, &p, res, codes, qualities,
                              1)},
        {"batch points NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, nullptr, res, codes, qualities,
                              1)},
        {"batch res NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, &p, nullptr, codes, qualities,
                              1)},
        {"batch codes NULL", ZEOT_ERR_NULL_POINTER,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, &p, res, nullptr, qualities, 1)},
        {"batch calculation -1", ZEOT_ERR_NO_SUCH_CALCULATION,
         zeot_calculate_batch(-1, 2, ids, z, 1, &p, res, codes, qualities, 1)},
        {"batch count -1", ZEOT_ERR_REFUSED_COUNT,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, -1, &p, res, codes, qualities, 1)},
        {"batch threads -1", ZEOT_ERR_REFUSED_COUNT,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, &p, res, codes, qualities, -1)},
        {"batch of no points", ZEOT_OK,
         zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 0, &p, res, codes, qualities, 4)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // Must come before the calls below, which succeed and overwrite res and codes.
    EXPECT_TRUE(untouched());

    // The quality and the qualities are optional.
    EXPECT_EQ(zeot_calculate(ZEOT_CALC_FLASH_TP, 2, ids, z, &p, res, nullptr), ZEOT_OK);
    EXPECT_EQ(zeot_calculate_batch(ZEOT_CALC_FLASH_TP, 2, ids, z, 1, &p, res, codes, nullptr, 1),
              ZEOT_OK);
    // codes[0] still held -1 until the batch without qualities ran, so this shows that the code is
    // written even when the qualities are left out.
    EXPECT_EQ(codes[0], ZEOT_OK);
}

}  // namespace
}  // namespace zeot::test
