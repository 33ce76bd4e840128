/*
 * Sets up a text widget from its layout element, keeps the text's measures and drawn run lists as
 * caches, and rebuilds them lazily. The setters and loadFromXml reset the resolved text, the
 * measured size or the run lists; layoutText then resolves the text through Localization and
 * measures it with TextLayout::wrapText. drawSelf builds the shadow runs and then the text runs on
 * a frame where they are not valid, and draws the stored runs on later frames. fitToChildren grows
 * the frame to the measured text. The three subclasses load as Label does and then put in their
 * own text, before Label::enter sizes it.
 */
#include "ui/Label.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "core/Device.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "ui/WidgetXml.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// A colour attribute counts only when all of it reads as one hexadecimal
// number ("0x" allowed); otherwise the colour stays.
bool readColor(const TiXmlElement* element, const char* name, uint32_t& color) {
    const char* text = element->Attribute(name);
    if (!text) return false;
    bool ok = false;
    const uint32_t value = parseHexUInt(text, ok);
    // An empty attribute or one that does not parse leaves the out value alone, so the caller's
    // current colour survives; for example, a missing "colorShadow" keeps m_shadowColor at
    // 0xFF000000.
    if (!ok || !*text) return false;
    color = value;
    return true;
}

}  // namespace

// --- Label ---

void Label::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // Only the value 1 turns formatting off; any other value, such as 2, leaves word wrap and
    // markup on.
    m_noFormat = xmlGetInt(element, "no_format", 0) == 1;
    m_fontName = xmlGetString(element, "font", std::string());
    uint32_t color = 0;
    // Goes through the virtual setColor, so the attribute sets the text colour and not the widget
    // tint.
    if (readColor(element, "color", color)) setColor(color);
    // A missing "lineHeight" keeps the current value. A different value asks for a layout pass;
    // the runs are dropped at the end of loading.
    if (element->Attribute("lineHeight")) {
        const int32_t lineHeight = xmlGetInt(element, "lineHeight", 0);
        if (lineHeight != m_lineHeight) setNeedsLayout();
        m_lineHeight = lineHeight;
    }
    const std::string* align = element->Attribute(std::string("align"));
    // Without "align" the word falls back to kAnchorWholeUnits, so reloading an element that has
    // no "align" resets an earlier alignment.
    const uint32_t alignWord = align ? alignmentFromName(*align) : uint32_t{kAnchorWholeUnits};
    if (alignWord != m_align) setNeedsLayout();
    m_align = alignWord;
    // The attribute is always treated as a localisation key. Equal text and flag make setText
    // return without clearing anything.
    if (const std::string* text = element->Attribute(std::string("text"))) setText(true, *text);
    m_emptyWhenMissing = xmlGetInt(element, "empty", 0) == 1;
    // Only "dxShadow" turns the shadow on; "dyShadow" alone sets the vertical offset of a shadow
    // that stays off.
    if (element->Attribute("dxShadow")) {
        m_shadowOffset.x = xmlGetFloat(element, "dxShadow", 0.0f);
        m_shadowOn = true;
    }
    if (element->Attribute("dyShadow")) m_shadowOffset.y = xmlGetFloat(element, "dyShadow", 0.0f);
    readColor(element, "colorShadow", m_shadowColor);
    // Cleared last, so the next draw lays out with every attribute read above.
    clearRuns();
}

void Label::enter() {
    Widget::enter();
    // With a height, the widget is laid out again at its size. With none, the frame takes the
    // wrapped text's height.
    if (m_localBounds.height != 0.0f) {
        setNeedsLayout();
    } else {
        fitToChildren(false);
    }
}

ScalingFont* Label::findFont() const {
    FontManager* fonts = mediaFonts();
    // Null when there is no font manager or when no font name was set.
    return fonts && !m_fontName.empty() ? fonts->getFont(m_fontName) : nullptr;
}

void Label::clearRuns() {
    m_lines.clear();
    m_shadowLines.clear();
    // Both flags go false, so drawSelf rebuilds the text runs and, when the shadow is on, the
    // shadow runs.
    m_linesValid = false;
    m_shadowValid = false;
}

void Label::setText(bool localise, const std::string& text) {
    // A change of the localise flag alone is enough to reset the caches.
    if (localise == m_localise && text == m_text) return;
    m_localise = localise;
    m_text = text;
    // An empty resolved text makes the next fitToChildren measure again.
    m_resolvedText.clear();
    m_textSize = ofRectangle();
    clearRuns();
}

void Label::setFont(const std::string& name) {
    if (name == m_fontName) return;
    m_fontName = name;
    m_resolvedText.clear();
    m_textSize = ofRectangle();
    setNeedsLayout();
}

void Label::setLineHeight(int32_t lineHeight) {
    if (lineHeight == m_lineHeight) return;
    m_lineHeight = lineHeight;
    m_textSize = ofRectangle();
    m_resolvedText.clear();
    clearRuns();
    setNeedsLayout();
}

void Label::setAlign(uint32_t align) {
    if (align == m_align) return;
    m_align = align;
    clearRuns();
    setNeedsLayout();
}

// Only the colour word changes; the run lists are kept.
void Label::setColor(uint32_t argb) { m_textColor = argb; }

