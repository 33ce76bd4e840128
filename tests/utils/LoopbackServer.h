#pragma once
// A peer a test starts on 127.0.0.1: a Python script (Debian's interpreter)
// that binds port 0, prints the port it got as its first line and serves
// until its standard input closes, which happens when this process ends
// however it ends, so a crashed test leaves no server behind. Stopped by its
// process id.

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

class LoopbackServer {
public:
    LoopbackServer(const std::string& script, const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(m_lifeline, O_CLOEXEC) != 0) return;
        std::vector<std::string> args{"/usr/bin/python3", script};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, m_lifeline[0], 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(m_lifeline[0]);
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (m_pid > 0 && line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[64];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        m_port = std::atoi(line.c_str());
    }
    ~LoopbackServer() {
        if (m_lifeline[1] >= 0) close(m_lifeline[1]);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return m_pid > 0 && m_port > 0; }
    int port() const { return m_port; }
    std::string authority() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string url(const std::string& target = "/", const std::string& scheme = "http") const {
        return scheme + "://" + authority() + target;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_lifeline[2] = {-1, -1};
};
