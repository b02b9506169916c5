// Checks on what a run of the app printed: that lines came in a given order,
// and how often a text appears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_app.h"

namespace testsupport {

/// Fails unless the lines appear in the output in this order.
inline void expectInOrder(const AppRun& r, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = r.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << r.output;
        from = at + line.size();
    }
}

/// How often `what` appears in `text`, overlapping appearances included.
inline int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace testsupport
