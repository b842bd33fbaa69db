// tumblewag-levelcheck [--all] [--solve] <level file or folder>...
// Prints one line per fault (file:line: what) and exits 1 if there was any.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level/LevelList.h"

// POSIX leaves the declaration of environ to the program. solveFaults passes it to posix_spawn, so
// the solver runs with this process's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The solver beside this program: the build tree's tools/solve, or the same folder when installed.
fs::path solverPath(const char* argv0) {
    std::error_code ec;
    // The /proc link gives the real place of the program even when it was started through PATH or
    // a symlink. argv[0] is only the fallback and is taken relative to the current folder.
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    // From /b/tools/levelcheck/ this tries /b/tools/levelcheck/tumblewag-solve first, then
    // /b/tools/solve/tumblewag-solve. If neither is a regular file the empty path goes back, which
    // main turns into exit status 2.
    for (const fs::path& p : {self.parent_path() / "tumblewag-solve", self.parent_path().parent_path() / "solve" / "tumblewag-solve"})
        if (fs::is_regular_file(p, ec)) return p;
    return {};
}

struct SolveOptions {
    // Both stay text because they are only handed on as arguments; main has checked that they are
    // digits. With jobs empty, --jobs is left off the solver's command line.
    std::string budget = "120", jobs;
};

// Runs the solver on a level file at its first index and turns what it proves into faults: a goal
// it could not reach, a gem it proved out of reach or did not reach.
std::vector<std::string> solveFaults(const fs::path& solver, const fs::path& file, const SolveOptions& so) {
    std::vector<std::string> faults;
    const std::string name = file.stem().string();
    int index = -1;
    // The loop stops at the first match, so a name listed more than once is played at its lowest
    // index.
    for (int i = 0; i < tw::LEVEL_LIST_SIZE && index < 0; ++i)
        if (name == tw::LEVEL_LIST[static_cast<std::size_t>(i)].name) index = i;
    if (index < 0) return faults; // named outside the list: the checks above said so
    std::vector<std::string> args{solver.string(), "--quiet", "--budget", so.budget};
    if (!so.jobs.empty()) args.insert(args.end(), {"--jobs", so.jobs});
    std::error_code ec;
    // Made absolute first, because a bare "x.xml" has no parent folder to look at. For
    // /g/levels/x.xml the folder is /g/levels and the solver gets --data-first /g.
    const fs::path folder = fs::absolute(file, ec).parent_path();
    // A file in some <dir>/levels/ folder plays from there, before the game's own levels.
    if (folder.filename() == "levels") args.insert(args.end(), {"--data-first", folder.parent_path().string()});
    args.push_back(std::to_string(index));
    int pipefd[2];
    if (::pipe(pipefd) != 0) return {file.string() + ": cannot run the solver"};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The solver's standard output goes into the pipe, while its standard error stays shared with
    // this program. The child has no use for the read end and closes it.
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    // These pointers aim into the strings of args, so args must not change from here until the
    // spawn. The null pointer at the end is how the child's argument list is terminated.
    std::vector<char*> argvv;
    for (auto& a : args) argvv.push_back(a.data());
    argvv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argvv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipefd[1]);
    // posix_spawn returns the error number itself, hence strerror(err) and not errno.
    if (err != 0) {
        ::close(pipefd[0]);
        return {file.string() + ": cannot run the solver " + args[0] + ": " + std::strerror(err)};
    }
    std::string out;
    char buf[4096];
    // read reports the end only once no write end is open, which is why the parent closed its own
    // copy first. Reading comes before waitpid because a solver blocked on a full pipe would never
    // exit.
    for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        const std::string line = out.substr(at, nl - at);
        at = nl + 1;
        // This test has to come before the next one: a "  wrote " line is indented too and would
        // otherwise be parsed as a gem line.
        if (line.rfind("  wrote ", 0) == 0 || line.empty()) continue;
        if (line.rfind("  ", 0) == 0) {
            // "  small gem at column 3 row 9: unreachable" / ": not reached"
            const std::string what = line.substr(2);
            // The last ": " splits gem from verdict, so "small gem at column 3 row 9: unreachable"
            // becomes "small gem at column 3 row 9 is out of the dog's reach". An indented line
            // without one is ignored.
            const auto colon = what.rfind(": ");
            if (colon == std::string::npos) continue;
            const std::string verdict = what.substr(colon + 2);
            faults.push_back(file.string() + ": " + what.substr(0, colon) +
                             (verdict == "unreachable" ? " is out of the dog's reach"
                                                       : " was not reached by the solver within " + so.budget + " s"));
        } else if (line.find(": solved in ") == std::string::npos) {
            // An unindented line that does not report a solved goal is passed on whole as a fault.
            faults.push_back(file.string() + ": " + line);
        }
    }
    // The two goals prove the same gems out of reach: one line each.
    std::vector<std::string> once;
    // A linear search keeps the faults in the order the solver printed them, which sorting would
    // lose.
    for (auto& f : faults)
        if (std::find(once.begin(), once.end(), f) == once.end()) once.push_back(std::move(f));
    faults.swap(once);
    // The exit status matters only when no line explained anything, so a solver that crashed
    // silently still counts as a fault and a failure already reported is not counted twice.
    if (faults.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        faults.push_back(file.string() + ": the solver stopped with status " + std::to_string(status));
    return faults;
}

} // namespace

