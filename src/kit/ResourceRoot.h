#pragma once
// Where the shipped data folder (the resource root) is. The shell asks once at
// start-up and hands the answer to Application::setResourceFolder; every
// resource path is then that root joined with a relative name, so no root is
// ever applied twice.

#include <string>

// The first of: $PK_RESOURCE_DIR, "data" beside the running executable, the
// source tree's "data" folder. Absolute, normalised, without a trailing "/".
std::string findResourceRoot();

// The rule behind findResourceRoot, with its inputs given: an empty override
// counts as unset; a relative one is taken from the working folder.
std::string chooseResourceRoot(const std::string& override, const std::string& executablePath,
                               const std::string& sourceDataFolder);
