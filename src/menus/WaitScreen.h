#pragma once
// The overlay shown while the game waits for something slow (a language
// switch, a cloud transfer, a store purchase): a dark backdrop over the whole
// window that takes every touch, and a waiting picture in the middle of the
// design, both laid on top of the current screen. A wait screen is no screen
// of the registry; its two widgets are its own members, lent to the screen
// while it shows. At most one exists at a time, held by currentWaitScreen,
// which owns it: whoever replaces it deletes the old one, and hide deletes
// it. Main thread only.

#include <memory>

#include "ui/YButton.h"
#include "ui/YImage.h"

class WaitScreen {
public:
    static const char* const kBackdropPicture;
    static const char* const kSpinnerPicture;
    static constexpr int kZ = 10000;
    static constexpr float kBackdropAlpha = 0.7f;

    // Detaches the two widgets from a screen still holding them and gives
    // back the pictures of one deleted while it showed.
    virtual ~WaitScreen();
    WaitScreen(const WaitScreen&) = delete;
    WaitScreen& operator=(const WaitScreen&) = delete;

    // Lays the backdrop and the picture on the current screen (nothing
    // without one).
    virtual void show() = 0;
    // Takes them off again and deletes the wait screen currentWaitScreen
    // holds, normally this one: nothing may use it once hide returns.
    virtual void hide() = 0;

    YButton& backdrop() { return m_backdrop; }
    YImage& spinner() { return m_spinner; }

protected:
    WaitScreen();
    // The steps both kinds share.
    void showOverlay(float alpha);
    void hideOverlay();

private:
    YButton m_backdrop;
    YImage m_spinner;
    bool m_picturesHeld = false;
};

// Shown while the language changes; left out where the device skips wait
// screens.
class ChangeLangWaitScreen : public WaitScreen {
public:
    void show() override;
    void hide() override;
};

// Shown while a cloud save travels; left out where the device skips wait
// screens. Its backdrop's alpha may be changed before it shows.
class CloudSaveWaitScreen : public WaitScreen {
public:
    void show() override;
    void hide() override;

    float alpha = kBackdropAlpha;
};

// The wait screen being shown, or none.
extern std::unique_ptr<WaitScreen> currentWaitScreen;

// The pattern of every caller: the new wait screen replaces (and deletes)
// the one held, is held and shown. Answers it; null for none.
WaitScreen* showWaitScreen(std::unique_ptr<WaitScreen> screen);
// Hides the wait screen held, if any, and makes sure none is held after it,
// also where the device kept a skippable one from hiding.
void hideWaitScreen();
