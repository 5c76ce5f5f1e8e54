// Batch evaluation: many independent inputs over a pool of threads. Each input
// runs with a model state of its own, so the order in which the workers take
// them changes nothing in the results.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "api/api_detail.hpp"

namespace zeot {

namespace {

// The inputs, their results and the shared position of the next input to
// take. Workers take inputs one at a time (the cost of an input varies with
// its state by orders of magnitude, so a fixed split would leave threads
// idle).
class Batch {
public:
    Batch(const Input* inputs, std::size_t count, std::vector<Result>& results)
        : inputs_(inputs), count_(count), results_(results) {}

    // Takes and runs inputs until none are left. An exception other than
    // zeot::Error (out of memory) stops every worker and is kept for the
    // calling thread.
    void work() {
        for (;;) {
            const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= count_) break;
            try {
                run_one(inputs_[i], results_[i]);
            } catch (...) {
                keep_exception(std::current_exception());
                next_.store(count_, std::memory_order_relaxed);
                break;
            }
            done_.fetch_add(1, std::memory_order_relaxed);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
        finished_cv_.notify_all();
    }

    // Calls progress(done, total) about every 50 ms until `workers` calls of
    // work() have returned.
    void report_until_finished(unsigned workers, const EvaluateOptions& options) {
        std::size_t reported = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (finished_ < workers) {
            finished_cv_.wait_for(lock, std::chrono::milliseconds(50),
                                  [&] { return finished_ >= workers; });
            const std::size_t done = done_.load(std::memory_order_relaxed);
            if (finished_ < workers && done != reported) {
                lock.unlock();
                options.progress(done, count_);
                reported = done;
                lock.lock();
            }
        }
    }

    void rethrow_kept() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

    // One input into its result: the state, or the Error it raised.
    static void run_one(const Input& in, Result& out) {
        State s;
        std::string message;
        const int code = evaluate_into(in, s, &message);
        if (code == 0) {
            out.state = std::move(s);
        } else {
            out.error_code = code;
            out.error_message = message.empty() ? error_message(code) : message;
        }
    }

private:
    void keep_exception(std::exception_ptr e) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = e;
    }

    const Input* inputs_;
    std::size_t count_;
    std::vector<Result>& results_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable finished_cv_;
    unsigned finished_ = 0;
    std::exception_ptr failure_;
};

unsigned default_thread_count() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

// The tasks of run_tasks, taken one at a time like the inputs of a Batch.
class TaskQueue {
public:
    TaskQueue(std::size_t count, const std::function<void(std::size_t)>& task)
        : count_(count), task_(task) {}

    void work() {
        for (;;) {
            const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= count_) break;
            try {
                task_(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) failure_ = std::current_exception();
                next_.store(count_, std::memory_order_relaxed);
                break;
            }
        }
    }

    void rethrow_kept() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    std::size_t count_;
    const std::function<void(std::size_t)>& task_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::exception_ptr failure_;
};

}  // namespace

void run_tasks(std::size_t count, unsigned threads,
               const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    if (threads == 0) threads = default_thread_count();
    if (threads > count) threads = static_cast<unsigned>(count);
    TaskQueue queue(count, task);
    std::vector<std::thread> workers;
    if (threads > 1) {
        workers.reserve(threads - 1);
        try {
            for (unsigned t = 0; t + 1 < threads; ++t) {
                workers.emplace_back([&queue] { queue.work(); });
            }
        } catch (const std::system_error&) {
            // A thread that cannot be started: the ones running share the work.
        }
    }
    queue.work();
    for (std::thread& w : workers) w.join();
    queue.rethrow_kept();
}

std::vector<Result> evaluate(const Input* inputs, std::size_t count, unsigned threads) {
    EvaluateOptions options;
    options.threads = threads;
    return evaluate(inputs, count, options);
}

std::vector<Result> evaluate(const std::vector<Input>& inputs, unsigned threads) {
    return evaluate(inputs.data(), inputs.size(), threads);
}

std::vector<Result> evaluate(const std::vector<Input>& inputs, const EvaluateOptions& options) {
    return evaluate(inputs.data(), inputs.size(), options);
}

std::vector<Result> evaluate(const Input* inputs, std::size_t count,
                             const EvaluateOptions& options) {
    const std::size_t total = count;
    std::vector<Result> results(total);
    if (total == 0) return results;

    unsigned threads = options.threads == 0 ? default_thread_count() : options.threads;
    if (threads > total) threads = static_cast<unsigned>(total);

    if (threads == 1) {
        for (std::size_t i = 0; i < total; ++i) {
            Batch::run_one(inputs[i], results[i]);
            if (options.progress) options.progress(i + 1, total);
        }
        return results;
    }

    // Without a progress callback the calling thread is one of the workers;
    // with one, it only reports, so that the callback always runs on it and
    // never concurrently.
    const bool reporting = static_cast<bool>(options.progress);
    const unsigned spawned = reporting ? threads : threads - 1;
    Batch batch(inputs, count, results);
    std::vector<std::thread> workers;
    workers.reserve(spawned);
    try {
        for (unsigned t = 0; t < spawned; ++t) workers.emplace_back([&batch] { batch.work(); });
    } catch (const std::system_error&) {
        // A thread that cannot be started: the ones running share the work.
    }
    if (!reporting || workers.empty()) {
        batch.work();
    } else {
        batch.report_until_finished(static_cast<unsigned>(workers.size()), options);
    }
    for (std::thread& w : workers) w.join();
    batch.rethrow_kept();
    if (options.progress) options.progress(total, total);
    return results;
}

}  // namespace zeot
