#include "widgets/GroupImage.h"

#include <algorithm>

#include <tinyxml.h>

#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "utils/XmlHelpers.h"
#include "ui/LayoutManager.h"
#include "widgets/GroupImagesManager.h"
#include "widgets/WidgetServices.h"

namespace {

// Centred both ways.
constexpr uint32_t kGroupImageCaptionAlignment = 0x222;

GroupImagesManager* groupImages() {
    WidgetServices* services = widgetServices();
    return services ? services->getGroupImagesManager() : nullptr;
}

ImageManager* imageCache() {
    return mediaImages();
}

// Until the layouts file says otherwise, the layouts are landscape ones.
bool landscapeLayouts() {
    WidgetServices* services = widgetServices();
    const LayoutManager* layouts = services ? services->getLayoutManager() : nullptr;
    return !layouts || layouts->isLandscape();
}

// The current game's count of unseen elements in the group; 0 without one.
int newElementCount(const std::string& group) {
    GameFlow* flow = currentGameFlow();
    if (!flow) return 0;
    Game* game = flow->getGame(flow->getCurrentGameName());
    return game ? game->newCount(group) : 0;
}

const char* badgeFor(int count) {
    if (count == 0) return "";
    if (count == 1) return "interface/new1.png";
    if (count == 2) return "interface/new2.png";
    return "interface/new3.png";
}

bool readFlag(const TiXmlElement* element, const char* name, bool defaultValue) {
    const std::string* value = element->Attribute(std::string(name));
    if (!value) return defaultValue;
    if (*value == "1" || *value == "true") return true;
    if (*value == "0" || *value == "false") return false;
    return defaultValue;
}

}  // namespace

GroupImage::GroupImage() {
    setHoverable(false);
    setFlags(getFlags() & ~kFlagPressEffects);
}

GroupImage::GroupImage(const std::string& groupName, const std::string& widgetName)
    : YButton(widgetName.empty() ? groupName : widgetName), m_groupName(groupName) {
    setHoverable(false);
    setFlags(getFlags() & ~kFlagPressEffects);
    addChild(&m_badge, 0, true);
    const ofPoint cell = cellSize();
    m_initialFrame = ofRectangle(0.0f, 0.0f, cell.x, cell.y);
    setFrame(m_initialFrame);
}

GroupImage::~GroupImage() {
    releaseBadge();
    if (m_haloImage) {
        if (ImageManager* images = imageCache()) images->releaseImage(kHaloPath);
        m_haloImage = nullptr;
    }
    // The badge is a member, not an owned child: it leaves before it goes.
    if (m_badge.getParent() == this) m_badge.detachFromParent();
}

ofPoint GroupImage::cellSize() {
    const GroupImagesManager* groups = groupImages();
    if (!groups) return ofPoint(0.0f, 0.0f, 0.0f);
    // Whole units, as the sheets are cut.
    return ofPoint(static_cast<float>(static_cast<unsigned>(std::max(groups->largestSize.x, 0.0f))),
                   static_cast<float>(static_cast<unsigned>(std::max(groups->largestSize.y, 0.0f))), 0.0f);
}

void GroupImage::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    YButton::loadFromXml(basePath, element);
    m_groupName = xmlGetString(element, "group", "");
    m_showBadge = readFlag(element, "show_badge", true);
    m_showHalo = readFlag(element, "show_halo", false);
    m_showText = readFlag(element, "show_text", false);
}

// --- Group ---

void GroupImage::setGroupName(const std::string& name) {
    if (name == m_groupName) return;
    willDisappear();
    leave();
    m_groupName = name;
    enter();
    didAppear();
}

