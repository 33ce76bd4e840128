#pragma once
// The motion-blur shader: besides the current frame on unit 0 ("Texture0")
// it sees the last six frames, oldest on unit 1 ("Texture1") and newest on
// unit 6 ("Texture6"). Each time the clock has moved on since its last bind,
// the frame in the window is copied into the oldest picture, which becomes
// the newest. The pictures have the window's usable size and are made again
// when the window changes size.

#include <cstdint>
#include <deque>

#include "media/ShaderOGL.h"

class ShaderMotionBlur : public ShaderOGL {
public:
    static constexpr int kHistorySize = 6;
    static constexpr int kSamplers = kHistorySize + 1;

    ShaderMotionBlur() = default;
    ~ShaderMotionBlur() override;

    void build() override;
    void bind() override;
    void unbind() override;
    // Makes the history again at the window's usable size.
    void reload() override;

    // Oldest first.
    const std::deque<TextureId>& getHistory() const { return m_history; }

private:
    void makeHistory();
    void dropHistory();

    std::deque<TextureId> m_history;
    int m_samplerLocations[kSamplers] = {-1, -1, -1, -1, -1, -1, -1};
    bool m_clockSeen = false;
    uint32_t m_clock = 0;
    int m_width = 0;
    int m_height = 0;
};
