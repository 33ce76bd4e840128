/*
 * Builds an element icon from records of the element images manager and draws them under one
 * uniform scale. Lookups and caption layout happen in refresh. drawSelf re-derives the display
 * state only when the marks version moved or a ghost is waiting. drawSelf refreshes only on a
 * change and otherwise draws the kept layers, offset, caption box and runs.
 */
#include "widgets/ElementImage.h"

#include <algorithm>

#include "game/ElementMarks.h"
#include "game/GameFlow.h"
#include "kit/ofGraphics.h"
#include "media/ElementImagesManager2.h"
#include "media/Localization.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"

namespace {

// Shared by every instance and only ever incremented, in refresh and updateImages respectively.
uint64_t s_refreshes = 0;
uint64_t s_captionLayouts = 0;

// Centred both ways, lines on whole units.
constexpr uint32_t kCaptionAlignment = 0x222;

ElementImageLayer layerOf(const ElementImageRect& record) { return {record.image, record.rect}; }

}  // namespace

// Reads the current final and non-paired mark settings at each call, so the same record can yield
// another state after the settings change.
int32_t elementDisplayState(const Game::ElementInfo& element) {
    return elementDisplayState(element.ghostTime, element.final, element.hasPair, isFinalMarkActive(),
                               isNonPairedMarkActive());
}

// Delegates with an empty element name and the default widget name.
ElementImage::ElementImage() : ElementImage(std::string()) {}

ElementImage::ElementImage(const std::string& elementName, const std::string& widgetName)
    : BaseElementImage(elementName, widgetName) {
    // During construction the dynamic type is ElementImage, so the updateImages reached from
    // refresh is this class's, even inside an ElementWidget that hides captions.
    ElementImage::refresh();
    // Must follow refresh: the state layer's rectangle is only known once the records are read.
    fitFrameToBorder();
}

ElementImage::ElementImage(Game::ElementInfo* record, const std::string& widgetName)
    : BaseElementImage(record, widgetName) {
    ElementImage::refresh();
    fitFrameToBorder();
}

uint64_t ElementImage::refreshCount() { return s_refreshes; }

uint64_t ElementImage::captionLayoutCount() { return s_captionLayouts; }

void ElementImage::fitFrameToBorder() {
    // Without a frame picture the rectangle is empty, so the icon gets a zero frame and drawSelf
    // skips it.
    setFrame(ofRectangle(0.0f, 0.0f, m_stateLayer.rect.width, m_stateLayer.rect.height));
}

void ElementImage::fitFrameInside(const ofRectangle& box) {
    const float width = m_stateLayer.rect.width, height = m_stateLayer.rect.height;
    if (width <= 0.0f || height <= 0.0f) {
        setFrame(box);
        return;
    }
    // The smaller ratio keeps both sides inside. Example: a frame picture of 100x150 in a 200x200
    // box gives k = min(2, 1.333) = 1.333, so the frame is 133.3x200 at box.x + 33.3, box.y.
    const float k = std::min(box.width / width, box.height / height);
    setFrame(ofRectangle(box.x + (box.width - width * k) * 0.5f, box.y + (box.height - height * k) * 0.5f,
                         width * k, height * k));
}