GroupImage* GroupImage::setGroup(GroupImage* other) {
    if (!other || other == this) return this;
    willDisappear();
    leave();
    setGroupName(other->m_groupName);
    setFrame(other->getFrame());
    setAlpha(other->getAlpha());
    const float rotation = other->m_transform.getRotation();
    if (rotation != m_transform.getRotation()) m_transform.setRotation(rotation);
    m_showHalo = other->m_showHalo;
    m_showBadge = other->m_showBadge;
    m_showText = other->m_showText;
    enter();
    return this;
}

// --- Life cycle ---

void GroupImage::enter() {
    YButton::enter();
    if (m_showText) layoutCaption();
}

void GroupImage::leave() {
    // A language change replaces the fonts: they are looked up again on the
    // next enter.
    m_captionFont = nullptr;
    m_smallCaptionFont = nullptr;
    m_captionRunsValid = false;
    YButton::leave();
}

void GroupImage::loadResources(bool async) {
    YButton::loadResources(async);
    const GroupImagesManager* groups = groupImages();
    const GroupImageRecord record = groups ? groups->getRecord(m_groupName) : GroupImageRecord();
    m_imagePath.clear();
    setTextureRegion(TextureRegion{record.image, record.rect});
    fitToTexture(false);
    if (landscapeLayouts()) return;
    ImageManager* images = imageCache();
    if (images && !m_haloImage) {
        if (async) {
            images->getLoader()->enqueue(kHaloPath, m_prior);
        } else {
            m_haloImage = images->acquireImage(kHaloPath);
        }
    }
    m_groupColor = groups ? groups->getColor(m_groupName) : 0xFFFFFFFFu;
}

void GroupImage::unloadResources() {
    releaseBadge();
    if (m_haloImage) {
        if (ImageManager* images = imageCache()) images->releaseImage(kHaloPath);
        m_haloImage = nullptr;
    }
    YButton::unloadResources();
}

// --- Badge ---

void GroupImage::update(double& elapsedMs) {
    if (m_showBadge) setBadgeImage(badgeFor(newElementCount(m_groupName)));
    YButton::update(elapsedMs);
}

void GroupImage::setBadgeImage(const std::string& path) {
    if (path == m_badgePath) return;
    releaseBadge();
    m_badgePath = path;
    ImageManager* images = imageCache();
    m_badge.setTexture(!path.empty() && images ? images->acquireImage(path) : nullptr);
    m_badge.setPosition(-20.0f, -60.0f);
    setNeedsLayout();
}

void GroupImage::releaseBadge() {
    if (m_badgePath.empty()) return;
    // A picture that did not load holds no reference.
    if (m_badge.getTexture()) {
        if (ImageManager* images = imageCache()) images->releaseImage(m_badgePath);
    }
    m_badge.clearTexture();
    m_badgePath.clear();
}

void GroupImage::layoutChildren() {
    Widget::layoutChildren();
    if (m_badge.getParent() != this) return;
    m_badge.fitToChildren(false);
    float width = m_badge.getFrame().width;
    float height = m_badge.getFrame().height;
    // A button that started without a size has nothing to scale against.
    if (m_initialFrame.width != 0.0f && m_initialFrame.height != 0.0f) {
        width *= m_localBounds.width / m_initialFrame.width;
        height *= m_localBounds.height / m_initialFrame.height;
    }
    m_badge.setFrame(ofRectangle(m_localBounds.width - width, 0.0f, width, height));
}

// --- Drawing ---

float GroupImage::haloAlpha() const {
    const ofPoint cell = cellSize();
    // Without the group sheets there is no full size to grow towards.
    if (cell.x <= 0.0f || cell.y <= 0.0f) return 0.0f;
    const float k = std::min(m_localBounds.width / cell.x, m_localBounds.height / cell.y);
    const float most = static_cast<float>(m_groupColor >> 24) / 255.0f;
    // (k - 0.8) / 0.2 written as 5k - 4: the quotient falls a hair short of 1
    // at full size and would truncate to an alpha byte of 254.
    return std::clamp(5.0f * k - 4.0f, 0.0f, most);
}

