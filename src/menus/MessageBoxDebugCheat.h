#pragma once
// The developer box: a black page over the whole screen listing every
// setting as "key = value", one line each, which the player drags and
// flicks in any direction, and a "close" button at the top right of the
// design. The keys are taken once when the box is made; the values are
// read anew each frame. Values of PINs, tokens, secrets and salts show as
// "***". Made with new and shown as its own delegate, it deletes itself
// once closed. Main thread only.

#include <string>
#include <vector>

#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"
#include "utils/ofTypes.h"

class MessageBoxDebugCheat : public YMessageBox, public DialogDelegate {
public:
    static constexpr float kLineHeight = 20.0f;
    static constexpr char kMask[] = "***";

    explicit MessageBoxDebugCheat(const std::string& layoutPath);

    // The box fills the design screen and "close" moves to its top right.
    void enter() override;
    void update(double& elapsedMs) override;
    void drawSelf() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    struct Line {
        float x = 0.0f;
        float y = 0.0f;
        std::string text;
    };
    // The lines a frame draws, in design units: those whose y lies strictly
    // between -20 and the window's height. The list is reused.
    void visibleLines(std::vector<Line>& lines) const;
    static bool isSecretKey(const std::string& key);

    const std::vector<std::string>& getKeys() const { return keys; }

    ofPoint touchStart;
    ofPoint lastTouch;
    ofPoint velocity;
    float friction = 1.0f;
    ofPoint scrollOffset;
    ofPoint dragOffset;
    bool dragging = false;
    std::vector<std::string> keys;

private:
    std::vector<Line> m_lines;
    // Per key, whether its value is masked; decided once with the keys.
    std::vector<bool> m_secret;
};
