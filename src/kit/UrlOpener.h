#pragma once
// Hands web and mail addresses to the desktop's opener ("xdg-open"), started
// directly with an argument vector, never through a shell. Only http, https
// and mailto addresses leave the program. The opener can start and still
// fail (no browser configured): its exit status is collected by `poll`, once
// a frame on the main thread, which tells the caller. Tests swap the
// launcher to see the argument vector instead of starting a browser.

#include <sys/types.h>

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
    // Told on the main thread, from `poll`, that a started opener exited
    // without opening the address.
    using Failed = std::function<void()>;

    // Opens an allowed address; false (and one log line) otherwise. With the
    // default launcher, `failed` is kept until the opener exits and called
    // by `poll` when it exited unsuccessfully.
    static bool openURL(const std::string& url, Failed failed = Failed());
    // Collects the openers that have exited since the last call, without
    // waiting, and calls the `failed` of each that did not succeed.
    static void poll();
    // How many started openers `poll` has not collected yet.
    static size_t watchedCount();
    // "mailto:" + recipient + "?subject=" + subject + "&body=" + body, each
    // part percent-encoded as RFC 6068 asks.
    static std::string mailtoURL(const std::string& to, const std::string& subject, const std::string& body);
    // The address as a person reads it: percent-escapes that spell a
    // printable non-ASCII character in UTF-8 are decoded ("/wiki/%D0%A3..."
    // reads "/wiki/У..."), as browsers show them. ASCII escapes stay (a
    // decoded "%2F" or "%20" would change or cut the address when copied),
    // and so do broken sequences and characters that do not show or could
    // disguise the address: controls, spaces and direction marks. For
    // display only; the opener gets the address as it was.
    static std::string readableURL(const std::string& url);

    // Replaces the launcher; an empty one restores the default.
    static void setLauncher(Launcher launcher);
    // The default launcher: posix_spawnp in a new session; finished children
    // are reaped on later launches.
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    // posix_spawnp as above; the child's id, or -1 when it did not start.
    static pid_t spawn(const std::vector<std::string>& argv);
};
