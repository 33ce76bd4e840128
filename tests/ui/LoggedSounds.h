#pragma once
// Sounds for the button tests: playing one writes "sound <file name>" into a
// log the test shares with its handlers and delegates, so a sound's place
// among them shows.

#include <memory>
#include <string>
#include <vector>

#include "media/SoundFactory.h"

using Log = std::vector<std::string>;

class LoggedSound : public Sound {
public:
    LoggedSound(const std::string& path, Log& log) : m_log(log) {
        name = path.substr(path.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
    }
    void play() override { m_log.push_back("sound " + name); }
    void stop() override {}
    void setVolume(float) override {}
    SoundHandle playInstance(int) override {
        m_log.push_back("sound " + name);
        return 1;
    }
    void stopInstance(SoundHandle) override {}

private:
    Log& m_log;
};

class LoggedSoundFactory : public SoundFactory {
public:
    explicit LoggedSoundFactory(Log& log) : m_log(log) {}
    std::unique_ptr<Sound> createSound(const std::string& path, bool) override {
        return std::make_unique<LoggedSound>(path, m_log);
    }

private:
    Log& m_log;
};
