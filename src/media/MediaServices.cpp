/*
 * Holds the installed MediaServices in an atomic pointer and offers shortcuts to its image, font
 * and sound managers that answer null without services.
 */
#include "media/MediaServices.h"

#include <atomic>

namespace {

// Picture loading and sounds are asked from the loader thread as well.
std::atomic<MediaServices*> g_services{nullptr};

}  // namespace

MediaServices* mediaServices() { return g_services.load(std::memory_order_acquire); }

void setMediaServices(MediaServices* services) { g_services.store(services, std::memory_order_release); }

ImageManager* mediaImages() {
    MediaServices* services = mediaServices();
    return services ? services->getImageManager() : nullptr;
}

FontManager* mediaFonts() {
    MediaServices* services = mediaServices();
    return services ? services->getFontManager() : nullptr;
}

SoundLoader* mediaSounds() {
    MediaServices* services = mediaServices();
    // getSoundLoader returns a reference, so its address is taken, and the result is null only
    // without services.
    return services ? &services->getSoundLoader() : nullptr;
}
