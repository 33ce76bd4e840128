#pragma once
// The content picture a promotion widget shows on one of its images: loaded
// by its full path in the documents folder (a downloaded file, never looked
// for per image set), one reference held while it is shown, given back when
// another is shown, when the widget leaves its screen and when it goes. The
// image is emptied with it, so it never draws a picture nobody holds.
// Main thread only.

#include <string>

#include "ui/Widget.h"

class YImage;
struct PromoContentFile;

class PromoPicture {
public:
    PromoPicture() = default;
    ~PromoPicture() { release(); }
    PromoPicture(const PromoPicture&) = delete;
    PromoPicture& operator=(const PromoPicture&) = delete;

    // Puts the file's picture on the image, after giving back the one held;
    // false (the image left empty) without image, file or picture.
    bool show(YImage* image, const PromoContentFile* file);
    void release();
    const std::string& heldPath() const { return m_path; }

private:
    WidgetHandle<YImage> m_image;
    std::string m_path;
};
