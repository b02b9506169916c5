// sprinkle_monkey: the recipe monkey over many seeds, a benchmark of the
// recipes' patience. Each seed plays in a process of its own, so that one run's
// crash is reported as that seed's and leaves no state behind for the next.
//
//   sprinkle_monkey [--recipe sponge] [--seeds N] [--first S] [--max-wrong K] [--jobs J]
//                   [--give-up S] [--assets DIR] [--verbose]
//
// Prints one line per seed and a summary per recipe; exit code 0 when every
// run reached its finishing scene, 1 when one did not, 2 for a bad command line.
//
//   sprinkle_monkey --links [--steps N] [--seeds N] [--first S]
//
// runs the link monkey (link_monkey.h) instead, one seed (the first) unless
// --seeds says more: exit code 1 when any run opened a page.
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "monkey/link_monkey.h"
#include "monkey/recipe_monkey.h"
#include "monkey/recipes.h"
#include "runtime/engine.h"
#include "core/log.h"

namespace {

namespace fs = std::filesystem;

struct Args {
    std::vector<std::string> recipes;
    uint32_t first = 1;
    int seeds = 100;
    int jobs = 1;
    bool verbose = false;
    std::string assets;
    monkey::MonkeyOptions options;
    bool links = false;  ///< the link monkey instead of the recipes
    bool seedsGiven = false;
    monkey::LinkMonkeyOptions linkOptions;
};

const char* kUsage =
    "usage: sprinkle_monkey [--recipe NAME]... [--seeds N] [--first S] [--max-wrong K] [--jobs J]\n"
    "                       [--give-up SECONDS] [--assets DIR] [--verbose]\n"
    "       sprinkle_monkey --links [--steps N] [--seeds N] [--first S] [--assets DIR] [--verbose]\n";

bool parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = fmt::format("{} needs {}", flag, what);
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char* what, long lo, long hi, long& out) {
            const char* v = value(what);
            if (!v) return false;
            char* end = nullptr;
            out = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || out < lo || out > hi) {
                error = fmt::format("{} takes {} from {} to {}, not '{}'", flag, what, lo, hi, v);
                return false;
            }
            return true;
        };
        long n = 0;
        if (flag == "--recipe") {
            const char* v = value("a recipe name");
            if (!v) return false;
            if (!monkey::recipeNamed(v)) {
                error = fmt::format("no recipe named '{}'", v);
                return false;
            }
            a.recipes.push_back(v);
        } else if (flag == "--seeds") {
            if (!number("a count", 1, 1000000, n)) return false;
            a.seeds = static_cast<int>(n);
            a.seedsGiven = true;
        } else if (flag == "--links") {
            a.links = true;
        } else if (flag == "--steps") {
            if (!number("a count", 1, 100000000, n)) return false;
            a.linkOptions.steps = static_cast<int>(n);
        } else if (flag == "--first") {
            if (!number("a seed", 0, 4000000000L, n)) return false;
            a.first = static_cast<uint32_t>(n);
        } else if (flag == "--max-wrong") {
            if (!number("a count", 0, 50, n)) return false;
            a.options.maxWrongMoves = static_cast<int>(n);
        } else if (flag == "--jobs") {
            if (!number("a count", 1, 64, n)) return false;
            a.jobs = static_cast<int>(n);
        } else if (flag == "--give-up") {
            if (!number("seconds", 10, 100000, n)) return false;
            a.options.giveUpSeconds = static_cast<float>(n);
        } else if (flag == "--assets") {
            const char* v = value("a folder");
            if (!v) return false;
            a.assets = v;
        } else if (flag == "--verbose") {
            a.verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            error = fmt::format("unknown argument '{}'", flag);
            return false;
        }
    }
    if (a.recipes.empty())
        for (const monkey::Recipe& r : monkey::allRecipes()) a.recipes.push_back(r.name);
    if (a.assets.empty()) {
        std::error_code ec;
        const fs::path beside = fs::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        a.assets = !ec && fs::is_directory(beside) ? beside.string() : "assets";
    }
    if (!fs::is_regular_file(fs::path(a.assets) / "scenes" / "build.json")) {
        error = fmt::format(
            "'{}' is not an assets folder with scenes/build.json (built sounds beside it): use --assets", a.assets);
        return false;
    }
    return true;
}

/// What a child process reports on its pipe.
struct Outcome {
    bool finished = false;
    int right = 0, wrong = 0, back = 0, skipped = 0;
    float seconds = 0;
    std::string line;
};

/// Plays one seed in this (child) process and writes the outcome to `fd`.
[[noreturn]] void playSeed(const Args& a, const monkey::Recipe& recipe, uint32_t seed, int fd) {
    engine::Log::setEcho(a.verbose);
    engine::Engine e;
    monkey::setUp(e, a.assets);
    const monkey::MonkeyResult r = monkey::play(e, recipe, seed, a.options);
    const std::string text = fmt::format("{} {} {} {} {} {:.3f}\n{}\n", r.finished ? 1 : 0, r.rightMoves, r.wrongMoves,
                                         r.backPresses, r.skipped.size(), r.gameSeconds, r.summary());
    ssize_t off = 0;
    while (off < static_cast<ssize_t>(text.size())) {
        const ssize_t n = ::write(fd, text.data() + off, text.size() - static_cast<size_t>(off));
        if (n <= 0) break;
        off += n;
    }
    ::_exit(0);
}

