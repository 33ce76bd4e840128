#pragma once
// The browser module (BrowserModuleApi.h) as the host loads it: on the first
// browser made, found beside the running program or where the build put it,
// opened and its toolkit started, then kept for the life of the process (the
// web engine's libraries cannot be unloaded). From then on the kit window's
// idle pass dispatches the toolkit's events. Main thread only.

#include "kit/browser/EmbeddedBrowser.h"

#include <memory>
#include <string>

namespace BrowserModule {

// A browser window of the web engine, not yet opened; null (with a log line
// naming the reason) when the module cannot be loaded or its toolkit cannot
// start.
std::unique_ptr<EmbeddedBrowser> makeBrowser();

// Dispatches the toolkit's pending events within a frame's small budget,
// first waiting up to waitMillis for one; nothing before the module started.
void pump(int waitMillis);

// Why the web engine's sandbox for its pages cannot start in this process
// (then no browser can be made unless the engine runs its pages
// unsandboxed), or "" when it can.
std::string sandboxProblem();

// The module file: the one beside the executable when it is there, else the
// one the build made.
std::string modulePath(const std::string& executablePath, const std::string& builtPath);

}  // namespace BrowserModule
