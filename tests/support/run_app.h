// Runs the sprinkle executable as a child process and collects its exit code
// and output (stdout and stderr together).
#pragma once

#include "support/checkout_paths.h"
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct AppRun {
    int exitCode = -1;
    std::string output;
    bool says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

/// `env` goes before the executable, e.g. "env -u SDL_VIDEODRIVER" to undo the
/// offscreen default.
inline AppRun runApp(const std::string& args, const std::string& env = {}) {
    AppRun r;
    const std::string cmd = "cd '" + checkout::sourceDir() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            env + " '" + checkout::appPath() + "' " + args + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testsupport