struct Child {
    pid_t pid;
    int fd;
    uint32_t seed;
};

Outcome collect(const Child& c) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(c.fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(c.fd);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    Outcome o;
    int finished = 0;
    const size_t newline = text.find('\n');
    if (newline != std::string::npos && std::sscanf(text.c_str(), "%d %d %d %d %d %f", &finished, &o.right, &o.wrong,
                                                    &o.back, &o.skipped, &o.seconds) == 6) {
        o.finished = finished == 1 && o.skipped == 0;
        o.line = text.substr(newline + 1);
        while (!o.line.empty() && o.line.back() == '\n') o.line.pop_back();
    } else if (WIFSIGNALED(status)) {
        o.line = fmt::format("seed {}: CRASHED ({})", c.seed, strsignal(WTERMSIG(status)));
    } else {
        o.line = fmt::format("seed {}: FAILED (the run ended without a report, exit status {})", c.seed,
                             WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    // The log lines the monkeys read back (a recipe's progress).
    engine::LogHistory log;
    const engine::Log::Keeping keeping(log);
    Args a;
    std::string error;
    if (!parse(argc, argv, a, error)) {
        std::fprintf(stderr, "sprinkle_monkey: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (a.links) {
        // One engine a seed, in this process: a link run changes no file and leaves no state behind.
        bool none = true;
        const int seeds = a.seedsGiven ? a.seeds : 1;
        for (uint32_t seed = a.first; seed < a.first + static_cast<uint32_t>(seeds); ++seed) {
            engine::Log::setEcho(a.verbose);
            engine::Engine e;
            monkey::setUp(e, a.assets);
            const auto started = std::chrono::steady_clock::now();
            const monkey::LinkMonkeyResult r = monkey::playLinks(e, seed, a.linkOptions);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("%s; %.2f s of wall time\n", r.summary().c_str(), wall);
            none = none && r.opened.empty();
        }
        return none ? 0 : 1;
    }
    bool allFinished = true;
    for (const std::string& name : a.recipes) {
        const monkey::Recipe& recipe = *monkey::recipeNamed(name);
        std::printf("recipe %s: seeds %u to %u, up to %d wrong moves before each right one\n", name.c_str(), a.first,
                    a.first + static_cast<uint32_t>(a.seeds) - 1, a.options.maxWrongMoves);
        std::fflush(stdout);
        const auto started = std::chrono::steady_clock::now();
        std::map<uint32_t, Outcome> outcomes;
        std::vector<Child> running;
        uint32_t next = a.first;
        const uint32_t end = a.first + static_cast<uint32_t>(a.seeds);
        auto reap = [&](size_t i) {
            outcomes[running[i].seed] = collect(running[i]);
            std::printf("%s\n", outcomes[running[i].seed].line.c_str());
            std::fflush(stdout);
            running.erase(running.begin() + static_cast<long>(i));
        };
        while (next < end || !running.empty()) {
            while (next < end && static_cast<int>(running.size()) < a.jobs) {
                int fds[2];
                if (::pipe(fds) != 0) {
                    std::perror("sprinkle_monkey: pipe");
                    return 1;
                }
                const pid_t pid = ::fork();
                if (pid < 0) {
                    std::perror("sprinkle_monkey: fork");
                    return 1;
                }
                if (pid == 0) {
                    ::close(fds[0]);
                    playSeed(a, recipe, next, fds[1]);
                }
                ::close(fds[1]);
                running.push_back({pid, fds[0], next++});
            }
            reap(0);  // in order of seeds, so that the output reads the same with any --jobs
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        int finished = 0;
        long right = 0, wrong = 0, back = 0;
        float longest = 0, total = 0;
        std::vector<uint32_t> failed;
        for (const auto& [seed, o] : outcomes) {
            right += o.right;
            wrong += o.wrong;
            back += o.back;
            total += o.seconds;
            longest = std::max(longest, o.seconds);
            if (o.finished)
                ++finished;
            else
                failed.push_back(seed);
        }
        const double runs = static_cast<double>(outcomes.size());
        std::printf(
            "recipe %s: %d of %zu seeds finished; moves: %ld right, %ld wrong (%.1f and %.1f a run), %ld back "
            "presses; game time %.1f s a run (longest %.1f s); %.2f s of wall time (%.3f s a run)\n",
            name.c_str(), finished, outcomes.size(), right, wrong, right / runs, wrong / runs, back, total / runs,
            longest, wall, wall / runs);
        if (!failed.empty()) {
            allFinished = false;
            std::printf("recipe %s: failed seeds:", name.c_str());
            for (uint32_t s : failed) std::printf(" %u", s);
            std::printf("\n");
        }
    }
    return allFinished ? 0 : 1;
}
