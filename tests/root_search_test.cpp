// Reverse-communication root search.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "model/root_search.hpp"

namespace zeot {
namespace {

struct SearchRun {
    int final_state;
    double root;
    std::vector<double> evaluated;
};

// Drives the search like its callers do, stopping on |f| < tol.
SearchRun drive(const std::function<double(double)>& f, double A0, double B0, double tol,
          int max_evaluations = 100) {
    RootSearch s;
    s.A0 = A0;
    s.B0 = B0;
    s.state = kRootStart;
    SearchRun run{0, 0.0, {}};
    for (int k = 0; k < max_evaluations; ++k) {
        root_search_step(s);
        if (s.state == kRootStart || s.state == kRootNoSignChange) {
            run.final_state = s.state;
            run.root = s.SOL;
            return run;
        }
        run.evaluated.push_back(s.X);
        s.FON = f(s.X);
        if (std::fabs(s.FON) < tol) {
            run.final_state = 0;
            run.root = s.X;
            return run;
        }
    }
    run.final_state = -1;
    return run;
}

TEST(RootSearch, EvaluationOrderAndNoSignChange) {
    // Same sign at A0, midpoint and B0: code 2 after exactly three evaluations.
    const SearchRun none = drive([](double x) { return x * x + 1.0; }, 0.0, 1.0, 1e-12);
    EXPECT_EQ(none.final_state, kRootNoSignChange);
    ASSERT_EQ(none.evaluated.size(), 3u);
    EXPECT_EQ(none.evaluated[0], 0.0);
    EXPECT_EQ(none.evaluated[1], 0.5);
    EXPECT_EQ(none.evaluated[2], 1.0);

    // A sign change in the lower half: B0 is never evaluated.
    const SearchRun lower = drive([](double x) { return x - 0.2; }, 0.0, 1.0, 1e-12);
    for (double X : lower.evaluated) EXPECT_NE(X, 1.0);
}

TEST(RootSearch, LinearFunctionIsFoundByTheFirstFalsePosition) {
    const SearchRun r = drive([](double x) { return 3.0 * x - 2.7; }, 0.0, 1.0, 1e-12);
    EXPECT_EQ(r.final_state, 0);
    EXPECT_NEAR(r.root, 0.9, 1e-12);
    ASSERT_EQ(r.evaluated.size(), 4u);  // A0, midpoint, B0, false position
}

TEST(RootSearch, ConvergesOnCurvedFunctionsAndStaysInsideTheBracket) {
    const std::function<double(double)> cases[] = {
        [](double x) { return std::exp(5.0 * x) - 20.0; },
        [](double x) { return std::tanh(30.0 * (x - 0.37)); },
        [](double x) { return (x - 0.8) * (x - 0.8) * (x - 0.8); },
        [](double x) { return 1.0 / (x + 0.01) - 3.0; },
    };
    for (const auto& f : cases) {
        const SearchRun r = drive(f, 0.0, 1.0, 1e-10);
        ASSERT_EQ(r.final_state, 0);
        for (double X : r.evaluated) {
            EXPECT_GE(X, 0.0);
            EXPECT_LE(X, 1.0);
        }
    }
}

TEST(RootSearch, VanishingSlopeFallsBackToBisection) {
    // f is flat at both ends of the first bisection: the curvature step divides
    // by a zero slope and must be replaced by a midpoint inside the bracket.
    const auto f = [](double x) { return x < 0.5 ? -1.0 : (x < 0.75 ? -1.0 : 1.0); };
    const SearchRun r = drive(f, 0.0, 1.0, 1e-12, 60);
    for (double X : r.evaluated) {
        EXPECT_TRUE(std::isfinite(X));
        EXPECT_GE(X, 0.0);
        EXPECT_LE(X, 1.0);
    }
}

}  // namespace
}  // namespace zeot
