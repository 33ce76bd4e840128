#pragma once
// The textured quads a widget draws itself, as the recording backend
// describes them, and the line expected for a destination rectangle and its
// texture coordinates worked out by hand.

#include <cstdio>
#include <string>
#include <vector>

#include "kit/RecordingGraphicsBackend.h"
#include "ui/Widget.h"

inline std::vector<std::string> quadsDrawnBy(Widget& widget, RecordingGraphicsBackend& backend) {
    backend.clearCommands();
    widget.drawSelf();
    std::vector<std::string> quads;
    for (const GraphicsCommand& command : backend.commands())
        if (command.kind == GraphicsCommandKind::Quad) quads.push_back(describe(command));
    return quads;
}

// "quad T: corners from the top left, clockwise, uv the same corners".
inline std::string quad(int texture, float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
    char text[256];
    std::snprintf(text, sizeof text, "quad %d: %g,%g %g,%g %g,%g %g,%g uv %g,%g %g,%g %g,%g %g,%g", texture, x, y,
                  x + w, y, x + w, y + h, x, y + h, u0, v0, u1, v0, u1, v1, u0, v1);
    return text;
}
