#pragma once
// A particle renderer that draws nothing and lists what it was asked, one
// line a call, so that emitter tests read the exact drawing sequence. Its
// images are named sizes; an unknown name gives no image object at all.

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/ParticleSystemAPI.h"

class FakeParticleAPI : public ParticleSystemAPI {
public:
    class FakeImage : public Image {
    public:
        FakeImage(int w, int h) : w(w), h(h) {}
        int width() override { return w; }
        int height() override { return h; }
        std::vector<uint8_t> pixels() override { return {}; }
        int bitsPerPixel() override { return 32; }
        int pixelWidth() override { return w; }
        int pixelHeight() override { return h; }
        int w;
        int h;
    };

    std::unique_ptr<Image> loadImage(const std::string& name, bool keepPixels) override {
        (void)keepPixels;
        loads.push_back(name);
        auto found = sizes.find(name);
        if (found == sizes.end()) return nullptr;
        return std::make_unique<FakeImage>(found->second.first, found->second.second);
    }
    void setBlendMode(int mode) override { calls.push_back("blend " + std::to_string(mode)); }
    void setColor(float r, float g, float b, float a) override { calls.push_back(format("color %g %g %g %g", r, g, b, a)); }
    void drawRect(int x, int y, int w, int h) override { calls.push_back(format("rect %d %d %d %d", x, y, w, h)); }
    void drawImage(Image* image, const ParticleRect& d, const ParticleRect& s) override {
        calls.push_back(format("image %dx%d at %d %d %d %d from %d %d %d %d", image->width(), image->height(), d.x, d.y,
                               d.w, d.h, s.x, s.y, s.w, s.h));
    }
    void drawImageAt(Image* image, int x, int y, int w, int h) override {
        calls.push_back(format("imageAt %dx%d at %d %d %d %d", image->width(), image->height(), x, y, w, h));
    }
    void drawImageRotated(Image* image, int x, int y, float angle, float scale, const ParticleRect& s) override {
        calls.push_back(format("rotated %dx%d at %d %d angle %.3f scale %.3f from %d %d %d %d", image->width(),
                               image->height(), x, y, angle, scale, s.x, s.y, s.w, s.h));
    }
    void drawImageRotatedAt(Image* image, int x, int y, float angle, float scale) override {
        calls.push_back(format("rotatedAt %dx%d at %d %d angle %.3f scale %.3f", image->width(), image->height(), x, y,
                               angle, scale));
    }
    void resetBatches() override { calls.push_back("reset"); }
    void flush() override { calls.push_back("flush"); }

    // Width and height of the images by name.
    std::map<std::string, std::pair<int, int>> sizes;
    std::vector<std::string> loads;
    std::vector<std::string> calls;

private:
    // A printf-style function, so the compiler checks each call's arguments
    // against its pattern.
    __attribute__((format(printf, 1, 2))) static std::string format(const char* pattern, ...) {
        char text[256];
        va_list args;
        va_start(args, pattern);
        std::vsnprintf(text, sizeof text, pattern, args);
        va_end(args);
        return text;
    }
};
