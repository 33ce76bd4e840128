#pragma once
// A running particle effect: the emitters of one particle-system file, each
// spawning, moving and drawing its particles. Files are parsed once into a
// process-wide cache of templates keyed by their path, and every load hands
// out a fresh copy that shares nothing with the template; the application
// empties the cache when the window loses focus. The widget that loaded an
// instance owns it, updates it once a frame and draws it. Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "animation/ParticleEmitter.h"

class ParticleSystemAPI;
class TiXmlElement;

class ParticleSystem {
public:
    ParticleSystem() = default;
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // A new instance of the file at the path (already resolved into the
    // image folder), read through the device into the template cache the
    // first time; null when the file cannot be read or parsed (nothing is
    // cached then, so a later load tries again). Sprites and masks are
    // loaded through the renderer.
    static std::unique_ptr<ParticleSystem> load(const std::string& path, ParticleSystemAPI& renderer);
    // Deletes every template with its emitters and images.
    static void clearCache();
    // An empty cache at program start.
    static void initCache();
    // Templates held, for tests and tools.
    static size_t cacheSize();

    // delta in hundredths of a second: every emitter, in order, advances by
    // delta / 100 seconds.
    void update(float delta);
    // The emitters from the last to the first, between two resets of the
    // renderer's batches, flushed once.
    void draw(ParticleSystemAPI& renderer);
    // No emitter spawns again; live particles run out.
    void stop();
    // No emitter spawning and no live particle left.
    bool isFinished() const;
    // Deletes every live particle.
    void clearParticles();

    float originX = 0.0f;
    float originY = 0.0f;
    bool mandatory = false;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;

private:
    // The template of a parsed file; null when it has no root.
    static std::unique_ptr<ParticleSystem> parse(const TiXmlElement* root, ParticleSystemAPI& renderer);
    std::unique_ptr<ParticleSystem> copy(ParticleSystemAPI& renderer) const;
};
