#pragma once
// LayoutEnvironment with the application in place of the widget tree's own
// services: the real files of a resource root read through a device that
// counts the reads of each path, an application published for the shell's
// widgets and screens, an empty layout document cache before and after, and
// a 1024x768 design at content scale 1. With an image set named, the
// application gets its image cache with that set as set 0. Make a
// ScopedRecordingBackend or a graphics context before it.

#include <string>

#include "app/Application.h"
#include "media/ImageManager.h"
#include "ui/LayoutEnvironment.h"

class ApplicationEnvironment {
public:
    explicit ApplicationEnvironment(const std::string& resourceRoot, const std::string& imageSet = std::string()) {
        application.setResourceFolder(resourceRoot);
        setApplication(&application);
        if (!imageSet.empty()) {
            application.createImageManager();
            application.getImageManager()->setResolutionSet(0, {imageSet, 1.0f});
        }
    }
    ~ApplicationEnvironment() { setApplication(nullptr); }
    ApplicationEnvironment(const ApplicationEnvironment&) = delete;
    ApplicationEnvironment& operator=(const ApplicationEnvironment&) = delete;

    // How often the layout file (relative to the aspect folder) was read.
    int reads(const std::string& layout) const { return files.reads(application.aspectPath(layout)); }
    ImageManager& images() { return *application.getImageManager(); }
    CountingDevice& device() { return files.device(); }

    // Made before the files and gone after them.
    Application application;
    LayoutFiles files;
};
