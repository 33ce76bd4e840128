#pragma once
// What one frame recorded on the recording backend costs the GPU side: quads
// drawn and texture switches among the drawing commands, added to the totals.

#include <cstdint>

#include "kit/RecordingGraphicsBackend.h"

inline void countRecordedDraws(const RecordingGraphicsBackend& backend, uint64_t& quads, uint64_t& switches) {
    TextureId last = 0;
    for (const GraphicsCommand& command : backend.commands()) {
        const bool draws = command.kind == GraphicsCommandKind::Quad || command.kind == GraphicsCommandKind::Triangles ||
                           command.kind == GraphicsCommandKind::Batch;
        if (!draws) continue;
        if (command.kind == GraphicsCommandKind::Quad) ++quads;
        if (command.texture != last) ++switches;
        last = command.texture;
    }
}
