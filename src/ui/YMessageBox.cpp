/*
 * Runs a message box from a layout. Callers fill text slots, a button mode and a price. enter
 * finds the named parts and shows a screen dimmer, and layoutChildren writes the filling into the
 * labels, shows the buttons the mode asks for and centres the message and price inside the message
 * field. A button click sets result and dismisses the box, and close reports to the delegate with
 * its tag. clearFilling restores the label texts and button visibility remembered at the first
 * findParts after the layout loaded. leave hides the dimmer and gives the box back to its manager.
 */
#include "ui/YMessageBox.h"

#include <algorithm>

#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "ui/Label.h"
#include "ui/Layout.h"
#include "ui/PriceField.h"
#include "ui/ScreenDimmer.h"
#include "ui/UiServices.h"
#include "ui/YMessageBoxManager.h"

const char* const YMessageBox::kDefaultLayout = "message_box/message_box.xml";
const char* const YMessageBox::kDimmerPicture = "message_box/semiblack.png";

namespace {

constexpr int kDimmerZ = 2000;
constexpr float kDimInSeconds = 0.2f;
constexpr float kDimOutSeconds = 0.1f;

template <class T>
T* findAs(Widget* root, const std::string& name) {
    // A null root, or a child of another type, gives null.
    return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}

ScalingFont* fontOf(const Label* label) {
    FontManager* fonts = mediaFonts();
    // Null when there is no font manager, no label or an empty font name.
    return fonts && label && !label->getFontName().empty() ? fonts->getFont(label->getFontName()) : nullptr;
}

}  // namespace

YMessageBox::YMessageBox(const std::string& key) : layoutKey(key) {
    // With an empty key the default layout is loaded, but layoutKey keeps the empty key.
    setXmlFile(key.empty() ? std::string(kDefaultLayout) : key);
    dimmer.setName("message_box_dimmer");
}

YMessageBox::~YMessageBox() {
    // The dimmer picture is released only when the flag shows it was acquired, so each release
    // matches an acquire.
    if (m_dimmerAcquired)
        if (ImageManager* images = mediaImages()) images->releaseImage(kDimmerPicture);
}

// --- Filling ---

void YMessageBox::setText(int slot, const std::string& key) {
    // Slot texts are keys; they reach the labels only at the next layout, as localised text.
    texts[slot] = key;
    setNeedsLayout();
}

void YMessageBox::setPrice(const std::string& text) {
    priceText = text;
    priceIcon.clear();
    setNeedsLayout();
}

void YMessageBox::setTexts(const std::string& textKey, const std::string& firstButton,
                           const std::string& secondButton) {
    // An empty textKey keeps the current message. Worked: ("quit", "yes", "no") puts "yes" left
    // and "no" right; ("ok", "yes", "") shows "yes" in the middle only. Any price is cleared
    // either way.
    if (!textKey.empty()) setText(kMessageSlot, textKey);
    if (!secondButton.empty()) {
        buttonMode = kLeftAndRight;
        setText(kLeftSlot, firstButton);
        setText(kRightSlot, secondButton);
    } else {
        buttonMode = kMiddleOnly;
        setText(kMiddleSlot, firstButton);
    }
    priceText.clear();
    priceIcon.clear();
    setNeedsLayout();
}

void YMessageBox::clearFilling() {
    texts.clear();
    buttonMode = 0;
    priceText.clear();
    priceIcon.clear();
    // Nothing is restored until findParts has remembered the layout's values.
    for (const auto& [slot, original] : m_layoutTexts)
        if (Label* label = labelForSlot(slot)) label->setText(original.localise, original.text);
    for (const auto& [button, visible] : m_layoutButtonVisible) button->setVisible(visible);
    setNeedsLayout();
}

std::string YMessageBox::text(int slot) const {
    auto it = texts.find(slot);
    return it == texts.end() ? std::string() : it->second;
}

void YMessageBox::setDelegate(DialogDelegate* delegate, int tag) {
    // Setting another delegate frees an adopted one; setting the adopted delegate again keeps it
    // alive.
    if (delegate != m_ownedDelegate.get()) m_ownedDelegate.reset();
    m_delegate = delegate;
    m_tag = tag;
}

void YMessageBox::adoptDelegate(std::unique_ptr<DialogDelegate> delegate, int tag) {
    m_ownedDelegate = std::move(delegate);
    m_delegate = m_ownedDelegate.get();
    m_tag = tag;
}

void YMessageBox::close(int answer) {
    result = answer;
    // result is set even when no delegate is told.
    if (m_delegate) m_delegate->dialogDidClose(this, m_tag);
}

// --- Parts ---

Label* YMessageBox::labelForSlot(int slot) const {
    switch (slot) {
    case kMessageSlot: return messageLabel;
    case kLeftSlot: return leftText;
    case kMiddleSlot: return middleText;
    case kRightSlot: return rightText;
    default: return nullptr;
    }
}

YButton* YMessageBox::getButton(const std::string& name) const {
    if (name == "left") return leftButtonWidget;
    if (name == "middle") return middleButtonWidget;
    if (name == "right") return rightButtonWidget;
    if (name == "close") return closeButton;
    if (name == "dismiss") return dismissButton;
    return nullptr;
}

