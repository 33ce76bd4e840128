#pragma once
// For the fuzz targets whose readers take a text and ask no device: a null
// device stands in for the platform layer, so that neither the platform nor
// the application is built into them. Targets whose readers go through the
// device install a test device instead and link the real one.

#include <memory>

#include "core/Device.h"

Device* getDevice()
{
    return nullptr;
}

void installDevice(std::unique_ptr<Device>) {}
