#pragma once
// How a desktop device serves the media layer: it decodes only pictures
// whose content it has checked, makes GL vertex buffers, and makes the
// process-wide post-processing. The platform's device answers through these,
// and so does the file device of the tests below the platform, so both load
// pictures and draw alike.

#include <string>

class ScalingImage;
class VertexBuffer;

// A picture whose header declares more pixels on a side is refused.
constexpr int kMaxPictureSide = 4096;

// Loads a picture the program downloaded or wrote itself, so it trusts
// nothing in it: only PNG and JPEG files, recognised by their content, whose
// header declares at most kMaxPictureSide pixels a side are decoded. 0 when
// loaded; 1 for anything refused (with a log line) and for no image.
int loadDesktopPicture(const std::string& path, bool keepPixels, ScalingImage* image);
// A new OGLVertexBuffer of that capacity, owned by the caller; null for 0.
VertexBuffer* createDesktopVertexBuffer(unsigned vertexCount);
// Installs an enabled PostProcessOGL (and with it its shader manager),
// replacing the one before; its shaders find the shared vertex program under
// the running program's resource root, else under findResourceRoot(). It
// exists before the program does and touches no graphics until its first
// frame.
void installDesktopPostProcessing();
