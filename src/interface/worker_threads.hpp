// Worker threads for the batch of the C functions, on the platform's own
// threads: std::thread natively, Win32 threads in zeot32.dll (whose default
// mingw-w64 thread model has no std::thread).
#pragma once

namespace zeot {

// Number of processors the system reports (at least 1).
unsigned processor_count();

// Runs work(context) on `threads` threads at once: threads - 1 started here
// and the calling thread, and returns when every one has returned. A thread
// that cannot be started is left out (work must share itself out, e.g. over
// an atomic counter). Returns the number of threads that ran work.
unsigned run_on_threads(unsigned threads, void (*work)(void*), void* context);

}  // namespace zeot
