#include "shop/PriceTag.h"

#include <tinyxml.h>

#include <algorithm>

#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/FontManager.h"
#include "ui/Label.h"
#include "ui/WidgetXml.h"
#include "ui/YImage.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

const char* const PriceTag::kDefaultIcon = "shop/lightning.png";

namespace {

ImageManager* imageManager() { return mediaImages(); }

// The horizontal and vertical rules of an alignment word, read as the text
// layout reads them: 1 left, 2 centre, anything else right; 0x10 top, 0x20
// centre, anything else bottom.
int horizontalRule(uint32_t align) { return static_cast<int>(align & 0x0F); }
int verticalRule(uint32_t align) { return static_cast<int>(align & 0xF0); }

}  // namespace

PriceTag::PriceTag() : m_iconPath(kDefaultIcon), m_layoutIconPath(kDefaultIcon), m_label(std::make_unique<Label>()) {
    m_label->setName("price");
    m_icon = new YImage();
    m_icon->setName("tag");
    m_icon->setOwned(true);
    addChild(m_icon, 0, true);
}

PriceTag::~PriceTag() {
    // The icon's picture is held by path; a tag deleted while shown gives it
    // back like a tag that leaves.
    if (m_resourcesLoaded) unloadResources();
}

ScalingFont* PriceTag::labelFont() const {
    FontManager* fonts = mediaFonts();
    return fonts && !m_label->getFontName().empty() ? fonts->getFont(m_label->getFontName()) : nullptr;
}

void PriceTag::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    setColor(0xFFFFFFFFu);
    m_label->setFont(xmlGetString(element, "font", std::string()));
    if (const char* color = element->Attribute("color")) {
        bool ok = false;
        const uint32_t value = parseHexUInt(color, ok);
        if (ok && *color) m_label->setColor(value);
    }
    if (element->Attribute("lineHeight")) {
        const int32_t lineHeight = xmlGetInt(element, "lineHeight", 0);
        if (lineHeight != m_label->getLineHeight()) setNeedsLayout();
        m_label->setLineHeight(lineHeight);
    }
    if (const std::string* align = element->Attribute(std::string("align"))) {
        const uint32_t word = alignmentFromName(*align);
        if (word != m_label->getAlign()) setNeedsLayout();
        m_label->setAlign(word);
    }
    if (const std::string* text = element->Attribute(std::string("text"))) setText(*text, true);
    m_space = xmlGetFloat(element, "space", m_space);
    if (const std::string* icon = element->Attribute(std::string("price_icon"))) {
        m_iconPath = *icon;
        m_layoutIconPath = *icon;
    }
}

void PriceTag::setText(const std::string& text, bool localise) {
    m_label->setText(localise, text);
    m_runsValid = false;
    setNeedsLayout();
}

void PriceTag::setIcon(const std::string& path) {
    const std::string wanted = path.empty() ? std::string(kDefaultIcon) : path;
    if (!m_resourcesLoaded) {
        m_iconPath = wanted;
        return;
    }
    ImageManager* images = imageManager();
    if (images && !m_iconPath.empty()) images->releaseImage(m_iconPath);
    m_iconPath = wanted;
    m_icon->setTexture(images ? images->acquireIfNamed(m_iconPath) : nullptr);
    setNeedsLayout();
}

void PriceTag::showPrice(const std::string& text, const std::string& iconPath) {
    setText(text, false);
    setIcon(iconPath);
}

void PriceTag::loadResources(bool async) {
    (void)async;
    if (!m_iconPath.empty()) {
        ImageManager* images = imageManager();
        m_icon->setTexture(images ? images->acquireImage(m_iconPath) : nullptr);
    }
    m_resourcesLoaded = true;
    setNeedsLayout();
}

void PriceTag::unloadResources() {
    m_resourcesLoaded = false;
    if (!m_iconPath.empty())
        if (ImageManager* images = imageManager()) images->releaseImage(m_iconPath);
    m_icon->clearTexture();
    // A tag named by its layout keeps that icon on every visit; only a
    // price's own icon, given by setIcon, is forgotten.
    m_iconPath = m_layoutIconPath;
}

