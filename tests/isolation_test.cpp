// Every call is complete in itself: the answer of a call (return value, every
// slot of res, and what it leaves in the caller's P, L and quality) is bit for
// bit the one the same call gives as the first call of a fresh process,
// whatever the process computed before. The fresh answers come from child
// processes of this test program, each making one call of the table before
// anything else runs in it; the table is then run in this process in several
// shuffled orders.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_calls.hpp"

extern char** environ;

namespace zeot::test {
namespace {

// A child process started with this variable makes call number <value> of
// varied_calls() and prints what it left behind.
constexpr const char* kFreshCallVariable = "ZEOT_FRESH_CALL_INDEX";

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// What a call left behind, as text: ret, quality, then P, L and the 80 slots
// as bit patterns.
std::string serialise(const Call& c) {
    std::ostringstream out;
    out << c.ret << ' ' << c.quality << std::hex;
    out << ' ' << bits(c.P) << ' ' << bits(c.L);
    for (double v : c.res) out << ' ' << bits(v);
    out << '\n';
    return out.str();
}

// The names of the items of serialise(), for a readable mismatch.
std::string item_name(std::size_t k) {
    if (k == 0) return "return value";
    if (k == 1) return "quality";
    if (k == 2) return "P";
    if (k == 3) return "L";
    return "slot " + std::to_string(k - 3);
}

std::vector<std::string> items(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> v;
    std::string t;
    while (in >> t) v.push_back(t);
    return v;
}

std::string differences(const std::string& a, const std::string& b) {
    const auto x = items(a);
    const auto y = items(b);
    if (x.size() != y.size()) return "different item counts";
    std::string d;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (x[k] != y[k]) d += item_name(k) + " (" + x[k] + " vs " + y[k] + ") ";
    }
    return d;
}

// Runs in a child process before main: the one call, its outcome on stdout,
// and the end of the process, so that nothing else ever runs in it.
[[maybe_unused]] const bool kIsFreshCallChild = [] {
    const char* index = std::getenv(kFreshCallVariable);
    if (index == nullptr) return false;
    std::vector<Call> calls = varied_calls();
    const unsigned long i = std::strtoul(index, nullptr, 10);
    if (i >= calls.size()) std::_Exit(2);
    Call& c = calls[i];
    make_call(c);
    const std::string out = serialise(c);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::_Exit(0);
}();

std::string this_program() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    return path;
}

// The outcome of call i made first thing in a fresh process.
std::string fresh_outcome(std::size_t i) {
    const std::string program = this_program();
    EXPECT_FALSE(program.empty());
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, kFreshCallVariable, std::strlen(kFreshCallVariable)) != 0) {
            env_strings.push_back(*e);
        }
    }
    env_strings.push_back(std::string(kFreshCallVariable) + "=" + std::to_string(i));
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};

    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) return "spawn failed";
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child of call " << i;
    return out;
}

TEST(Isolation, EveryCallAnswersAsInAFreshProcessWhateverCameBefore) {
    const std::vector<Call> table = varied_calls();
    std::vector<std::string> fresh(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        fresh[i] = fresh_outcome(i);
        ASSERT_EQ(items(fresh[i]).size(), 4u + ZEOT_RESULT_SIZE) << describe(table[i]);
    }

    // In order, reversed, in four shuffled orders, and each call twice in a
    // row.
    std::vector<std::vector<std::size_t>> orders;
    std::vector<std::size_t> order(table.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    orders.push_back(order);
    orders.emplace_back(order.rbegin(), order.rend());
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        std::shuffle(order.begin(), order.end(), rng);
        orders.push_back(order);
    }
    std::vector<std::size_t> twice;
    for (std::size_t i = 0; i < table.size(); ++i) {
        twice.push_back(i);
        twice.push_back(i);
    }
    orders.push_back(twice);

    for (std::size_t o = 0; o < orders.size(); ++o) {
        for (std::size_t i : orders[o]) {
            Call c = table[i];
            make_call(c);
            const std::string here = serialise(c);
            EXPECT_EQ(here, fresh[i]) << "order " << o << ", " << describe(table[i]) << ": "
                                      << differences(here, fresh[i]);
        }
    }
}

// The table covers all eight exports, answers and failures.
TEST(Isolation, TheTableHoldsAnswersAndFailuresOfEveryExport) {
    const std::vector<Call> table = varied_calls();
    for (Export e : kAllExports) {
        int answers = 0, failures = 0;
        for (Call c : table) {
            if (c.e != e) continue;
            make_call(c);
            if (c.res[ZEOT_SLOT_VAPOUR_FRACTION - 1] > 1.0) {
                ++failures;
            } else {
                ++answers;
            }
        }
        EXPECT_GE(answers, 2) << export_name(e);
        EXPECT_GE(failures, 1) << export_name(e);
    }
}

}  // namespace
}  // namespace zeot::test
