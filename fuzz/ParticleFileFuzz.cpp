// Feeds arbitrary bytes to the particle-system reader (through the device and
// the checked XML reader); what it accepts runs for a few frames and draws
// into a renderer that keeps nothing. The sprites of the shipped files are
// known by their sizes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "animation/FakeParticleAPI.h"
#include "animation/ParticleSystem.h"
#include "core/MemoryDevice.h"

namespace {

class QuietParticleAPI : public FakeParticleAPI {
public:
    QuietParticleAPI()
    {
        sizes["data/particles/spark_sheet.png"] = {64, 16};
        sizes["data/particles/gfx_spot_01.png"] = {32, 32};
        sizes["ring_mask.png"] = {64, 64};
    }
    // Nothing is listed: a fuzz run draws millions of quads.
    void setBlendMode(int) override {}
    void setColor(float, float, float, float) override {}
    void drawRect(int, int, int, int) override {}
    void drawImage(Image*, const ParticleRect&, const ParticleRect&) override {}
    void drawImageAt(Image*, int, int, int, int) override {}
    void drawImageRotated(Image*, int, int, float, float, const ParticleRect&) override {}
    void drawImageRotatedAt(Image*, int, int, float, float) override {}
    void resetBatches() override {}
    void flush() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryDevice::Install device;
    device->files["fuzz.ps"] = std::string(reinterpret_cast<const char*>(data), size);
    QuietParticleAPI renderer;
    std::unique_ptr<ParticleSystem> system = ParticleSystem::load("fuzz.ps", renderer);
    if (system) {
        for (float step : {0.0f, 1.0f, 5.0f, 30.0f}) {
            system->update(step);
            system->draw(renderer);
        }
        system->stop();
        system->update(100.0f);
        system->isFinished();
        system->clearParticles();
    }
    ParticleSystem::clearCache();
    renderer.loads.clear();
    return 0;
}
