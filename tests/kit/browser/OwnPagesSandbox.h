#pragma once
// Whether programs that load only their own pages from 127.0.0.1 turn the
// web engine's sandbox off: the browser tests and the browser benchmark.
// Free of the test framework, so that a benchmark program can include it.

#include "kit/browser/BrowserModule.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace browsertest {

// Where the web engine's sandbox cannot start (a chroot, a container without
// user namespaces) these pages run without it in this process rather than
// not at all, and the run says so. Called before the first browser starts;
// returns why the sandbox cannot start, empty when it can (and stays on).
inline std::string runOwnPagesUnsandboxedWhereNeeded() {
    static const std::string problem = BrowserModule::sandboxProblem();
    static bool said = false;
    if (problem.empty()) return problem;
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    if (!said) std::printf("note: the web engine's sandbox cannot start here (%s); our own pages run "
                           "without it\n", problem.c_str());
    said = true;
    return problem;
}

}  // namespace browsertest