void Label::layoutText(float width, bool clearLines) {
    if (clearLines) clearRuns();
    ScalingFont* font = findFont();
    // With no text or no font, the resolved text is emptied and the old measured size is kept.
    if (m_text.empty() || !font) {
        m_resolvedText.clear();
        return;
    }
    // A width of 0 falls back to the frame's width. When that is also 0, nothing is resolved.
    if (width == 0.0f) width = m_frame.width;
    if (width == 0.0f) {
        m_resolvedText.clear();
        return;
    }
    const Localization* texts = Localization::instance();
    // The key is shown unchanged when localisation is off or no Localization instance exists.
    m_resolvedText = m_localise && texts ? texts->getText(m_text, m_emptyWhenMissing) : m_text;
    // An unformatted text gets a zero size, so fitToChildren takes no height or width from it.
    if (m_noFormat) {
        m_textSize = ofRectangle();
        return;
    }
    int widest = 0;
    int height = 0;
    // The width is cut to whole units (120.7 becomes 120). The widest line and the total height
    // come back through the pointers.
    TextLayout::wrapText(m_resolvedText, *font, static_cast<int>(width), m_lineHeight, &widest, &height);
    m_textSize = ofRectangle(0.0f, 0.0f, static_cast<float>(widest), static_cast<float>(height));
}

void Label::drawSelf() {
    ScalingFont* font = findFont();
    if (!font || m_text.empty()) return;
    ImageManager* images = mediaImages();
    // The widget's own alpha and tint reach both colours through the drawing
    // tint its draw has pushed, so they are applied once, here as for every
    // other widget.
    if (m_shadowOn) {
        // The shadow is laid out once per invalidation. layoutText is told not to clear, so the
        // text runs survive.
        if (!m_shadowValid) {
            layoutText(0.0f, false);
            // The offset shifts a copy of the bounds: bounds (0, 0, 200, 40) with offsets 2 and 3
            // become (2, 3, 200, 40).
            ofRectangle shadowRect = m_localBounds;
            shadowRect.x += m_shadowOffset.x;
            shadowRect.y += m_shadowOffset.y;
            // Laid out, stripped of its pictures, then drawn: the shadow never
            // repeats an inline image, not even in its first frame.
            m_shadowLines = TextLayout::layoutRuns(m_align, *font, shadowRect, m_resolvedText, !m_noFormat,
                                                   m_shadowColor, m_lineHeight, images);
            TextLayout::pruneRuns(m_shadowLines);
            m_shadowValid = true;
        }
        // Drawn before the text runs, so the text lies on top of its shadow.
        TextLayout::drawRuns(m_lineHeight, *font, m_shadowColor, m_shadowLines, images);
    }
    // On a frame that builds the text runs, the method returns right after building them; drawRuns
    // is called only on frames where the runs are already valid.
    if (!m_linesValid) {
        layoutText(0.0f, false);
        m_lines = TextLayout::wrap(m_align, *font, m_localBounds, m_resolvedText, !m_noFormat, m_textColor,
                                   m_lineHeight, images);
        m_linesValid = true;
        return;
    }
    TextLayout::drawRuns(m_lineHeight, *font, m_textColor, m_lines, images);
}

bool Label::fitToChildren(bool visibleOnly) {
    (void)visibleOnly;
    // Without the font nothing changes, and the answer is still true.
    if (!findFont()) return true;
    float width = m_frame.width;
    if (width == 0.0f) width = static_cast<float>(ScreenScaler::instance().designWidth);
    // The text is measured only when it is not yet resolved; the lines are dropped when it is.
    if (m_resolvedText.empty()) layoutText(width, true);
    ofRectangle frame = m_frame;
    // The height never shrinks: a frame of height 30 with text 54 high becomes 54, and one of 80
    // stays 80.
    frame.height = std::max(frame.height, m_textSize.height);
    // A frame that already has a width keeps it.
    if (frame.width == 0.0f) frame.width = m_textSize.width;
    setFrame(frame);
    return true;
}

void Label::layoutChildren() {
    Widget::layoutChildren();
    // Every layout pass measures again at the frame's width and drops both run lists.
    layoutText(0.0f, true);
}

// --- Bound texts ---

void PropertyLabel::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Label::loadFromXml(basePath, element);
    if (const std::string* text = element->Attribute(std::string("text"))) m_rawText = *text;
}

void PropertyLabel::enter() {
    // Only a text starting with '$' names a property. The name after the '$' is looked up, and the
    // current localise flag is kept. This runs before Label::enter, so sizing uses the new text.
    if (!m_rawText.empty() && m_rawText[0] == '$') setText(m_localise, findProperty(m_rawText.substr(1)));
    Label::enter();
}

void ReactionPropertyLabel::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Label::loadFromXml(basePath, element);
    m_element = xmlGetString(element, "property", std::string());
}

void ReactionPropertyLabel::enter() {
    GameFlow* flow = currentGameFlow();
    // Without a game flow the count shown is 0. The text is set unlocalised, since it is a number.
    const int count = flow ? flow->countReactionsWith(m_element) : 0;
    setText(false, std::to_string(count));
    Label::enter();
}

void VersionWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Label::loadFromXml(basePath, element);
    Device* device = getDevice();
    // Set after Label's load, so the device version replaces any "text" attribute. Without a
    // device the text is empty.
    setText(false, device ? device->getVersion() : std::string());
    if (const std::string* align = element->Attribute(std::string("screen_align"))) {
        // "screen_align" wins over "align", which the Label load has already read.
        const uint32_t alignWord = alignmentFromName(*align);
        if (alignWord != m_align) setNeedsLayout();
        m_align = alignWord;
    }
}
