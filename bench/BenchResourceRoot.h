#pragma once
// A resource root a benchmark writes its own files into, in a temporary
// folder removed at the end, and an application reading it with textures
// going to the recording backend.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "kit/RecordingGraphicsBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"
#include "ui/Widget.h"
#include "ui/WidgetXml.h"

class BenchResourceRoot {
public:
    // Makes /tmp/<prefix>_XXXXXX; root stays empty when that fails.
    explicit BenchResourceRoot(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~BenchResourceRoot() {
        clearXmlDocumentCache();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
        if (m_previous) ofSetGraphicsBackend(std::move(m_previous));
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    BenchResourceRoot(const BenchResourceRoot&) = delete;
    BenchResourceRoot& operator=(const BenchResourceRoot&) = delete;

    // Once the files are written: the application over the root, at the
    // 1024x768 design size, made current.
    void start() {
        m_previous = ofSetGraphicsBackend(std::make_unique<RecordingGraphicsBackend>());
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setDesignSize(1024, 768);
        application = std::make_unique<Application>();
        application->setResourceFolder(root.string());
        setApplication(application.get());
    }

    std::filesystem::path root;
    std::unique_ptr<Application> application;
    bool ready = false;

private:
    std::unique_ptr<GraphicsBackend> m_previous;
};

// The widget and everything under it.
inline size_t countWidgets(const Widget& w) {
    size_t n = 1;
    for (const Widget* child : w.getChildren()) n += countWidgets(*child);
    return n;
}
