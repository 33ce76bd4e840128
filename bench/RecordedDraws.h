#pragma once
// What the frames recorded on the recording backend cost the GPU side: quads
// drawn, draw calls and texture switches among the drawing commands, per
// frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "kit/RecordingGraphicsBackend.h"

class RecordedDraws {
public:
    // Counts the frame the backend holds, then empties it for the next.
    void addFrame(RecordingGraphicsBackend& backend) {
        TextureId last = 0;
        for (const GraphicsCommand& command : backend.commands()) {
            const bool draws = command.kind == GraphicsCommandKind::Quad ||
                               command.kind == GraphicsCommandKind::Triangles ||
                               command.kind == GraphicsCommandKind::Batch;
            if (!draws) continue;
            ++m_draws;
            if (command.kind == GraphicsCommandKind::Quad) ++m_quads;
            // A gathered run of quads: two triangles each.
            if (command.kind == GraphicsCommandKind::Batch) m_quads += command.vertices.size() / 6;
            if (command.texture != last) ++m_switches;
            last = command.texture;
        }
        ++m_frames;
        backend.clearCommands();
    }
    // "quads/frame", "draws/frame" and "texture_switches/frame".
    void report(benchmark::State& state) const {
        const double frames = m_frames > 0 ? static_cast<double>(m_frames) : 1.0;
        state.counters["quads/frame"] = static_cast<double>(m_quads) / frames;
        state.counters["draws/frame"] = static_cast<double>(m_draws) / frames;
        state.counters["texture_switches/frame"] = static_cast<double>(m_switches) / frames;
    }

private:
    uint64_t m_quads = 0;
    uint64_t m_draws = 0;
    uint64_t m_switches = 0;
    uint64_t m_frames = 0;
};
