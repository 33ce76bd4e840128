#pragma once
// The base of every element icon: which element it shows (by name, and
// optionally through the element's record in a game) and the caption fonts
// it draws with. It draws nothing itself;
// ElementImage does. Records belong to their game and fonts to the font
// manager: an element image owns neither.

#include <string>

#include "game/Game.h"
#include "ui/Flip.h"
#include "ui/Widget.h"

class ElementImagesManager2;
class ScalingFont;

class BaseElementImage : public Widget, public Flip {
public:
    // Named with the widget name, else the element name, else "empty"; no
    // record is bound.
    BaseElementImage(const std::string& elementName, const std::string& widgetName);
    // The record is bound and its name shown (empty for a null record).
    explicit BaseElementImage(Game::ElementInfo* record, const std::string& widgetName = std::string());
    ~BaseElementImage() override = default;

    // Binds the record (null allowed), takes its name, then refreshes.
    virtual void setElementInfo(Game::ElementInfo* record);
    // Unbinds the record, takes the name, then refreshes.
    virtual void setElementName(const std::string& name);
    virtual Game::ElementInfo* getElementInfo() const { return m_elementInfo; }
    virtual std::string getElementName() const { return m_elementName; }
    // Sets the name only: the record stays bound and nothing is refreshed,
    // for callers that refresh later themselves.
    virtual void assignElementName(const std::string& name) { m_elementName = name; }
    virtual ScalingFont* getCaptionFont() const { return m_captionFont; }
    virtual ScalingFont* getSmallCaptionFont() const { return m_smallCaptionFont; }
    virtual ScalingFont* getSmallestCaptionFont() const { return m_smallestCaptionFont; }
    // With a record bound, the name is copied from it again; the icon
    // re-reads its pictures here.
    virtual void refresh();
    // The application's element pictures; null without an application.
    virtual ElementImagesManager2* imageManager() const;

    // Widget::enter, then refresh.
    void enter() override;
    // Drops the caption fonts, so that a language change that swaps the font
    // set reaches the caption after the next enter.
    void leave() override;

protected:
    // The font "element" of the current language when it has one; else
    // "small", "verysmall" and "veryverysmall" (each null when missing).
    void loadCaptionFonts();

    Game::ElementInfo* m_elementInfo = nullptr;
    ScalingFont* m_captionFont = nullptr;
    ScalingFont* m_smallCaptionFont = nullptr;
    ScalingFont* m_smallestCaptionFont = nullptr;
    std::string m_elementName;
};
