/*
 * Runs a child static file server for the tests and gives URLs on it. The constructor spawns the
 * child with its stdout on a pipe and reads up to the first newline to learn the port; the
 * destructor terminates and reaps the child. ok() is true only when both the spawn and the port
 * read succeeded, so callers check it before using url().
 */
#pragma once
// Python's own static file server on 127.0.0.1 with port 0, over a folder:
// it answers 404 for a missing file. Started here, its port read from the
// line it prints, stopped by its process id.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace promotest {

class PictureServer {
public:
    explicit PictureServer(const std::string& folder) {
        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child except as its stdout, which dup2 sets
        // up; if the pipe cannot be made, the pid stays -1 and ok() is false.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        // -u unbuffers the child's output, so its first line reaches the pipe at once rather than
        // sitting in a buffer.
        std::vector<std::string> args{"/usr/bin/python3", "-u", "-m", "http.server", "--bind", "127.0.0.1",
                                      "0", "--directory", folder};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, read returns 0 if the child exits, which ends the
        // loop instead of blocking it.
        close(out[1]);
        // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..."
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        // Each poll waits up to 20 s. The loop stops at the first newline, a timeout, end of file
        // or a read error.
        while (m_pid > 0 && line.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
            char buf[128];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        const size_t at = line.find(" port ");
        // 6 is the length of " port ", so atoi reads the digits that follow and stops at the next
        // space; for "... port 40123 (..." the port is 40123.
        if (at != std::string::npos) m_port = std::atoi(line.c_str() + at + 6);
    }
    ~PictureServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    bool ok() const { return m_pid > 0 && m_port > 0; }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + name;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace promotest
