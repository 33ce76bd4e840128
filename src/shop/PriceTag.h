#pragma once
// A price or an amount shown as a text with a small currency icon beside it
// (the mana lightning "shop/lightning.png" unless told otherwise), laid out
// together by the text's alignment. Layout key "PriceTag"; the shop's mana
// amount, the shop button's tag and the message box's "price" are such tags.
// The tag owns its label, which is not one of its children (the tag places
// and draws the text itself), and its icon, which is.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/TextLayout.h"
#include "ui/PriceField.h"

class Label;
class YImage;

class PriceTag : public PriceField {
public:
    static const char* const kDefaultIcon;

    PriceTag();
    ~PriceTag() override;

    // The widget's attributes, then (the tag's own tint made opaque white)
    // "font", "color", "lineHeight", "align", "text" (a text key), "space"
    // and "price_icon".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The text in its laid-out rectangle; the icon draws itself as a child.
    void drawSelf() override;
    // Acquires the icon's picture.
    void loadResources(bool async) override;
    // Releases it and forgets an icon set by setIcon since: the next load
    // shows the layout's icon ("price_icon", else the lightning) again.
    void unloadResources() override;
    // Places the icon and the text by the label's alignment; the icon is one
    // line high and the text starts where it ends ("space" further on).
    void layoutChildren() override;
    // Lays the pair out and takes its extent as the size (the icon alone
    // would leave the text outside).
    bool fitToChildren(bool visibleOnly) override;

    // The text, translated when it is a text key.
    virtual void setText(const std::string& text, bool localise);
    // An empty path is the default icon.
    void setIcon(const std::string& path);
    // The text as it is, and the icon.
    void showPrice(const std::string& text, const std::string& iconPath) override;

    const std::string& getIconPath() const { return m_iconPath; }
    Label& label() { return *m_label; }
    YImage* icon() const { return m_icon; }
    const ofPoint& getTextPosition() const { return m_textPosition; }
    const ofPoint& getIconPosition() const { return m_iconPosition; }
    // (0, 0, width, height) of the laid-out text.
    const ofRectangle& getTextSize() const { return m_textSize; }
    float getSpace() const { return m_space; }
    bool areResourcesLoaded() const { return m_resourcesLoaded; }

private:
    ScalingFont* labelFont() const;

    std::string m_iconPath;
    // The icon the layout names; what an unload returns to.
    std::string m_layoutIconPath;
    std::unique_ptr<Label> m_label;
    YImage* m_icon = nullptr;
    ofPoint m_textPosition;
    ofPoint m_iconPosition;
    ofRectangle m_textSize;
    float m_space = 0.0f;
    bool m_resourcesLoaded = false;
    std::vector<TextRun> m_runs;
    bool m_runsValid = false;
};
