#pragma once
// What the layout and image widget tests share: the real files of a resource
// root (layouts under "aspect/1024x768/", pictures under
// "resolution/<set>/") read through a device that counts the reads of each
// path, the widget tree's services over that root, an empty layout document
// cache before and after, and a 1024x768 design at content scale 1. With an
// image set named, the services get their picture cache with that set as
// set 0. Make a ScopedRecordingBackend or a graphics context before it.

#include <map>
#include <memory>
#include <string>

#include "media/ImageManager.h"
#include "media/PictureDevice.h"
#include "media/ScreenScaler.h"
#include "ui/TreeServices.h"
#include "ui/WidgetXml.h"

class CountingDevice : public PictureDevice {
public:
    bool readResource(const std::string& path, std::string& text) override {
        ++reads[path];
        return PictureDevice::readResource(path, text);
    }
    std::map<std::string, int> reads;
};

class LayoutEnvironment {
public:
    explicit LayoutEnvironment(const std::string& resourceRoot, const std::string& imageSet = std::string())
        : services(resourceRoot) {
        auto device = std::make_unique<CountingDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        if (!imageSet.empty()) services.makeImageCache(imageSet);
    }
    ~LayoutEnvironment() {
        clearXmlDocumentCache();
        installDevice(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }
    LayoutEnvironment(const LayoutEnvironment&) = delete;
    LayoutEnvironment& operator=(const LayoutEnvironment&) = delete;

    // How often the layout file (relative to the aspect folder) was read.
    int reads(const std::string& layout) const {
        auto it = m_device->reads.find(services.aspectPath(layout));
        return it == m_device->reads.end() ? 0 : it->second;
    }
    ImageManager& images() { return *services.images; }
    CountingDevice& device() { return *m_device; }

    TreeServices services;

private:
    CountingDevice* m_device = nullptr;
};
