// Whole processes: vbsrun running a script file against lua5.4 running the same work, started
// and timed from outside (process start, compile and run together): the child's processor time
// (user and system, from wait4), best of five runs each, the two programs' runs taken in turn so
// that a busy machine's moments fall on both alike, both on one core (OneCore.h); the wall clock
// is printed beside. Both print their result and the two must agree. The work is code outside
// procedures (the rules and initialize actions are), calls and process start; goal: every case
// within 1.5 times Lua.
#include "benchmarks/workloads/OneCore.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProcessCase {
    const char* name;
    const char* vbs;
    const char* lua;
};

const ProcessCase kCases[] = {
    {"script_int_arith",
     "Dim i, s\r\ns = 0\r\nFor i = 1 To 3000000\r\n    s = (s + i * 3 - 1) Mod 1000\r\nNext\r\nWScript.Echo s\r\n",
     "local s = 0\nfor i = 1, 3000000 do s = (s + i * 3 - 1) % 1000 end\nprint(s)\n"},
    {"script_array_read",
     "Dim a(1000), i, k, t\r\nFor i = 0 To 1000 : a(i) = i : Next\r\nt = 0\r\n"
     "For i = 1 To 3000000\r\n    k = i Mod 1000\r\n    t = t + a(k)\r\nNext\r\nWScript.Echo t\r\n",
     "local a = {}\nfor i = 0, 1000 do a[i] = i end\nlocal t = 0\n"
     "for i = 1, 3000000 do local k = i % 1000; t = t + a[k] end\nprint(t)\n"},
    {"script_function_calls",
     "Function Add(a, b)\r\n    Add = a + b\r\nEnd Function\r\nDim i, s\r\ns = 0\r\n"
     "For i = 1 To 1000000\r\n    s = Add(s, 1)\r\nNext\r\nWScript.Echo s\r\n",
     "local function add(a, b) return a + b end\nlocal s = 0\nfor i = 1, 1000000 do s = add(s, 1) end\nprint(s)\n"},
    {"script_fib25",
     "Function Fib(n)\r\n    If n < 2 Then\r\n        Fib = n\r\n    Else\r\n        Fib = Fib(n - 1) + Fib(n - 2)\r\n"
     "    End If\r\nEnd Function\r\nWScript.Echo Fib(25)\r\n",
     "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\nprint(fib(25))\n"},
    {"process_start", "WScript.Echo 1\r\n", "print(1)\n"},
};

std::string writeFile(const std::string& name, const char* text)
{
    const std::string path = "/tmp/kova_bench_" + std::to_string(getpid()) + "_" + name;
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(text, f);
        std::fclose(f);
    }
    return path;
}

struct Times {
    double cpuMs = -1;
    double wallMs = -1;
};

// One run: its times and what the process printed (empty output on failure).
Times runOnce(const std::string& program, const std::string& file, std::string& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    out.clear();
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    Times t;
    t.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    auto ms = [](const timeval& v) { return double(v.tv_sec) * 1000.0 + double(v.tv_usec) / 1000.0; };
    t.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out.clear();
    return t;
}

void keepBest(Times& best, const Times& t)
{
    if (best.cpuMs < 0 || t.cpuMs < best.cpuMs)
        best.cpuMs = t.cpuMs;
    if (best.wallMs < 0 || t.wallMs < best.wallMs)
        best.wallMs = t.wallMs;
}

// Best of `runs` for each program, their runs in turn; false when either failed.
bool bestInTurn(const std::string& vbsrun, const std::string& vf, const std::string& lua, const std::string& lf,
                Times& v, Times& l, std::string& vout, std::string& lout, int runs = 5)
{
    for (int r = 0; r < runs; ++r) {
        keepBest(v, runOnce(vbsrun, vf, vout));
        keepBest(l, runOnce(lua, lf, lout));
        if (vout.empty() || lout.empty())
            return false;
    }
    return true;
}

}  // namespace

int main()
{
    kova::bench::pin_OneCore();
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::string vbsrun = (self.parent_path() / "vbsrun").string();
    const std::string lua = "/usr/bin/lua5.4";
    if (access(vbsrun.c_str(), X_OK) != 0 || access(lua.c_str(), X_OK) != 0) {
        std::printf("bench_vbsrun: needs vbsrun beside it and %s\n", lua.c_str());
        return 0;
    }
    int failed = 0;
    std::vector<std::string> goals;
    for (const ProcessCase& c : kCases) {
        const std::string vf = writeFile(std::string(c.name) + ".vbs", c.vbs);
        const std::string lf = writeFile(std::string(c.name) + ".lua", c.lua);
        std::string vout, lout;
        Times v, l;
        const bool ran = bestInTurn(vbsrun, vf, lua, lf, v, l, vout, lout);
        std::remove(vf.c_str());
        std::remove(lf.c_str());
        if (!ran || vout != lout || l.cpuMs <= 0) {
            std::printf("%-24s failed: vbsrun printed \"%s\", lua \"%s\"\n", c.name, vout.c_str(), lout.c_str());
            ++failed;
            continue;
        }
        std::printf("%-24s processor time: vbsrun %8.2f ms  lua %8.2f ms  ratio %.2f;  wall: %8.2f ms  %8.2f ms  ratio %.2f\n",
                    c.name, v.cpuMs, l.cpuMs, v.cpuMs / l.cpuMs, v.wallMs, l.wallMs, v.wallMs / l.wallMs);
        char line[160];
        std::snprintf(line, sizeof line, "goal whole process %s / Lua 5.4: %.2f (at most 1.5)", c.name, v.cpuMs / l.cpuMs);
        goals.emplace_back(line);
    }
    for (const std::string& g : goals)
        std::printf("%s\n", g.c_str());
    return failed ? 1 : 0;
}
