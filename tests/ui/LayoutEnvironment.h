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

// The device, the design and the document cache of one environment, set up
// when made and undone when it goes.
class LayoutFiles {
public:
    LayoutFiles() {
        auto device = std::make_unique<CountingDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
    }
    ~LayoutFiles() {
        clearXmlDocumentCache();
        installDevice(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }
    LayoutFiles(const LayoutFiles&) = delete;
    LayoutFiles& operator=(const LayoutFiles&) = delete;

    CountingDevice& device() const { return *m_device; }
    // How often the file of that full path was read.
    int reads(const std::string& path) const {
        auto it = m_device->reads.find(path);
        return it == m_device->reads.end() ? 0 : it->second;
    }

private:
    CountingDevice* m_device = nullptr;
};

class LayoutEnvironment {
public:
    explicit LayoutEnvironment(const std::string& resourceRoot, const std::string& imageSet = std::string())
        : services(resourceRoot) {
        if (!imageSet.empty()) services.makeImageCache(imageSet);
    }

    // How often the layout file (relative to the aspect folder) was read.
    int reads(const std::string& layout) const { return files.reads(services.aspectPath(layout)); }
    ImageManager& images() { return *services.images; }
    CountingDevice& device() { return files.device(); }

    // Made before the files and gone after them.
    TreeServices services;
    LayoutFiles files;
};
