#pragma once
// An application over the shipped data with its save folder in a new
// temporary folder, on the desktop device with this build's answers; the
// folder goes with it.

#include "app/Application.h"

#include "../tests/core/ScriptableDevice.h"
#include "platform/win/WinDevice.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class BenchApplication {
public:
    BenchApplication() {
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        char pattern[] = "/tmp/pk_bench_app_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        app = std::make_unique<Application>();
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
    }
    ~BenchApplication() {
        setApplication(nullptr);
        app.reset();
        installDevice(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchApplication(const BenchApplication&) = delete;
    BenchApplication& operator=(const BenchApplication&) = delete;

    std::string folder;
    std::unique_ptr<Application> app;
};