void GroupImage::drawSelf() {
    YButton::drawSelf();

    if (m_showHalo && m_haloImage) {
        const float alpha = haloAlpha();
        if (alpha > 0.0f) {
            const ofPoint cell = cellSize();
            const float width = m_haloImage->getWidth() * (m_localBounds.width / cell.x);
            const float height = m_haloImage->getHeight() * (m_localBounds.height / cell.y);
            ofPushStyle();
            ofSetColor(static_cast<int>((m_groupColor >> 16) & 0xFFu), static_cast<int>((m_groupColor >> 8) & 0xFFu),
                       static_cast<int>(m_groupColor & 0xFFu), static_cast<int>(alpha * 255.0f));
            m_haloImage->draw((m_localBounds.width - width) * 0.5f, (m_localBounds.height - height) * 0.5f, width,
                              height);
            ofPopStyle();
        }
    }

    if (!m_showText) return;
    // Owners often give the button its final frame only after it entered,
    // so the caption is wrapped again once for the width it is drawn at.
    if (captionRect().width != m_captionWrapWidth) layoutCaption();
    m_captionRect = captionRect();
    ScalingFont* font = m_smallCaption && m_smallCaptionFont ? m_smallCaptionFont : m_captionFont;
    if (!font) return;
    if (!m_captionRunsValid || m_captionRunsRect != m_captionRect) {
        m_captionRuns = TextLayout::layoutRuns(kGroupImageCaptionAlignment, *font, m_captionRect, m_captionText, false,
                                               m_captionColor, 0, nullptr);
        m_captionRunsRect = m_captionRect;
        m_captionRunsValid = true;
    }
    TextLayout::drawRuns(0, *font, m_captionColor, m_captionRuns, nullptr);
}

// --- Caption ---

ofRectangle GroupImage::captionRect() const {
    const float frameWidth = m_frame.width;
    const float frameHeight = m_frame.height;
    // The name stands on the picture's light band, which leaves a rim of an
    // eighth of the tile on each side; a little air inside it keeps the
    // letters off the band's ends.
    const float width = frameWidth * 13.0f / 16.0f;
    const float height = frameHeight == 0.0f ? 0.0f : frameHeight / 8.0f + 4.0f;
    return ofRectangle((frameWidth - width) * 0.5f + 1.0f, frameHeight * 2.0f / 3.0f - 3.0f, width, height);
}

std::string GroupImage::captionText() const {
    return Localization::textFor(m_groupName);
}

void GroupImage::loadCaptionFonts() {
    FontManager* fonts = mediaFonts();
    if (!fonts) return;
    if (ScalingFont* group = fonts->getFont("group")) {
        // A long name on a small tile takes the smallest caption font rather
        // than a second line, which has no room on the band.
        m_captionFont = group;
        m_smallCaptionFont = fonts->getFont("veryverysmall");
        return;
    }
    m_captionFont = fonts->getFont("medium");
    m_smallCaptionFont = fonts->getFont("small");
}

void GroupImage::layoutCaption() {
    m_captionRect = captionRect();
    m_captionWrapWidth = m_captionRect.width;
    WidgetServices* services = widgetServices();
    const ElementImagesManager2* elements = services ? services->getElementImagesManager() : nullptr;
    m_captionColor = elements ? elements->colorFor(kStateSolid) : 0xFF000000u;
    m_captionText = captionText();
    m_captionRunsValid = false;
    if (!m_captionFont) loadCaptionFonts();
    if (!m_captionFont) return;
    const int width = static_cast<int>(m_captionRect.width);
    int height = 0;
    const std::string text = m_captionText;
    m_captionText = TextLayout::wrapText(text, *m_captionFont, width, 0, nullptr, &height);
    m_smallCaption = m_captionRect.height < static_cast<float>(height) && m_smallCaptionFont;
    if (m_smallCaption) m_captionText = TextLayout::wrapText(text, *m_smallCaptionFont, width, 0);
}
