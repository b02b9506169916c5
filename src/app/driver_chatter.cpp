#include "app/driver_chatter.h"

#include <unistd.h>

#include <string>

#include "core/log.h"

namespace app {

using engine::Log;

DriverChatter::DriverChatter(bool capture) {
    if (!capture) return;
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    mark_ = Log::written();
    echoed_ = Log::echoing();
    Log::setEcho(false);
}

void DriverChatter::end() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    Log::setEcho(echoed_);
    if (echoed_) Log::echoSince(mark_);
    std::rewind(file_);
    std::string line;
    for (int c; (c = std::fgetc(file_)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty()) Log::debug("driver: " + line);
        line.clear();
    }
    if (!line.empty()) Log::debug("driver: " + line);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace app