void YMessageBox::findParts() {
    messageField = findChild("message_field", true);
    messageLabel = findAs<Label>(messageField, "message");
    priceTag = findAs<PriceField>(messageField, "price");
    leftText = findAs<Label>(this, "left_text");
    rightText = findAs<Label>(this, "right_text");
    middleText = findAs<Label>(this, "middle_text");
    leftButtonWidget = findAs<YButton>(this, "left");
    middleButtonWidget = findAs<YButton>(this, "middle");
    rightButtonWidget = findAs<YButton>(this, "right");
    closeButton = findAs<YButton>(this, "close");
    dismissButton = findAs<YButton>(this, "dismiss");
    for (YButton* button : {leftButtonWidget, middleButtonWidget, rightButtonWidget, closeButton, dismissButton})
        if (button) button->setDelegate(this);

    // Values are remembered once, and only after the XML has loaded, so later entries keep the
    // layout's own texts rather than filled ones.
    if (m_partsRemembered || !isXmlLoaded()) return;
    m_partsRemembered = true;
    for (int slot : {kMessageSlot, kLeftSlot, kMiddleSlot, kRightSlot})
        if (Label* label = labelForSlot(slot)) m_layoutTexts[slot] = {label->isLocalised(), label->getText()};
    for (YButton* button : {leftButtonWidget, middleButtonWidget, rightButtonWidget})
        if (button) m_layoutButtonVisible[button] = button->isVisible();
}

// --- Life cycle ---

void YMessageBox::enter() {
    Dialog::enter();
    findParts();
    setNeedsLayout();

    showScreenDimmer(dimmer, dimmerEffects, m_dimmerAcquired, kDimmerPicture, kDimmerZ, kDimInSeconds);
    // result goes back to kNone on every entry.
    result = kNone;
}

void YMessageBox::leave() {
    hideScreenDimmer(dimmer, m_dimmerAcquired, kDimmerPicture);
    Dialog::leave();
    UiServices* ui = uiServices();
    // The box is given back only when UI services exist, loading has finished and a manager is
    // set.
    if (ui && ui->isLoadingFinished() && boxManager) boxManager->giveBack(this);
}

void YMessageBox::update(double& elapsedMs) {
    Dialog::update(elapsedMs);
    double elapsed = elapsedMs;
    // The dimmer effects get a copy, so the caller's elapsedMs stays as Dialog::update left it.
    dimmerEffects.update(elapsed);
}

bool YMessageBox::touchDown(const ofPoint& point) { return Dialog::touchDown(point); }

void YMessageBox::dismiss() {
    // A second dismiss is ignored, so the dimmer fade does not start twice.
    if (dismissing) return;
    Dialog::dismiss();
    fadeOutScreenDimmer(dimmer, dimmerEffects, kDimOutSeconds);
}

void YMessageBox::closeNow() {
    // Closes with kCancel without the dismiss fade, calling willDisappear and leave directly.
    result = kCancel;
    willDisappear();
    leave();
}

void YMessageBox::buttonClicked(YButton* button) {
    if (dismissing || !button) return;
    if (button == leftButtonWidget) {
        result = kLeft;
    } else if (button == middleButtonWidget) {
        result = kMiddle;
    } else if (button == rightButtonWidget) {
        result = kRight;
    } else if (button == closeButton) {
        result = kCancel;
    } else if (button != dismissButton) {
        return;
    }
    dismiss();
}

// --- Layout ---

void YMessageBox::layoutChildren() {
    Widget::layoutChildren();

    if (buttonMode >= kMiddleOnly && buttonMode <= kAllThree) {
        // Worked: kMiddleOnly shows only the middle button, kLeftAndRight only the sides, and
        // kAllThree all three.
        const bool sides = buttonMode != kMiddleOnly;
        const bool middle = buttonMode != kLeftAndRight;
        if (leftButtonWidget) leftButtonWidget->setVisible(sides);
        if (rightButtonWidget) rightButtonWidget->setVisible(sides);
        if (middleButtonWidget) middleButtonWidget->setVisible(middle);
    }

    for (const auto& [slot, key] : texts)
        if (Label* label = labelForSlot(slot)) label->setText(true, key);

    if (priceTag) {
        if (!priceText.empty()) {
            // The width is zeroed so that fitToChildren measures the price alone; the height comes
            // from the layout's initial frame.
            priceTag->setSize(ofRectangle(0.0f, 0.0f, 0.0f, priceTag->getInitialFrame().height));
            priceTag->showPrice(priceText, priceIcon);
            priceTag->fitToChildren(false);
        }
        priceTag->setVisible(!priceText.empty());
    }

    if (messageField && messageLabel) {
        ofRectangle frame = messageLabel->getFrame();
        // The height is zeroed so that fitToChildren gives the label the height of its text.
        frame.height = 0.0f;
        messageLabel->setFrame(frame);
        messageLabel->fitToChildren(false);
        const float m = messageLabel->getFrame().height;
        float p = priceTag ? priceTag->getFrame().height : 0.0f;
        ScalingFont* font = fontOf(messageLabel);
        const float fontLine = font ? font->getLineHeight() : 0.0f;
        float gap = std::max(static_cast<float>(messageLabel->getLineHeight()), fontLine);
        const ofRectangle field = messageField->getLocalBounds();
        if (priceTag && !priceText.empty() && priceTag->isVisible()) {
            // Worked, with both line heights 36: field 100, m 40, p 30 gives 106 > 100, so gap
            // becomes 18, y = (100 − 88)/2 = 6 and the price sits at 6 + 40 + 18 = 64.
            if (field.height < m + p + gap) gap = fontLine * 0.5f;
        } else {
            // Without a visible price, the message is centred alone: y = (field height − m)/2.
            gap = 0.0f;
            p = 0.0f;
        }
        const float y = (field.height - (m + p + gap)) * 0.5f;
        messageLabel->setPosition(messageLabel->getFrame().x, y);
        // The price is centred horizontally below the message, one gap down.
        if (priceTag) priceTag->setPosition((field.width - priceTag->getFrame().width) * 0.5f, y + m + gap);
    }

    spreadBlackBacking(*this);
}