void ElementImage::refresh() {
    BaseElementImage::refresh();
    ++s_refreshes;
    if (m_elementInfo) {
        // Stored before deriving the state so the next drawSelf sees no version change and does
        // not derive it again.
        m_marksVersion = elementMarksVersion();
        m_displayState = elementDisplayState(*m_elementInfo);
    }

    const ElementImagesManager2* manager = imageManager();
    // A default-constructed manager stands in when there is none, so every lookup below still runs
    // against some manager.
    const ElementImagesManager2 none;
    const ElementImagesManager2& images = manager ? *manager : none;
    m_shadowLayer = layerOf(images.imageForState(kStateShadow));
    m_selectLayer = layerOf(images.imageForState(kStateSelectBorder));
    m_overflowLayer = layerOf(images.imageForState(kStateOverflow));
    m_pictureLayer = layerOf(images.imageFor(m_elementName));
    // A transparent icon has no frame, but the Solid frame still gives it its size.
    m_stateLayer = layerOf(images.imageForState(m_displayState == kStateTransparency ? kStateSolid : m_displayState));
    m_substrateLayer = layerOf(images.imageForState(kStateSubstrate));
    m_additionLayer = layerOf(images.findImage(m_elementName));

    const ofRectangle& state = m_stateLayer.rect;
    const ofRectangle& picture = m_pictureLayer.rect;
    // Centres the picture in the frame. Example: frame 100x120, picture 80x80 gives an offset of
    // (10, 20).
    m_pictureOffset.x = (state.width - picture.width) * 0.5f;
    m_pictureOffset.y = (state.height - picture.height) * 0.5f;
    // The picture moves up to make room for the caption: a quarter of its
    // margin, and further while it would reach into the caption's box. The
    // element pictures fill their cells, so a caption over the picture's
    // lower edge would be drawn on it; a box moved down instead would end on
    // the card's border.
    if (m_showCaption)
        m_pictureOffset.y = std::max(0.0f, std::min(m_pictureOffset.y * 0.75f, captionRect().y - picture.height));

    // Cleared on every refresh so an icon whose caption was switched off keeps no old runs.
    m_captionRuns.clear();
    m_captionText.clear();
    if (m_showCaption) updateImages();
}

ofRectangle ElementImage::captionRect() const {
    const float stateWidth = m_stateLayer.rect.width;
    const float stateHeight = m_stateLayer.rect.height;
    const float pictureWidth = m_pictureLayer.rect.width;
    const float pictureHeight = m_pictureLayer.rect.height;
    // Clamped at zero when the picture is wider than the frame.
    const float margin = std::max((stateWidth - pictureWidth) * 0.5f, 0.0f);
    // With no picture the box, widened by 12 below, spans the frame's full width.
    const float width = pictureWidth == 0.0f ? stateWidth - 12.0f : pictureWidth;
    float height = stateHeight - pictureHeight - 2.0f * margin;
    // When the picture and margins take up the whole height exactly, the box falls back to almost
    // the full frame height.
    if (height == 0.0f) height = stateHeight - 4.0f;
    // For frame 100x120 and picture 80x80, margin 10 gives the box (5, 87, 92, 24).
    return ofRectangle((stateWidth - (width + 12.0f)) * 0.5f + 1.0f, pictureHeight + margin - 3.0f, width + 12.0f,
                       height + 4.0f);
}

void ElementImage::updateImages() {
    ++s_captionLayouts;
    m_captionRect = captionRect();
    const ElementImagesManager2* manager = imageManager();
    // Without a manager the colour is the same value as the field's default.
    m_captionColor = manager ? manager->colorFor(m_displayState) : 0xFF000000u;
    if (m_elementInfo) {
        // A bound record names the caption by its state; an unbound icon shows the localized text
        // keyed by its element name, or the raw name when there is no localization.
        m_captionText = elementDisplayName(m_elementInfo->name, m_displayState);
    } else {
        const Localization* texts = Localization::instance();
        m_captionText = texts ? texts->getText(m_elementName) : m_elementName;
    }
    m_captionRuns.clear();
    // Fonts load lazily on first need. If the first font still cannot be had, there are no runs
    // and drawCaption draws nothing.
    if (!m_captionFont) loadCaptionFonts();
    if (!m_captionFont) return;

    // The caption takes the first font it fits in: its lines within the box
    // (more would stand over the picture), and no word cut where no break
    // mark leaves a part that fits.
    const int width = static_cast<int>(m_captionRect.width);
    const auto fits = [&](const ScalingFont& font) {
        int height = 0;
        int forced = 0;
        // The box height is passed as 0; only the reported height and the count of forced breaks
        // decide the fit.
        TextLayout::wrapText(m_captionText, font, width, 0, nullptr, &height, &forced);
        return forced == 0 && static_cast<float>(height) <= m_captionRect.height;
    };
    m_captionFontLevel = 0;
    // A level is only tried when its font exists, and the smallest font is taken without a test.
    // Without a second font the caption stays at level 0 even when it overflows.
    if (m_smallCaptionFont && !fits(*m_captionFont)) {
        m_captionFontLevel = 1;
        if (m_smallestCaptionFont && !fits(*m_smallCaptionFont)) m_captionFontLevel = 2;
    }
    // The level is still chosen for an empty name, but no runs are made.
    if (m_captionText.empty()) return;
    // captionLevelFont cannot be null here, since m_captionFont was checked above.
    m_captionRuns = TextLayout::layoutRuns(kCaptionAlignment, *captionLevelFont(), m_captionRect, m_captionText,
                                           true, m_captionColor, 0, nullptr);
}

