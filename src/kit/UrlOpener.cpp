/*
 * Checks addresses against a scheme list and starts the opener through posix_spawnp with an
 * argument vector. With the default path, openURL records each child with its failure callback,
 * and poll later collects exit statuses without blocking and calls the callbacks outside the lock.
 * spawnDetached is the other spawning path: it keeps bare child ids and reaps finished ones each
 * time it launches. readableURL is independent: it only rewrites percent-escapes for display.
 */
#include "kit/UrlOpener.h"

#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

extern char** environ;

namespace {

// Guards g_launcher, g_children and g_watched, which openURL, poll, setLauncher and spawnDetached
// share across threads.
std::mutex g_lock;
UrlOpener::Launcher g_launcher;
std::vector<pid_t> g_children; // started and not yet reaped

// Openers whose exit status someone waits for; collected by poll.
struct Watched {
    pid_t pid;
    UrlOpener::Failed failed;
};
std::vector<Watched> g_watched;

// The byte a "%XX" at i spells, or -1.
int escapedByte(const std::string& text, size_t i) {
    // Needs two characters after the "%": a "%4" at the end of the text gives -1.
    if (i + 2 >= text.size() || text[i] != '%' || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return -1;
    bool ok = false;
    const uint32_t value = parseHexUInt(text.substr(i + 1, 2), ok);
    return ok ? static_cast<int>(value) : -1;
}

// The smallest character a sequence of that many bytes may spell: a longer
// spelling of a smaller one is no UTF-8.
uint32_t smallestOfLength(int length) { return length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000; }

// Characters that are kept escaped although they are valid: they show as
// nothing, as a blank, or turn the text's direction round; surrogates and
// what lies past Unicode are no characters at all.
bool keptEscaped(uint32_t c) {
    // The "c <= 0xA0" range covers all of ASCII, the C1 controls and the no-break space, so every
    // ASCII escape stays escaped.
    return c <= 0xA0 || c == 0xAD || c == 0x1680 || c == 0x180E || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 ||
           (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFF) ||
           (c >= 0xE0000 && c <= 0xE007F) || c > 0x10FFFF;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The recipient keeps its "@" as written; every other part is encoded as a
// query value.
std::string encodeRecipient(const std::string& to) {
    std::string out;
    size_t start = 0;
    // Each "@" splits the recipient: "a b@x" becomes urlEncode("a b") + "@" + urlEncode("x"), and
    // text after the last "@" is encoded at the end.
    for (size_t at = to.find('@'); at != std::string::npos; start = at + 1, at = to.find('@', start))
        out += urlEncode(to.substr(start, at - start)) + "@";
    return out + urlEncode(to.substr(start));
}

void reapFinishedChildren() {
    for (size_t i = 0; i < g_children.size();) {
        int status = 0;
        pid_t done = waitpid(g_children[i], &status, WNOHANG);
        // ECHILD means the child was already collected elsewhere, so it is dropped like a finished
        // one.
        if (done == g_children[i] || (done < 0 && errno == ECHILD)) {
            g_children.erase(g_children.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

} // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://") &&
        !startsWithNoCase(url, "mailto:")) {
        return false;
    }
    // Any byte below 0x20, or DEL, refuses the address, so no newline or tab reaches the opener.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool UrlOpener::openURL(const std::string& url, Failed failed) {
    if (!isAllowed(url)) {
        logMessage(OF_WARNING, "UrlOpener: refusing to open an address that is not http, https or mailto");
        return false;
    }
    Launcher launcher;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // The launcher is copied under the lock and called outside it, so a slow launcher does not
        // hold the lock.
        launcher = g_launcher;
    }
    std::vector<std::string> argv = {"xdg-open", url};
    bool started = false;
    if (launcher) {
        started = launcher(argv);
    } else {
        // Only this default path keeps `failed`; a swapped launcher never has it called.
        const pid_t pid = spawn(argv);
        started = pid > 0;
        std::lock_guard<std::mutex> guard(g_lock);
        if (started) g_watched.push_back(Watched{pid, std::move(failed)});
    }
    if (!started) logMessage(OF_ERROR, "UrlOpener: could not start xdg-open");
    return started;
}

void UrlOpener::poll() {
    std::vector<Failed> toTell;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        for (size_t i = 0; i < g_watched.size();) {
            int status = 0;
            const pid_t done = waitpid(g_watched[i].pid, &status, WNOHANG);
            // Still running, or interrupted: kept for the next poll.
            if (done == 0 || (done < 0 && errno == EINTR)) {
                ++i;
                continue;
            }
            // A status lost to another waiter counts as a success: nothing
            // says the page did not open.
            if (done == g_watched[i].pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                if (WIFEXITED(status)) {
                    logMessage(OF_ERROR, "UrlOpener: xdg-open exited with status %d", WEXITSTATUS(status));
                } else {
                    logMessage(OF_ERROR, "UrlOpener: xdg-open ended by a signal");
                }
                if (g_watched[i].failed) toTell.push_back(std::move(g_watched[i].failed));
            }
            // Every entry that reaches this point is removed, so each callback is called at most
            // once.
            g_watched.erase(g_watched.begin() + static_cast<long>(i));
        }
    }
    // Outside the lock: a caller may open another address from here.
    for (Failed& tell : toTell) tell();
}

size_t UrlOpener::watchedCount() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_watched.size();
}

std::string UrlOpener::mailtoURL(const std::string& to, const std::string& subject, const std::string& body) {
    return "mailto:" + encodeRecipient(to) + "?subject=" + urlEncode(subject) + "&body=" + urlEncode(body);
}

void UrlOpener::setLauncher(Launcher launcher) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_launcher = std::move(launcher);
}

