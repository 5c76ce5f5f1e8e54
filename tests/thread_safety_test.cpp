// The exports from several threads at once: the library serialises the calls
// itself, so every answer is bit for bit the one the same call gives when the
// calls are made one after the other, whichever calls of other threads ran
// around it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "export_calls.hpp"

namespace zeot::test {
namespace {

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 300;

struct ThreadReport {
    int calls = 0;
    int mismatches = 0;
    std::string first_mismatch;
};

TEST(ThreadSafety, ConcurrentCallsGiveTheSingleThreadedAnswers) {
    const std::vector<Call> table = varied_calls();
    std::vector<Call> expected = table;
    for (Call& c : expected) make_call(c);

    std::atomic<int> waiting{kThreads};
    std::vector<ThreadReport> reports(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread its own order of the mixed exports.
            std::mt19937 rng(static_cast<unsigned>(1000 + t));
            std::uniform_int_distribution<std::size_t> pick(0, table.size() - 1);
            ThreadReport& r = reports[t];
            // Start together, so that the calls overlap from the first.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int k = 0; k < kCallsPerThread; ++k) {
                const std::size_t i = pick(rng);
                Call c = table[i];
                make_call(c);
                ++r.calls;
                if (!same_outcome(c, expected[i])) {
                    if (r.mismatches++ == 0) r.first_mismatch = describe(table[i]);
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(reports[t].calls, kCallsPerThread) << "thread " << t;
        EXPECT_EQ(reports[t].mismatches, 0)
            << "thread " << t << ", first mismatch: " << reports[t].first_mismatch;
    }
}

}  // namespace
}  // namespace zeot::test