ScalingFont* ElementImage::captionLevelFont() const {
    if (m_captionFontLevel == 2 && m_smallestCaptionFont) return m_smallestCaptionFont;
    if (m_captionFontLevel > 0 && m_smallCaptionFont) return m_smallCaptionFont;
    return m_captionFont;
}

void ElementImage::drawCaption() {
    ScalingFont* font = captionLevelFont();
    if (!font || m_captionRuns.empty()) return;
    TextLayout::drawRuns(0, *font, m_captionColor, m_captionRuns, nullptr);
}

void ElementImage::drawLayer(const ElementImageLayer& layer, float x, float y) {
    if (!layer.image) return;
    // The source rectangle is mirrored by the icon's flips. The destination keeps the layer's own
    // size, and drawSelf's matrix supplies the scale.
    const ofRectangle source = applyFlip(layer.rect, this);
    layer.image->drawSubsectionScaled(x, y, 0.0f, layer.rect.width, layer.rect.height, source.x, source.y,
                                      source.width, source.height);
}

void ElementImage::drawSelf() {
    if (m_elementInfo) {
        // A ghost with a non-zero ghost time is re-derived and refreshed every frame, whatever the
        // marks version says.
        const bool waitingGhost = m_displayState == kStateGhost && m_elementInfo->ghostTime != 0;
        if (waitingGhost || m_marksVersion != elementMarksVersion()) {
            m_marksVersion = elementMarksVersion();
            const int32_t state = elementDisplayState(*m_elementInfo);
            if (state != m_displayState || waitingGhost) refresh();
            m_displayState = state;
        }
    }
    const float width = m_stateLayer.rect.width;
    const float height = m_stateLayer.rect.height;
    // Without a frame picture there is no scale to draw at.
    if (width <= 0.0f || height <= 0.0f) return;
    // The larger ratio makes the card cover its frame. Example: frame 200x200 with a 100x150 frame
    // picture gives k = 2, so the card is drawn 200x300 and stands out vertically.
    const float k = std::max(m_frame.width / width, m_frame.height / height);
    const bool framed = m_displayState != kStateTransparency;

    ofPushMatrix();
    ofScale(k, k, 1.0f);
    // White at full alpha draws the pictures untinted.
    ofSetColor(255, 255, 255, 255);
    if (framed) {
        drawLayer(m_shadowLayer, 0.0f, 0.0f);
        drawLayer(m_stateLayer, 0.0f, 0.0f);
    }
    drawLayer(m_pictureLayer, m_pictureOffset.x, m_pictureOffset.y);
    if (m_showCaption) drawCaption();
    if (framed) drawLayer(m_overflowLayer, 0.0f, 0.0f);
    if (m_selected) drawLayer(m_selectLayer, 0.0f, 0.0f);
    if (m_elementInfo && m_elementInfo->quest) {
        // The caption was drawn in its own colour, so the tint is reset before the quest picture.
        ofSetColor(255, 255, 255, 255);
        drawLayer(m_additionLayer, 0.0f, 0.0f);
    }
    ofPopMatrix();
}
