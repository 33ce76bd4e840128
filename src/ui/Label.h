#pragma once
// The text widget of the layout files ("Text"): a localised text in a named
// font of the current language, word-wrapped into the widget's width, placed
// by an alignment word, in a text colour, with an optional drop shadow and
// the colour and inline-image markup of TextLayout. The laid-out text is kept
// as run lists and drawn from them every frame; it is laid out again only
// after the text, the font or the widget's layout changed.
//
// Small kin read their text from elsewhere: PropertyLabel ("PropertyText")
// from a widget property, ReactionPropertyLabel ("ReactionPropertyText") from
// the count of done reactions with an element, VersionWidget
// ("VersionWidget") from the device's version. Fonts belong to the
// application's font manager; a label holds nothing of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "media/TextLayout.h"
#include "ui/Widget.h"

class ScalingFont;

class Label : public Widget {
public:
    Label() = default;
    ~Label() override = default;

    // After the widget's attributes: "no_format", "font", "color",
    // "lineHeight", "align", "text" (always a localisation key), "empty",
    // "dxShadow" (which turns the shadow on), "dyShadow", "colorShadow".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // A label with a height is laid out again; one without takes the height
    // of its wrapped text.
    void enter() override;
    void drawSelf() override;
    // Width from the frame (or the design screen's width when 0), height the
    // larger of the frame's and the text's; a frame without width takes the
    // text's. Always true; nothing changes without the font.
    bool fitToChildren(bool visibleOnly) override;
    void layoutChildren() override;
    // The text colour; colour effects and actions write it through IColor,
    // while getColor still answers the widget's tint.
    void setColor(uint32_t argb) override;

    // Nothing happens when both equal the current ones; otherwise the text is
    // laid out again at the next draw (the frame stays).
    virtual void setText(bool localise, const std::string& text);
    virtual uint32_t getTextColor() const { return m_textColor; }
    // Resolves the text (localised, or shown as it is) and measures it
    // wrapped to width (0: the frame's); clearLines drops the run lists.
    virtual void layoutText(float width, bool clearLines);

    // A new font name drops the measures and asks for a layout pass.
    void setFont(const std::string& name);
    // A new line height or alignment word asks for a layout pass, as the
    // attributes of the same names do.
    void setLineHeight(int32_t lineHeight);
    void setAlign(uint32_t align);

    const std::string& getText() const { return m_text; }
    bool isLocalised() const { return m_localise; }
    const std::string& getFontName() const { return m_fontName; }
    const std::string& getResolvedText() const { return m_resolvedText; }
    // (0, 0, widest line, total height) of the wrapped text.
    const ofRectangle& getTextSize() const { return m_textSize; }
    uint32_t getAlign() const { return m_align; }
    int32_t getLineHeight() const { return m_lineHeight; }
    bool isShadowOn() const { return m_shadowOn; }
    const ofPoint& getShadowOffset() const { return m_shadowOffset; }
    uint32_t getShadowColor() const { return m_shadowColor; }
    bool isEmptyWhenMissing() const { return m_emptyWhenMissing; }
    bool isNoFormat() const { return m_noFormat; }
    // The text shown as it is, without word wrap; laid out again at the next draw.
    void setNoFormat(bool noFormat) {
        if (noFormat == m_noFormat) return;
        m_noFormat = noFormat;
        clearRuns();
    }
    const std::vector<TextRun>& getLines() const { return m_lines; }
    const std::vector<TextRun>& getShadowLines() const { return m_shadowLines; }

protected:
    ScalingFont* findFont() const;
    void clearRuns();

    bool m_shadowOn = false;
    ofPoint m_shadowOffset{0.0f, 0.0f, 0.0f};
    uint32_t m_shadowColor = 0xFF000000u;
    std::vector<TextRun> m_shadowLines;
    std::string m_fontName;
    bool m_localise = false;
    std::string m_text;
    bool m_emptyWhenMissing = false;
    uint32_t m_align = kAnchorWholeUnits;
    int32_t m_lineHeight = 0;
    uint32_t m_textColor = 0xFFFFFFFFu;
    std::string m_resolvedText;
    ofRectangle m_textSize;
    std::vector<TextRun> m_lines;
    bool m_noFormat = false;
    // Whether the run lists hold a layout (an empty text lays out to none).
    bool m_linesValid = false;
    bool m_shadowValid = false;
};

// A label whose "text" "$name" shows the value of the property "name" of
// the label or its nearest ancestor that has one, itself a localisation key.
class PropertyLabel : public Label {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;

private:
    std::string m_rawText;
};

// A label that shows in how many done reactions of all games the element
// named by "property" takes part.
class ReactionPropertyLabel : public Label {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;

private:
    std::string m_element;
};

// A label that shows the application's version; "screen_align" places it
// like "align".
class VersionWidget : public Label {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
};