bool UrlOpener::spawnDetached(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv);
    if (pid <= 0) return false;
    std::lock_guard<std::mutex> guard(g_lock);
    // Reaping before pushing keeps the list to children still running or not yet checked.
    reapFinishedChildren();
    g_children.push_back(pid);
    return true;
}

pid_t UrlOpener::spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    // posix_spawnp takes non-const char pointers; the strings in argv outlive the call.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The browser must not read the game's terminal nor inherit its blocked
    // signals, and it outlives the game in its own session.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // SETSID puts the child in a new session; SETSIGMASK applies the empty mask set just above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, which is why strerror takes
    // `error`.
    int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        logMessage(OF_ERROR, "UrlOpener: cannot start %s: %s", args[0], std::strerror(error));
        return -1;
    }
    return pid;
}

std::string UrlOpener::readableURL(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    size_t i = 0;
    while (i < url.size()) {
        const int lead = escapedByte(url, i);
        // Leads below 0xC2 spell ASCII, a continuation byte or only overlong two-byte forms, so
        // they get length 0 and are copied as written.
        const int length = lead >= 0xC2 ? utf8SequenceLength(static_cast<unsigned char>(lead)) : 0;
        std::string bytes;
        // Stops at a missing escape or a byte that is not 10xxxxxx; the size check below then
        // rejects the sequence. A length over 4 reads no bytes.
        for (int k = 0; k < length && length <= 4; ++k) {
            const int byte = escapedByte(url, i + 3 * size_t(k));
            if (byte < 0 || (k > 0 && (byte & 0xC0) != 0x80)) break;
            bytes += static_cast<char>(byte);
        }
        int decoded = 0;
        const uint32_t c = bytes.size() == size_t(length) && length >= 2
                               ? utf8Decode(bytes.data(), bytes.size(), decoded)
                               : 0;
        // "%D0%A3" gives lead 0xD0, length 2, bytes D0 A3 and U+0423, which is appended as two
        // bytes with i moving on by 6. "%C2%A0" decodes to U+00A0, which is kept escaped.
        if (c != 0 && decoded == length && c >= smallestOfLength(length) && !keptEscaped(c)) {
            out += bytes;
            i += 3 * size_t(length);
        } else {
            // On rejection only the "%" is copied; the escapes that follow are tried again as
            // leads in later turns.
            out += url[i];
            ++i;
        }
    }
    return out;
}
