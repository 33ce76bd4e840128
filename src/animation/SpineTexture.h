#pragma once
// The picture behind one page of a skeleton atlas, held in the image cache
// for as long as the atlas lives, and the hooks through which the skeleton
// runtime makes and frees these pictures and reads its files. Skeleton
// widgets install the hooks; the atlas owns each page's SpineTexture
// through the page's renderer object. Main thread only.

#include <string>
#include <vector>

class ImageManager;
class ScalingImage;

class SpineTexture {
public:
    // Acquires the picture of the page file at the absolute path from the
    // application's image cache (nothing without one, or when the path cuts
    // down to nothing).
    explicit SpineTexture(const std::string& pagePath);
    // Releases the picture from the cache it came from.
    virtual ~SpineTexture();
    SpineTexture(const SpineTexture&) = delete;
    SpineTexture& operator=(const SpineTexture&) = delete;

    // The path the picture was asked for, inside the image folder ("/"
    // first); "" when none.
    const std::string& getPath() const { return m_path; }
    // Null when the picture could not be loaded.
    ScalingImage* getImage() const { return m_image; }

    // Where a page picture sits in the image folders. Inside one of the
    // folders (absolute, as the image cache resolves them) it is the part
    // below that folder; elsewhere the part after the folder that follows
    // the word "resolution", or from the first separator when the word is
    // missing. "" when there is no such part.
    static std::string texturePath(const std::string& pagePath, const std::vector<std::string>& imageFolders);

private:
    std::string m_path;
    ScalingImage* m_image = nullptr;
    ImageManager* m_cache = nullptr;
};

// Points the skeleton runtime's texture and file hooks at the image cache
// and the device, and its log at the program's log. Idempotent.
void installSpineHooks();
