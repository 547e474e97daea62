// Starts a program the way Windows starts a saver and measures it:
//
//   bench_measure start-up RUNS CLASS TITLE PROGRAM [ARGS]
//       RUNS starts (after one warm-up start that is not counted), each
//       timed from CreateProcess to its window of CLASS and TITLE being
//       visible, then ended; prints the median, min and max in ms and the
//       median peak working set at that moment.
//   bench_measure start-up-pair RUNS CLASS TITLE PROGRAM CLASS TITLE PROGRAM ARG
//       The same for two programs (each given ARG), their starts taking
//       turns, so that a drift of the machine's speed hits both alike; the
//       figures of the first are prefixed "a_", of the second "b_".
//   bench_measure cost SECONDS CLASS TITLE PROGRAM [ARGS]
//       One start, left running SECONDS from its creation; prints its CPU
//       time (user + kernel, summed over its threads) when its window showed
//       and at the end, and its peak working set at the end.
//   bench_measure hold
//       Holds the desktop until it is ended, so that Wine keeps it up
//       between the measured starts.
//
// Figures go to stdout as name=value lines for bench/run to read.
#include <windows.h>
#include <psapi.h>  // K32GetProcessMemoryInfo, which kernel32 exports itself
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWindowTimeoutMs = 20000;

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

double UserPlusKernel(FILETIME kernel, FILETIME user) {
    const auto ticks = [](FILETIME t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;  // 100 ns units
}

// What GetProcessTimes says. Wine (8.0 at least) answers it with the
// caller's own times for any other process, so it is printed, not used.
double ProcessTimesSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
    return UserPlusKernel(kernel, user);
}

// User + kernel time of the process as the sum over its threads: Wine
// reads each thread's from the system, on Windows the sum is the same.
double CpuSeconds(DWORD processId, int* threadCount) {
    *threadCount = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    double total = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (thread == nullptr) continue;
        FILETIME created, exited, kernel, user;
        if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) {
            total += UserPlusKernel(kernel, user);
            ++*threadCount;
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return total;
}

