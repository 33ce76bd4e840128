/*
 * Gives the skeleton runtime its texture, file and log hooks, backed by the image cache and the
 * device. createPageTexture builds a SpineTexture, which cuts the atlas page path down to a path
 * inside the image folders with texturePath and acquires that picture. The page then owns the
 * texture through its renderer object until disposePageTexture deletes it, and the destructor
 * hands the picture back. installSpineHooks has to run before the runtime loads an atlas, because
 * the hooks are only reached through it.
 */
#include "animation/SpineTexture.h"

#include <cstring>
#include <memory>

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonHooks.h"

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> imageFolders(const ImageManager& cache) {
    std::vector<std::string> folders;
    // An empty image name with set index i gives that resolution set's folder; these folders are
    // the prefixes texturePath tries to strip.
    for (int i = 0; i < cache.resolutionSetCount(); ++i) folders.push_back(cache.imagePath(std::string(), i));
    return folders;
}

void createPageTexture(AtlasPage& page, const std::string& path) {
    auto texture = std::make_unique<SpineTexture>(path);
    ScalingImage* image = texture->getImage();
    // With no picture, the unique_ptr deletes the texture on return, so the page keeps no renderer
    // object and keeps its old size.
    if (!image) return;
    const ofTextureData& data = image->getTextureReference().getTextureData();
    page.width = data.width;
    page.height = data.height;
    // Ownership is released only after the size is copied, so a page with a renderer object always
    // has that picture's size.
    page.rendererObject = texture.release();
}

void disposePageTexture(AtlasPage& page) {
    // A page that never got a texture holds null, and delete does nothing with null.
    delete static_cast<SpineTexture*>(page.rendererObject);
    page.rendererObject = nullptr;
}

std::unique_ptr<char[]> readResourceFile(const std::string& path, int& length) {
    length = 0;
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(path, text) || text.empty()) return nullptr;
    // The runtime counts in int; a file that large is no skeleton file.
    if (text.size() >= 0x7fffffffu) return nullptr;
    // One extra byte holds the terminating NUL; the length given back leaves it out.
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.data(), text.size());
    buffer[text.size()] = '\0';
    length = static_cast<int>(text.size());
    return buffer;
}

void logSkeletonLine(const std::string& line) { logMessage(OF_WARNING, line); }

}  // namespace

SpineTexture::SpineTexture(const std::string& pagePath) {
    ImageManager* cache = mediaImages();
    if (!cache) return;
    m_path = texturePath(pagePath, imageFolders(*cache));
    if (m_path.empty()) return;
    m_cache = cache;
    m_image = cache->acquireImage(m_path, false, false, 0);
}

SpineTexture::~SpineTexture() {
    if (m_path.empty() || !m_cache) return;
    // A cache made since is another cache, which never gave us the picture.
    if (mediaImages() == m_cache) m_cache->releaseImage(m_path, false);
}

std::string SpineTexture::texturePath(const std::string& pagePath, const std::vector<std::string>& imageFolders) {
    // Each folder is taken by value so its trailing slashes can be trimmed; for example
    // "/data/img/" with "/data/img/a.png" gives "/a.png".
    for (std::string folder : imageFolders) {
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        if (folder.empty()) continue;
        // Requiring more than folder.size() + 1 characters leaves at least one character after the
        // slash.
        if (pagePath.size() > folder.size() + 1 && pagePath.compare(0, folder.size(), folder) == 0 &&
            pagePath[folder.size()] == '/')
            return pagePath.substr(folder.size());
    }
    size_t cut = std::string::npos;
    const size_t word = pagePath.find("resolution");
    if (word == std::string::npos) {
        cut = pagePath.find_first_of("/\\");
    } else {
        // For example, in "x/resolution_2/sub/page.png" the first separator after the word is at
        // 14 and the next at 18, which gives "/page.png".
        const size_t first = pagePath.find_first_of("/\\", word);
        if (first != std::string::npos) cut = pagePath.find_first_of("/\\", first + 1);
    }
    // The result is empty when there is no cut, when nothing follows it, or when the path ends in
    // a separator and so names a folder.
    if (cut == std::string::npos || cut + 1 >= pagePath.size() || isSeparator(pagePath.back())) return std::string();
    return pagePath.substr(cut);
}

void installSpineHooks() {
    SkeletonHooks hooks;
    hooks.createTexture = &createPageTexture;
    hooks.disposeTexture = &disposePageTexture;
    hooks.readFile = &readResourceFile;
    hooks.log = &logSkeletonLine;
    setSkeletonHooks(hooks);
}
