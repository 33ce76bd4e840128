#pragma once
// The game-server client between a test and the loopback game server: a
// device with awkward identity texts, the server on 127.0.0.1 knowing the
// settings' salt, the client on its own HTTP queue, and the server's control
// side (stored replies, its log of requests). The fixture says what runs the
// main thread's tasks.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/Networking.h"
#include "core/ScriptableDevice.h"
#include "core/ofxHttpUtils.h"
#include "../utils/Waiting.h"

class GameServerSession {
protected:
    virtual ~GameServerSession() = default;
    virtual void runMainThreadTasks() = 0;

    // Identity texts that need escaping in every query.
    static void giveAwkwardIdentity(ScriptableDevice& device) {
        device.texts["getUDID"] = "id with space&x=1";
        device.texts["getVersion"] = "3.1.61+beta";
        device.texts["getPushToken"] = "tok/en+==";
        device.texts["getRegion"] = "RU";
        device.texts["getTimezone"] = "+03:00";
        device.texts["getDeviceDesc"] = "PC \xc3\xa9 #1";
    }

    // Starts the server with the settings' salt, points both endpoints at it
    // and makes the client; false when the server did not start.
    bool startSession(Config& config, MainThreadQueue& mainThread, SchedulerTime& scheduler) {
        using namespace std::chrono_literals;
        m_salt = config.getString(ConfigKey::config_secret_key);
        m_server = std::make_unique<httptest::EchoServer>("", "", std::vector<std::string>{"--salt", m_salt});
        if (!m_server->ok()) return false;
        config.setString(ConfigKey::game_server_config_url, m_server->url("/cfg/stats.php"));
        config.setString(ConfigKey::game_server_stats_url, m_server->url("/st/stats.php"));
        HttpTimeouts timeouts;
        timeouts.queuedConnect = 2s;
        timeouts.queuedReceive = 2s;
        m_http = std::make_unique<ofxHttpUtils>(timeouts);
        m_client = std::make_unique<Networking>(mainThread, scheduler, *m_http);
        return true;
    }
    // The client goes before its HTTP queue.
    void endSession() {
        m_client.reset();
        m_http.reset();
    }

    // Runs the main thread's tasks until the condition holds; false after 20 s.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto limit = waiting::deadline(std::chrono::seconds(20));
        for (;;) {
            runMainThreadTasks();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string control(int method, const std::string& target, const std::string& body = std::string()) {
        using namespace std::chrono_literals;
        return HttpTransport::exchange(method, m_server->url(target), {}, body, 5s, 5s).body;
    }
    void storeReply(const std::string& command, int status, const std::string& body) {
        control(OFX_HTTP_PUT, "/control/reply?cmd=" + command + "&status=" + std::to_string(status), body);
    }
    httptest::Json serverLog() { return httptest::Json::parse(control(OFX_HTTP_GET, "/control/log")); }
    // The server's log once it holds at least count requests.
    httptest::Json waitForLog(size_t count) {
        httptest::Json log;
        pumpUntil([&] {
            log = serverLog();
            return log.items.size() >= count;
        });
        return log;
    }

    // A reply to a reward query as the HTTP worker hands it over.
    void rewardReply(const std::string& body, int status = 200) {
        ofxHttpResponse response;
        response.status = status;
        response.body = body;
        response.url = m_server->url("/st/stats.php?cmd=reward&udid=x&sig=0");
        std::thread worker([&] { m_client->newResponse(response); });
        worker.join();
    }

    std::string m_salt;
    std::unique_ptr<httptest::EchoServer> m_server;
    std::unique_ptr<ofxHttpUtils> m_http;
    std::unique_ptr<Networking> m_client;
};