#include "tools/levelcheck/LevelCheck.h"

int main(int argc, char** argv) {
    bool requireAll = false, solve = false;
    SolveOptions so;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0) {
            requireAll = true;
        } else if (std::strcmp(argv[i], "--solve") == 0) {
            solve = true;
        } else if ((std::strcmp(argv[i], "--budget") == 0 || std::strcmp(argv[i], "--jobs") == 0) && i + 1 < argc) {
            // The third character tells the two options apart: 'b' in --budget, 'j' in --jobs. It
            // is read before ++i moves on to the value.
            const bool budget = argv[i][2] == 'b';
            const std::string v = argv[++i];
            // Accepts one to five digits, so 99999 is the largest value; signs, spaces and
            // fractions are refused.
            if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos || v == "0") {
                std::fprintf(stderr, "tumblewag-levelcheck: %s needs a whole number\n", budget ? "--budget" : "--jobs");
                return 2;
            }
            (budget ? so.budget : so.jobs) = v;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("Usage: tumblewag-levelcheck [--all] [--solve [--budget S] [--jobs N]] <level file or folder>...\n"
                      "Checks Tumblewag level files; --all also wants a file for every name of the level list.\n"
                      "--solve also plays each level with the solver at its first index in the strip: a level\n"
                      "it cannot cross, or a gem it proves out of reach or does not reach, is a fault\n"
                      "(S seconds per goal, default 120).");
            return 0;
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    if (inputs.empty()) {
        std::fputs("tumblewag-levelcheck: no level file or folder given (try --help)\n", stderr);
        return 2;
    }
    std::size_t faults = 0, checked = 0;
    for (const auto& in : inputs) {
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(in, ec);
        auto found = folder ? tw::LevelCheck::checkFolder(in, requireAll) : tw::LevelCheck::checkFile(in);
        ++checked;
        for (const auto& f : found) std::printf("%s\n", f.text().c_str());
        faults += found.size();
        if (!solve) continue;
        const fs::path solver = solverPath(argv[0]);
        if (solver.empty()) {
            std::fputs("tumblewag-levelcheck: --solve needs tumblewag-solve beside this program\n", stderr);
            return 2;
        }
        std::vector<fs::path> files;
        if (folder) {
            // A folder that cannot be opened sets ec and gives an empty range instead of throwing.
            // The iterator's order is unspecified, so the files are sorted to keep the output the
            // same from run to run.
            for (const auto& e : fs::directory_iterator(in, ec))
                if (e.path().extension() == ".xml") files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(in);
        }
        for (const auto& f : files)
            for (const std::string& line : solveFaults(solver, f, so)) {
                std::printf("%s\n", line.c_str());
                // Flushed line by line so that faults show up while later levels are still being
                // solved, even when the output goes to a pipe or file.
                std::fflush(stdout);
                ++faults;
            }
    }
    // The exit status is 0 for no faults, 1 for faults and 2 when the command line or the missing
    // solver stopped the run.
    if (faults > 0) {
        std::fprintf(stderr, "tumblewag-levelcheck: %zu fault%s\n", faults, faults == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
