#pragma once
// The fuzz targets read no files: a null device stands in for the platform
// layer, so neither the platform nor the application is built into them.

#include <memory>

#include "core/Device.h"

Device* getDevice()
{
    return nullptr;
}

void installDevice(std::unique_ptr<Device>) {}
