// Worker threads of the batch: started for one batch and joined at its end.
#include "interface/worker_threads.hpp"

#include <exception>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <exception>
#include <thread>
#endif

namespace zeot {

#if defined(_WIN32)

namespace {

struct ThreadStart {
    void (*work)(void*);
    void* context;
};

DWORD WINAPI thread_entry(LPVOID p) {
    const ThreadStart* start = static_cast<const ThreadStart*>(p);
    start->work(start->context);
    return 0;
}

}  // namespace

unsigned processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

unsigned run_on_threads(unsigned threads, void (*work)(void*), void* context) {
    ThreadStart start{work, context};
    std::vector<HANDLE> handles;
    try {
        if (threads > 1) handles.reserve(threads - 1);
    } catch (const std::exception&) {
        threads = 1;  // no memory for the handles: the calling thread does it all
    }
    for (unsigned t = 1; t < threads; ++t) {
        // 1 MB of stack, the Windows default: the model states are on the heap.
        HANDLE h = CreateThread(nullptr, 1u << 20, thread_entry, &start, 0, nullptr);
        if (h == nullptr) break;
        handles.push_back(h);  // within the reserved capacity: does not throw
    }
    work(context);
    for (HANDLE h : handles) {
        WaitForSingleObject(h, INFINITE);
        CloseHandle(h);
    }
    return static_cast<unsigned>(handles.size()) + 1u;
}

#else

unsigned processor_count() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1u : n;
}

unsigned run_on_threads(unsigned threads, void (*work)(void*), void* context) {
    std::vector<std::thread> workers;
    try {
        if (threads > 1) workers.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work, context);
    } catch (const std::exception&) {
        // A thread that cannot be started (std::system_error, or no memory
        // for its record): the ones running share the work.
    }
    work(context);
    for (std::thread& w : workers) w.join();
    return static_cast<unsigned>(workers.size()) + 1u;
}

#endif

}  // namespace zeot
