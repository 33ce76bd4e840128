/*
 * Desktop media services: checked picture loading, GL vertex buffer creation, and installation of
 * the GL post-processing. loadDesktopPicture inspects the file header before any decoding and
 * passes only small PNG or JPEG files to the image. installDesktopPostProcessing also gives the
 * shader manager a resolver that looks up resources when each shader asks, not at install time.
 */
#include "media/DesktopMedia.h"

#include <sys/stat.h>

#include <memory>

#include "core/AppServices.h"
#include "kit/ResourceRoot.h"
#include "kit/ofImage.h"
#include "media/OGLVertexBuffer.h"
#include "media/PostProcessOGL.h"
#include "media/ScalingImage.h"
#include "media/ShaderManager.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

int loadDesktopPicture(const std::string& path, bool keepPixels, ScalingImage* image) {
    if (!image) return 1;
    ofImageHeader header;
    // A missing file is not worth a line: the cache also tries "_2" and "_4".
    if (!ofReadImageHeader(path, header)) {
        // stat separates a missing file, which stays silent, from an existing file whose header
        // does not read, which is logged.
        struct stat info;
        if (!path.empty() && stat(path.c_str(), &info) == 0)
            logMessage(OF_ERROR, "picture: %s is not a picture; not loaded", path.c_str());
        return 1;
    }
    if (header.format != ofImageHeader::kPNG && header.format != ofImageHeader::kJPEG) {
        logMessage(OF_ERROR, "picture: %s is neither PNG nor JPEG; not loaded", path.c_str());
        return 1;
    }
    if (header.width > kMaxPictureSide || header.height > kMaxPictureSide) {
        logMessage(OF_ERROR, "picture: %s declares %dx%d pixels, more than %dx%d; not loaded", path.c_str(),
                   header.width, header.height, kMaxPictureSide, kMaxPictureSide);
        return 1;
    }
    // The image's own load result is returned; keepPixels is passed negated as its second
    // argument.
    return image->loadImage(path, !keepPixels);
}

VertexBuffer* createDesktopVertexBuffer(unsigned vertexCount) {
    if (vertexCount == 0) return nullptr;
    // The caller owns the returned buffer.
    return new OGLVertexBuffer(vertexCount);
}

void installDesktopPostProcessing() {
    PostProcess::install(std::make_unique<PostProcessOGL>());
    PostProcess::instance()->setDisabled(false);
    // appServices() is asked on every resolution, so paths resolved before the program's services
    // exist fall back to findResourceRoot().
    ShaderManager::setResourceResolver([](const std::string& relative) {
        const AppServices* app = appServices();
        return app ? app->resourcePath(relative) : joinPath(findResourceRoot(), relative);
    });
}
