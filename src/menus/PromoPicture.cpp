/*
 * Holds one image reference per shown promotion picture. show takes the reference from the image
 * manager and puts the texture on a YImage. release clears that image and gives the path back.
 */
#include "menus/PromoPicture.h"

#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "promo/PromoOperator.h"
#include "ui/YImage.h"
#include "utils/ofLog.h"

bool PromoPicture::show(YImage* image, const PromoContentFile* file) {
    // Released first, so the old reference goes back even when the new picture fails.
    release();
    const std::string path = promoFilePath(file);
    ImageManager* images = mediaImages();
    if (!image || path.empty() || !images) return false;
    ScalingImage* picture = images->acquireImage(path, false, true);
    if (!picture) {
        logMessage(OF_WARNING, "promotions: cannot show \"%s\"", path.c_str());
        return false;
    }
    m_path = path;
    m_image = WidgetHandle<YImage>(image);
    image->setTexture(picture);
    return true;
}

void PromoPicture::release() {
    // An empty path means nothing is held.
    if (m_path.empty()) return;
    if (YImage* image = m_image.get()) image->clearTexture();
    if (ImageManager* images = mediaImages()) images->releaseImage(m_path, true);
    m_image = WidgetHandle<YImage>();
    m_path.clear();
}
