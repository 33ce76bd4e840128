/*
 * Lists every configuration key with its value on a full-screen page that scrolls in any
 * direction. The constructor takes all keys once and decides per key whether its value is masked.
 * Each frame, visibleLines rebuilds only the on-screen lines from the offsets and the current
 * values, and drawSelf paints them over black in the "small" font. A touch drags the page; on
 * release the drag folds into scrollOffset, and update carries on the last step's velocity, slowed
 * by friction. The box deletes itself once it hears it has closed.
 */
#include "menus/MessageBoxDebugCheat.h"

#include <algorithm>
#include <cctype>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/SecretSettings.h"
#include "kit/ofGraphics.h"
#include "media/FontManager.h"
#include "media/MediaServices.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"

namespace {

// Parts of a key that mark a value nobody may read over the player's
// shoulder or on a screenshot.
constexpr const char* kSecretParts[] = {"pin_code", "pincode", "token", "secret", "salt", "password"};

}  // namespace

MessageBoxDebugCheat::MessageBoxDebugCheat(const std::string& layoutPath) : YMessageBox(layoutPath) {
    const ScreenScaler& scaler = ScreenScaler::instance();
    setFrame(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight)));
    // An empty prefix matches every key. Without a config the list, and therefore the page, stays
    // empty.
    if (Config* config = appConfig()) config->keysWithPrefix(keys, std::string());
    // m_secret runs in parallel with keys, index for index; visibleLines reads m_secret[i] for
    // each key, so the two lists must stay the same length.
    for (const std::string& key : keys) m_secret.push_back(isSecretKey(key));
}

void MessageBoxDebugCheat::enter() {
    YMessageBox::enter();
    const ScreenScaler& scaler = ScreenScaler::instance();
    // The layout file may place the box; the page covers the design.
    setFrame(ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight)));
    if (Widget* close = findChild("close", true)) {
        const ofRectangle frame = close->getFrame();
        close->setPosition(static_cast<float>(scaler.designWidth) - frame.width, 0.0f);
    }
}

bool MessageBoxDebugCheat::isSecretKey(const std::string& key) {
    // After the settings' own check, the test is a case-insensitive substring match:
    // "User.PinCode" lowers to "user.pincode", which contains "pincode", so it is masked.
    if (isSecretSetting(key)) return true;
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* part : kSecretParts)
        if (lower.find(part) != std::string::npos) return true;
    return false;
}


void MessageBoxDebugCheat::visibleLines(std::vector<Line>& lines) const {
    size_t used = 0;
    Config* config = appConfig();
    const float windowHeight = static_cast<float>(ScreenScaler::instance().windowHeight);
    const float x = dragOffset.x + scrollOffset.x;
    float y = 0.0f;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        // y grows before it is used, so key i sits at (i + 1) × 20 before the offsets are added.
        y += kLineHeight;
        const float lineY = dragOffset.y + scrollOffset.y + y;
        // With no scroll and a window height of 600, lines at y 20..580 (keys 0..28) are kept, and
        // the one at 600 is not.
        if (!(lineY > -kLineHeight && lineY < windowHeight)) continue;
        // The vector grows only when this frame needs more lines than the last, reusing the
        // strings it already holds.
        if (used == lines.size()) lines.emplace_back();
        Line& line = lines[used++];
        line.x = x;
        line.y = lineY;
        line.text.assign(key);
        line.text.append(" = ");
        if (m_secret[i])
            line.text.append(kMask);
        else if (config)
            line.text.append(config->getString(key));
    }
    // Drops the lines left over from a frame that showed more of them.
    lines.resize(used);
}

void MessageBoxDebugCheat::drawSelf() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    ofSetColor(0, 0, 0, 255);
    // Covers the whole window, not just the design area.
    ofRect(0.0f, 0.0f, static_cast<float>(scaler.windowWidth), static_cast<float>(scaler.windowHeight));
    ofSetColor(255, 255, 255, 255);
    FontManager* fonts = mediaFonts();
    ScalingFont* font = fonts ? fonts->getFont("small") : nullptr;
    // Without the font the page stays black, and m_lines keeps the previous frame's contents.
    if (!font) return;
    visibleLines(m_lines);
    // The font takes design units and applies the content scale itself.
    for (const Line& line : m_lines) font->drawString(line.text, line.x, line.y);
}

bool MessageBoxDebugCheat::touchDown(const ofPoint& point) {
    // Returns true for every press, so touches never reach the widgets below.
    YMessageBox::touchDown(point);
    touchStart = lastTouch = point;
    dragging = true;
    return true;
}

void MessageBoxDebugCheat::touchMoved(const ofPoint& point) {
    YMessageBox::touchMoved(point);
    if (!dragging) return;
    // dragOffset is the whole move since the press, while velocity is only the latest step.
    dragOffset = point - touchStart;
    velocity = point - lastTouch;
    lastTouch = point;
}

void MessageBoxDebugCheat::touchUp(const ofPoint& point) {
    YMessageBox::touchUp(point);
    dragging = false;
    // Folds the drag into the scroll so that the next drag starts from here.
    scrollOffset += dragOffset;
    dragOffset = ofPoint();
}

void MessageBoxDebugCheat::update(double& elapsedMs) {
    YMessageBox::update(elapsedMs);
    if (dragging) return;
    const float t = static_cast<float>(elapsedMs);
    // Each frame divides velocity by friction·t/100 + 1. At friction 1 and 16 ms, 10 units become
    // about 8.62, and the scroll then moves 8.62 × 0.8 ≈ 6.9 units.
    velocity *= 1.0f / (friction * t * 0.01f + 1.0f);
    scrollOffset += velocity * (t * 0.05f);
}

void MessageBoxDebugCheat::dialogDidClose(Dialog* dialog, int32_t) {
    // The queue is done with the box once it has heard it closed.
    if (dialog == this) delete this;
}
