#pragma once
// Hands web and mail addresses to the desktop's opener ("xdg-open"), started
// directly with an argument vector, never through a shell. Only http, https
// and mailto addresses leave the program. Tests swap the launcher to see the
// argument vector instead of starting a browser.

#include <functional>
#include <string>
#include <vector>

class UrlOpener {
public:
    // Starts argv[0] (searched on PATH) with the vector; true when started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // True for an http, https or mailto address (scheme in any letter case)
    // without control characters.
    static bool isAllowed(const std::string& url);
    // Opens an allowed address; false (and one log line) otherwise.
    static bool openURL(const std::string& url);
    // "mailto:" + recipient + "?subject=" + subject + "&body=" + body, each
    // part percent-encoded as RFC 6068 asks.
    static std::string mailtoURL(const std::string& to, const std::string& subject, const std::string& body);

    // Replaces the launcher; an empty one restores the default.
    static void setLauncher(Launcher launcher);
    // The default launcher: posix_spawnp in a new session; finished children
    // are reaped on later launches.
    static bool spawnDetached(const std::vector<std::string>& argv);
};
