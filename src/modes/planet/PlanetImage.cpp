#include "modes/planet/PlanetImage.h"

#include "utils/StringUtils.h"

std::unique_ptr<PlanetGraphics> PlanetImage::clone(const std::string& name) const { return cloneImage(name); }

std::unique_ptr<PlanetImage> PlanetImage::cloneImage(const std::string& name) const {
    auto copy = std::make_unique<PlanetImage>(name);
    copy->m_imagePath = m_imagePath;
    copy->m_autoSize = m_autoSize;
    copy->m_contentMode = m_contentMode;
    copy->m_prior = m_prior;
    // The region without the picture: the clone holds a reference of its own
    // once it loads, and releases it by path like every image widget.
    copy->m_region.source = m_region.source;
    copy->setFrame(getFrame());
    return copy;
}

void PlanetImage::setPicture(const std::string& path, int32_t prior) {
    m_imagePath = path;
    m_prior = prior;
    m_autoSize = m_frame.width == 0.0f && m_frame.height == 0.0f;
}

int32_t PlanetImage::color() const {
    if (!has(kColorProperty)) return -1;
    bool ok = false;
    const std::string text = getValue(kColorProperty, std::string());
    const int32_t value = parseInt(text, ok);
    return ok && !text.empty() ? value : -1;
}
