#pragma once
// A modal panel shown above a screen: it comes into view with a short
// animation chosen by the factory key in "animate", may play a sound and a
// music playlist of its own while open, takes the input of the tree it was
// opened in, and goes with the reverse animation. Dialogs are shown one at a
// time by a DialogManager; the dialog never removes itself, the queue (or
// whoever opened it) takes it out once its dismiss animation has ended.
// Owned by whoever made it (the message-box cache, a screen, a layout file).
// Main thread only.

#include <string>

#include "animation/EffectorChain.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"

class DialogManager;
class EffectorWidget;

class Dialog : public Widget, public EffectorDelegate {
public:
    Dialog();
    explicit Dialog(const std::string& name);

    // The widget attributes, then "animate" and "play_list"; the frame read
    // here is the one every appearance starts from.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Widget::enter, then the appear animation (200 ms, slowing at the end),
    // "e_dialog_show", the "sfx_dlg_appear" sound and the dialog's playlist.
    void enter() override;
    // Puts the playlist that played before back, then Widget::leave, then
    // "e_dialog_hide".
    void leave() override;
    // The animation, then the children.
    void update(double& elapsedMs) override;
    // Swallowed while the dialog animates.
    bool touchDown(const ofPoint& point) override;

    // Starts the dismiss animation (the appear one reversed, 150 ms) and
    // moves the queue on. A dialog being dismissed ignores further dismisses,
    // so a quick second tap can never take a second dialog off the queue.
    virtual void dismiss();
    // Down at once, without animation and without telling the queue.
    virtual void closeNow();
    // Message boxes record their cancel answer here.
    virtual void setCancelResult() {}
    // setCancelResult, then dismiss: the back key's answer.
    virtual void cancel();
    // A box that is its own delegate and deletes itself once it has closed.
    // A queue that goes away before closing such a box frees it (when it
    // is in no widget tree), so boxes still waiting at exit do not leak.
    virtual bool deletesItselfWhenClosed() const { return false; }

    bool isAnimating();
    // The dialog's name in the log: its own, else its layout file's.
    std::string logName() const;
    bool isDismissing() const { return dismissing; }
    // Plays the sound named by the property, when sounds are on.
    void playPropertySound(const std::string& property);
    void effectorFinished(Effector* effector) override;

    const ofRectangle& getStoredFrame() const { return storedFrame; }
    const std::string& getAnimateName() const { return animateName; }
    const std::string& getPlayListName() const { return playListName; }

    // The queue showing the dialog; set and cleared by that queue.
    DialogManager* manager = nullptr;

protected:
    // The effector of animateName, set up for this dialog; null when the key
    // makes none.
    EffectorWidget* makeEffector(EasingFunction easing, double durationMs);

    std::string animateName;
    EffectorChain chain;
    bool dismissing = false;
    ofRectangle storedFrame;
    std::string playListName;
    std::string savedPlayList;
};
