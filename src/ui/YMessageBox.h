#pragma once
// The standard message box: a dialog built from a layout file (by default
// "message_box/message_box.xml") with a localised message, an optional price
// with its icon and up to three answer buttons, shown above the current
// screen dimmed by "message_box/semiblack.png". The caller reads the answer
// from its result field in its dialogDidClose: 1 left, 2 middle, 3 right, 4 the close
// button or a cancel (the back key), 0 closed by "dismiss" without an answer.
//
// Boxes are usually taken from the application's YMessageBoxManager, which
// owns them and hands them out again once they have left the screen; a box
// made directly belongs to its maker. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "animation/EffectorGroup.h"
#include "ui/Dialog.h"
#include "ui/DialogDelegate.h"
#include "ui/YButton.h"
#include "ui/YImage.h"

class Label;
class PriceField;
class YMessageBoxManager;

class YMessageBox : public Dialog, public YButtonDelegate {
public:
    // Results after closing.
    static constexpr int kNone = 0;
    static constexpr int kLeft = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kRight = 3;
    static constexpr int kCancel = 4;
    // Text slots.
    static constexpr int kMessageSlot = 0;
    static constexpr int kLeftSlot = 1;
    static constexpr int kMiddleSlot = 2;
    static constexpr int kRightSlot = 3;
    // buttonMode values; any other leaves the buttons as the layout has them.
    static constexpr int kMiddleOnly = 1;
    static constexpr int kLeftAndRight = 2;
    static constexpr int kAllThree = 3;

    static const char* const kDefaultLayout;
    static const char* const kDimmerPicture;

    // The layout file is the key, or the default one for an empty key; it is
    // read when the box is first entered.
    explicit YMessageBox(const std::string& layoutKey = std::string());
    ~YMessageBox() override;

    // Dialog::enter, then the parts found by name (each button gets the box
    // as its delegate), the dimmer below the box on the current screen with
    // its 200 ms fade in, and result 0.
    void enter() override;
    // The dimmer goes (picture released, detached), Dialog::leave, and a
    // cached box goes back to its manager once loading has finished.
    void leave() override;
    // The dialog's animation, the tree, then the dimmer's fade.
    void update(double& elapsedMs) override;
    bool touchDown(const ofPoint& point) override;
    // Buttons by buttonMode, the texts into their labels, the price, the
    // message and price centred together in "message_field", and the
    // "black" backing around the box.
    void layoutChildren() override;
    // Dialog::dismiss and a 100 ms fade out of the dimmer; once only.
    void dismiss() override;
    // Result 4, then willDisappear and leave at once.
    void closeNow() override;
    void setCancelResult() override { result = kCancel; }
    // Left 1, middle 2, right 3, close 4, each then dismisses; "dismiss"
    // dismisses without an answer. Ignored while the box is being dismissed.
    void buttonClicked(YButton* button) override;

    // texts[slot] = key, laid out in the next update.
    void setText(int slot, const std::string& key);
    // The price (not localised) with the default icon.
    void setPrice(const std::string& text);
    // The application's rule: the message into slot 0 when it is not empty;
    // with a second button the first goes left and the second right (mode
    // 2), else the first goes in the middle (mode 1); the price is cleared.
    void setTexts(const std::string& textKey, const std::string& firstButton, const std::string& secondButton);
    // Back to an unfilled box: no texts, no button mode, no price, each label
    // and button as the layout file has it. A box given back for reuse gets
    // this, so the next caller never sees what the last one set.
    void clearFilling();

    void setDelegate(DialogDelegate* delegate, int tag);
    // The box owns the delegate from now on and deletes it with itself, so a
    // handler made for one question lives exactly as long as its box.
    void adoptDelegate(std::unique_ptr<DialogDelegate> delegate, int tag);
    DialogDelegate* delegate() const { return m_delegate; }
    int tag() const { return m_tag; }
    // Records the result and tells the delegate: how the application's list
    // of shown boxes answers a box.
    void close(int answer);

    const std::string& layoutPath() const { return layoutKey; }
    // The key of a slot, empty when none is set.
    std::string text(int slot) const;
    std::string textKey() const { return text(kMessageSlot); }
    std::string leftButton() const { return text(kLeftSlot); }
    std::string middleButton() const { return text(kMiddleSlot); }
    std::string rightButton() const { return text(kRightSlot); }

    Widget* getMessageField() const { return messageField; }
    Label* getMessageLabel() const { return messageLabel; }
    PriceField* getPriceTag() const { return priceTag; }
    YButton* getButton(const std::string& name) const;
    YImage& getDimmer() { return dimmer; }

    int32_t result = kNone;
    int32_t buttonMode = 0;
    std::string priceText;
    std::string priceIcon;
    std::map<int, std::string> texts;
    YMessageBoxManager* boxManager = nullptr;
    const std::string layoutKey;

protected:
    // Finds the parts; a label's and a button's first look is remembered
    // so that clearFilling can put it back.
    void findParts();
    Widget* messageField = nullptr;
    Label* messageLabel = nullptr;
    PriceField* priceTag = nullptr;
    Label* leftText = nullptr;
    Label* rightText = nullptr;
    Label* middleText = nullptr;
    YButton* leftButtonWidget = nullptr;
    YButton* middleButtonWidget = nullptr;
    YButton* rightButtonWidget = nullptr;
    YButton* closeButton = nullptr;
    YButton* dismissButton = nullptr;
    YImage dimmer;
    EffectorGroup dimmerEffects;

private:
    struct LayoutText {
        bool localise = false;
        std::string text;
    };
    Label* labelForSlot(int slot) const;
    bool m_dimmerAcquired = false;
    bool m_partsRemembered = false;
    std::map<int, LayoutText> m_layoutTexts;
    std::map<YButton*, bool> m_layoutButtonVisible;
    DialogDelegate* m_delegate = nullptr;
    std::unique_ptr<DialogDelegate> m_ownedDelegate;
    int m_tag = 0;
};
