#pragma once
// What the fuzz targets of layout files share: the widget tree's services
// over the shipped resource root (pictures of the 1024x768 set, drawn into
// the recording backend), with a device that serves the input under a name
// of the aspect folder in place of a file. Made once per process.

#include <map>
#include <memory>
#include <string>

#include "kit/ScopedRecordingBackend.h"
#include "media/PictureDevice.h"
#include "media/ScreenScaler.h"
#include "ui/TreeServices.h"
#include "ui/WidgetXml.h"

class PlantedFilesDevice : public PictureDevice {
public:
    bool resourceExists(const std::string& path) override
    {
        return planted.count(path) != 0 || PictureDevice::resourceExists(path);
    }
    bool readResource(const std::string& path, std::string& text) override
    {
        auto found = planted.find(path);
        if (found == planted.end())
            return PictureDevice::readResource(path, text);
        text += found->second;
        return true;
    }
    // Full path to the text served there.
    std::map<std::string, std::string> planted;
};

class FuzzTree {
public:
    FuzzTree() : services(PK_DATA_DIR)
    {
        auto device = std::make_unique<PlantedFilesDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        ScreenScaler::instance().setDesignSize(1024, 768);
        services.makeImageCache("1024x768");
    }

    // Serves the text as the file of the aspect folder and forgets every
    // document read before, so the next read parses it afresh.
    void plant(const std::string& relative, const std::string& text)
    {
        m_device->planted[services.aspectPath(relative)] = text;
        clearXmlDocumentCache();
    }
    // Forgets what was drawn.
    void clearDrawing() { backend->clearCommands(); }

    ScopedRecordingBackend backend;
    TreeServices services;

private:
    PlantedFilesDevice* m_device = nullptr;
};
