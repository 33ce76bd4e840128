#pragma once
// The base of every element icon: which element it shows (by name, and
// optionally through the element's record in a game) and the caption fonts
// it draws with, whether it is selected, and it turns touches on itself into
// calls on its delegate. It draws nothing itself; ElementImage does. Records belong to their game and fonts to the font
// manager: an element image owns neither.

#include <string>

#include "game/Game.h"
#include "ui/Flip.h"
#include "ui/Widget.h"

class BaseElementImage;
class ElementImagesManager2;
class ScalingFont;

// Told of touches on an element image; it decides what a touch means (drag,
// pick, open). Points are in the image's own local space.
class ElementImageDelegate {
public:
    virtual ~ElementImageDelegate() = default;
    virtual void elementTouchBegan(BaseElementImage* image, const ofPoint& point) = 0;
    virtual void elementTouchMoved(BaseElementImage* image, const ofPoint& point) = 0;
    virtual void elementTouchEnded(BaseElementImage* image, const ofPoint& point) = 0;
    // Told first when several touches begin, move or end on the image.
    virtual void elementMultiTouch(BaseElementImage* image) { (void)image; }
};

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
    // Not owned; null clears it, and an image without one takes no touch.
    virtual void setDelegate(ElementImageDelegate* delegate) { m_delegate = delegate; }
    ElementImageDelegate* getDelegate() const { return m_delegate; }
    // Owned by the caller's logic: the image never changes it itself.
    virtual void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const override { return m_selected; }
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

    // A down is taken only inside the bounds and with a delegate (the
    // image's children are never offered it); the moves and the up that
    // follow reach the delegate wherever they are. After the up the tap is
    // announced as "e_user_interaction", unless the delegate cleared itself
    // while it was told.
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // The delegate hears of several touches first; then the widget's own
    // handling.
    bool touchesBegan(const TouchMap& touches) override;
    void touchesMoved(const TouchMap& touches) override;
    void touchesEnded(const TouchMap& touches) override;
    // The image's own visibility only: an icon shown in a hidden pane can
    // still be chosen and tapped by the keyboard or the pad.
    bool isSelectable() const override { return isVisible(); }

protected:
    // The font "element" of the current language when it has one; else
    // "small", "verysmall" and "veryverysmall" (each null when missing).
    void loadCaptionFonts();

    Game::ElementInfo* m_elementInfo = nullptr;
    ScalingFont* m_captionFont = nullptr;
    ScalingFont* m_smallCaptionFont = nullptr;
    ScalingFont* m_smallestCaptionFont = nullptr;
    std::string m_elementName;
    ElementImageDelegate* m_delegate = nullptr;
    bool m_selected = false;
};