unsigned long long PeakWorkingSet(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

struct Target {
    const char* windowClass;
    const char* title;
    std::string program;
    std::string commandLine;
};

// The target's own window: a stale one of an earlier run must not count.
HWND VisibleWindowOf(const Target& target, DWORD processId) {
    const HWND window = FindWindowA(target.windowClass, target.title);
    if (window == nullptr || !IsWindowVisible(window)) return nullptr;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner == processId ? window : nullptr;
}

struct Run {
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER started = {};
    double shownAfter = -1;  // seconds from CreateProcess; -1 if never shown
};

Run StartAndWaitForWindow(const Target& target) {
    Run run;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> commandLine(target.commandLine.begin(), target.commandLine.end());
    commandLine.push_back('\0');
    run.started = Now();
    if (!CreateProcessA(target.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &run.process)) {
        std::fprintf(stderr, "bench_measure: cannot start %s (error %lu)\n", target.program.c_str(),
                     GetLastError());
        std::exit(2);
    }
    for (;;) {
        if (VisibleWindowOf(target, run.process.dwProcessId) != nullptr) {
            run.shownAfter = Seconds(run.started, Now());
            return run;
        }
        if (WaitForSingleObject(run.process.hProcess, 1) == WAIT_OBJECT_0) break;  // exited
        if (Seconds(run.started, Now()) * 1000 > kWindowTimeoutMs) break;
    }
    std::fprintf(stderr, "bench_measure: %s showed no window of class %s titled \"%s\"\n",
                 target.program.c_str(), target.windowClass, target.title);
    return run;
}

// Ends the run and waits for its window to go, so that the next start of a
// saver does not find it and step aside.
void End(Run& run, const Target& target) {
    TerminateProcess(run.process.hProcess, 0);
    WaitForSingleObject(run.process.hProcess, 10000);
    for (int i = 0; i < 500 && FindWindowA(target.windowClass, target.title) != nullptr; ++i) Sleep(10);
    CloseHandle(run.process.hThread);
    CloseHandle(run.process.hProcess);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct StartUpFigures {
    std::vector<double> times, peaks;
};

// One start; false if no window showed.
bool TimeOneStart(const Target& target, const char* prefix, int i, StartUpFigures& figures) {
    Run run = StartAndWaitForWindow(target);
    const double peak = static_cast<double>(PeakWorkingSet(run.process.hProcess));
    End(run, target);
    if (run.shownAfter < 0) return false;
    std::printf("%srun%d_ms=%.1f\n", prefix, i, run.shownAfter * 1000);
    if (i == 0) return true;  // the warm-up: first loads fill the caches
    figures.times.push_back(run.shownAfter * 1000);
    figures.peaks.push_back(peak);
    return true;
}

void PrintStartUp(const char* prefix, const StartUpFigures& f) {
    std::printf("%sstartup_ms_median=%.1f\n%sstartup_ms_min=%.1f\n%sstartup_ms_max=%.1f\n", prefix,
                Median(f.times), prefix, *std::min_element(f.times.begin(), f.times.end()), prefix,
                *std::max_element(f.times.begin(), f.times.end()));
    std::printf("%speak_ws_at_shown_median=%.0f\n", prefix, Median(f.peaks));
}

int StartUp(int runs, const Target& target) {
    StartUpFigures figures;
    for (int i = 0; i <= runs; ++i)
        if (!TimeOneStart(target, "", i, figures)) return 1;
    PrintStartUp("", figures);
    return 0;
}

int StartUpPair(int runs, const Target& a, const Target& b) {
    StartUpFigures figuresA, figuresB;
    for (int i = 0; i <= runs; ++i) {
        // Who goes first alternates too.
        const bool aFirst = i % 2 == 0;
        if (!TimeOneStart(aFirst ? a : b, aFirst ? "a_" : "b_", i, aFirst ? figuresA : figuresB))
            return 1;
        if (!TimeOneStart(aFirst ? b : a, aFirst ? "b_" : "a_", i, aFirst ? figuresB : figuresA))
            return 1;
    }
    PrintStartUp("a_", figuresA);
    PrintStartUp("b_", figuresB);
    return 0;
}

int Cost(int seconds, const Target& target) {
    Run run = StartAndWaitForWindow(target);
    if (run.shownAfter < 0) {
        End(run, target);
        return 1;
    }
    int threads = 0;
    const double cpuAtShown = CpuSeconds(run.process.dwProcessId, &threads);
    // Nothing polls from here on: the target has the machine to itself.
    const double left = seconds - Seconds(run.started, Now());
    if (left > 0) Sleep(static_cast<DWORD>(left * 1000));
    const double cpu = CpuSeconds(run.process.dwProcessId, &threads);
    const double processTimes = ProcessTimesSeconds(run.process.hProcess);
    const unsigned long long peak = PeakWorkingSet(run.process.hProcess);
    const double ran = Seconds(run.started, Now());
    const bool alive = WaitForSingleObject(run.process.hProcess, 0) == WAIT_TIMEOUT;
    End(run, target);
    if (!alive) {
        std::fprintf(stderr, "bench_measure: %s ended before %d s\n", target.program.c_str(), seconds);
        return 1;
    }
    std::printf("shown_ms=%.1f\nran_s=%.2f\ncpu_at_shown_s=%.3f\ncpu_s=%.3f\nthreads=%d\n"
                "process_times_s=%.3f\npeak_ws=%llu\n",
                run.shownAfter * 1000, ran, cpuAtShown, cpu, threads, processTimes, peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
        GetDesktopWindow();
        for (;;) Sleep(INFINITE);
    }
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: bench_measure start-up RUNS CLASS TITLE PROGRAM [ARGS]\n"
                     "       bench_measure start-up-pair RUNS CLASS TITLE PROGRAM CLASS TITLE "
                     "PROGRAM ARG\n"
                     "       bench_measure cost SECONDS CLASS TITLE PROGRAM [ARGS]\n"
                     "       bench_measure hold\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    if (std::strcmp(argv[1], "start-up-pair") == 0 && argc == 10 && count > 0) {
        const Target a{argv[3], argv[4], argv[5], "\"" + std::string(argv[5]) + "\" " + argv[9]};
        const Target b{argv[6], argv[7], argv[8], "\"" + std::string(argv[8]) + "\" " + argv[9]};
        return StartUpPair(count, a, b);
    }
    Target target{argv[3], argv[4], argv[5], "\"" + std::string(argv[5]) + "\""};
    for (int i = 6; i < argc; ++i) target.commandLine += std::string(" ") + argv[i];
    if (std::strcmp(argv[1], "start-up") == 0 && count > 0) return StartUp(count, target);
    if (std::strcmp(argv[1], "cost") == 0 && count > 0) return Cost(count, target);
    std::fprintf(stderr, "bench_measure: unknown mode %s or count %s\n", argv[1], argv[2]);
    return 2;
}
