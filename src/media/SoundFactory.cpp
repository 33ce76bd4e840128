/*
 * Holds the process-wide sound factory in an atomic pointer so loader threads can read it; the
 * base factory's methods make nothing.
 */
#include "media/SoundFactory.h"

#include <atomic>

namespace {

std::atomic<SoundFactory*> g_soundFactory{nullptr};

}  // namespace

std::unique_ptr<Sound> SoundFactory::createSound(const std::string& path, bool loop) {
    (void)path;
    (void)loop;
    return nullptr;
}

std::unique_ptr<Music> SoundFactory::createMusic(const std::string& path) {
    (void)path;
    return nullptr;
}

SoundFactory* getSoundFactory() { return g_soundFactory.load(std::memory_order_acquire); }

void installSoundFactory(std::unique_ptr<SoundFactory> factory) {
    // exchange hands back the factory installed before, which is deleted at once.
    delete g_soundFactory.exchange(factory.release(), std::memory_order_acq_rel);
}