void PriceTag::layoutChildren() {
    Widget::layoutChildren();
    m_runsValid = false;
    // The label reads no layout attributes of its own: it starts from its
    // first frame and takes its text's size.
    m_label->setFrame(m_label->getInitialFrame());
    m_label->layoutText(0.0f, true);
    m_label->fitToChildren(false);
    const ofRectangle labelFrame = m_label->getFrame();
    const ofRectangle& text = m_label->getTextSize();
    m_textSize = ofRectangle(0.0f, 0.0f, text.width, text.height);

    ScalingImage* image = m_icon->getTexture();
    const TextureRegion& region = m_icon->getTextureRegion();
    if (!image || region.source.height <= 0.0f) return;

    float h = static_cast<float>(m_label->getLineHeight());
    if (h == 0.0f) {
        // The font's own line height in design units: the icon is one line
        // high whether or not the layout names a line height.
        ScalingFont* font = labelFont();
        h = font ? font->getLineHeight() : 0.0f;
    }
    const float w = h * region.source.width / region.source.height;

    // The text starts where the icon ends: the mana crystal fills its
    // picture's width, and a text over its last fifth covered the first digit.
    const ofRectangle& bounds = getLocalBounds();
    switch (horizontalRule(m_label->getAlign())) {
    case 1:
        m_iconPosition.x = 0.0f;
        m_textPosition.x = w;
        break;
    case 2: {
        const float f = (bounds.width - (text.width + w)) * 0.5f;
        m_iconPosition.x = f;
        m_textPosition.x = f + w;
        break;
    }
    default: {
        const float d = labelFrame.width - text.width;
        m_textPosition.x = d;
        m_iconPosition.x = d - w;
        break;
    }
    }
    m_textPosition.x += m_space;
    switch (verticalRule(m_label->getAlign())) {
    case 0x10:
        m_textPosition.y = m_iconPosition.y = 0.0f;
        break;
    case 0x20:
        m_textPosition.y = (bounds.height - text.height) * 0.5f;
        m_iconPosition.y = (bounds.height - 0.8f * text.height) * 0.5f;
        break;
    default:
        m_textPosition.y = m_iconPosition.y = labelFrame.height - text.height;
        break;
    }
    m_icon->setFrame(ofRectangle(m_iconPosition.x, m_iconPosition.y, w, h));
}

bool PriceTag::fitToChildren(bool visibleOnly) {
    (void)visibleOnly;
    // The pair's width is the text's plus the icon's, the width the centred
    // placement shares out, so laying out again at that size moves nothing.
    const ofRectangle before = getFrame();
    layoutChildren();
    const bool withIcon = m_icon->getTexture() != nullptr;
    const ofRectangle icon = withIcon ? m_icon->getFrame() : ofRectangle();
    ofRectangle frame = before;
    frame.width = m_textSize.width + icon.width + (withIcon ? m_space : 0.0f);
    frame.height = std::max({frame.height, icon.height, m_textSize.height});
    setFrame(frame);
    layoutChildren();
    m_layoutDirty = false;
    return frame.width != before.width || frame.height != before.height;
}

void PriceTag::drawSelf() {
    ScalingFont* font = labelFont();
    if (!font || m_label->getText().empty()) return;
    if (m_label->getResolvedText().empty()) {
        m_label->layoutText(0.0f, true);
        m_label->fitToChildren(false);
        m_runsValid = false;
    }
    ImageManager* images = imageManager();
    if (!m_runsValid) {
        const ofRectangle rect(m_textPosition.x, m_textPosition.y, m_textSize.width, m_textSize.height);
        m_runs = TextLayout::layoutRuns(m_label->getAlign(), *font, rect, m_label->getResolvedText(), true,
                                        m_label->getTextColor(), m_label->getLineHeight(), images);
        m_runsValid = true;
    }
    // The tag's tint (its alpha included) is already pushed by its draw, so
    // the label's colour is used as it is and fades with the tag.
    TextLayout::drawRuns(m_label->getLineHeight(), *font, m_label->getTextColor(), m_runs, images);
}
