/*
 * Keeps the kit's drawing state in file-level variables and sends each change to the graphics
 * backend as it is made. The colour sent is always the style colour times the tint, so ofSetColor,
 * ofPopColor and ofSetStyle all end in applyColor. Saved styles, tints and scissor records sit in
 * separate stacks, and popping an empty one does nothing. ofResetGraphicsState clears only this
 * file's state and sends nothing to the backend.
 */
#include "kit/ofGraphics.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "kit/GraphicsBackend.h"

namespace {

// The oldest saved style is dropped once a push passes this limit, so popping more often than this
// runs out early.
const size_t kMaxSavedStyles = 32;

struct ScissorRecord {
    bool active = false;
    float screenHeight = 0.0f;
    ofRectangle rect;
};

ofStyle s_style;
// The newest entry is at the front, so ofPushStyle can trim the oldest entries from the back.
std::deque<ofStyle> s_styleHistory;  // newest first
// Holds the tints that were current before each ofPushColor.
std::vector<ofColor> s_colorStack;
ScissorRecord s_scissor;
std::vector<ScissorRecord> s_scissorStack;
float s_background[4] = {0.0f, 0.0f, 0.0f, 0.0f};
bool s_backgroundAuto = true;
bool s_usingRectangleTextures = true;
BlendMode s_blendMode = BlendMode::Disabled;

float clampUnit(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// A window coordinate of the scissor box. A damaged layout's sizes can reach
// infinity, and NaN through it, which no int holds (converting one is
// undefined): NaN reads as 0, so a NaN size clips to nothing, and the rest
// stays far beyond any window, where sums of two still fit an int.
int scissorCoordinate(float v) {
    const float limit = 16777216.0f;
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -limit, limit));
}

GraphicsBackend& gfx() { return ofGetGraphicsBackend(); }

void applyColor() {
    // The colour is stored as 0 to 255 and the tint as 0 to 1. For example, colour alpha 255 with
    // tint alpha 0.5 reaches the backend as 0.5.
    gfx().setColor(s_style.color.r / 255.0f * s_style.tint.r, s_style.color.g / 255.0f * s_style.tint.g,
                   s_style.color.b / 255.0f * s_style.tint.b, s_style.color.a / 255.0f * s_style.tint.a);
}

void setCircleResolution(int resolution) {
    // Fewer than two segments make no shape, so such values keep the old one.
    if (resolution < 2) return;
    // Values above 1024 are capped. For example, 5000 becomes 1024.
    s_style.circleResolution = std::min(resolution, 1024);
}

}  // namespace

void ofSetColor(int r, int g, int b, int a) {
    // Each channel is clamped into 0 to 255, so -10 becomes 0 and 300 becomes 255.
    float cr = clampUnit(r / 255.0f);
    float cg = clampUnit(g / 255.0f);
    float cb = clampUnit(b / 255.0f);
    float ca = clampUnit(a / 255.0f);
    s_style.color.set(cr * 255.0f, cg * 255.0f, cb * 255.0f, ca * 255.0f);
    applyColor();
}

void ofSetHexColor(int argb) {
    uint32_t v = static_cast<uint32_t>(argb);
    // Alpha comes from the top byte. For example, 0xFF336699 gives (0x33, 0x66, 0x99, 255), and
    // 0x336699 gives alpha 0.
    ofSetColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, (v >> 24) & 0xff);
}

void ofPushColor(int r, int g, int b, int a) {
    // Only the tint changes here. The backend receives it with the next ofSetColor, ofPopColor or
    // ofSetStyle.
    s_colorStack.push_back(s_style.tint);
    // Pushes multiply into each other. Two pushes of alpha 128 leave a tint alpha of about 0.25,
    // and each ofPopColor undoes one of them.
    s_style.tint.r *= clampUnit(r / 255.0f);
    s_style.tint.g *= clampUnit(g / 255.0f);
    s_style.tint.b *= clampUnit(b / 255.0f);
    s_style.tint.a *= clampUnit(a / 255.0f);
}

void ofPushHexColor(int argb) {
    uint32_t v = static_cast<uint32_t>(argb);
    ofPushColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, (v >> 24) & 0xff);
}

void ofPopColor() {
    if (s_colorStack.empty()) return;
    s_style.tint = s_colorStack.back();
    s_colorStack.pop_back();
    applyColor();
}

ofStyle ofGetStyle() { return s_style; }

void ofPushStyle() {
    s_styleHistory.push_front(s_style);
    while (s_styleHistory.size() > kMaxSavedStyles) s_styleHistory.pop_back();
}

void ofPopStyle() {
    if (s_styleHistory.empty()) return;
    ofStyle saved = s_styleHistory.front();
    s_styleHistory.pop_front();
    // The tint is not part of what ofSetStyle restores, so a pop leaves the tint stack alone.
    ofSetStyle(saved);
}

void ofSetStyle(const ofStyle& style) {
    // Goes through ofSetColor so the colour is clamped and sent with the current tint.
    ofSetColor(static_cast<int>(style.color.r), static_cast<int>(style.color.g),
               static_cast<int>(style.color.b), static_cast<int>(style.color.a));
    setCircleResolution(style.circleResolution);
    s_style.lineWidth = style.lineWidth;
    gfx().setLineWidth(style.lineWidth);
    s_style.rectMode = style.rectMode;
    s_style.polyMode = style.polyMode;
    s_style.bFill = style.bFill;
    s_style.smoothing = style.smoothing;
    if (style.blending) {
        ofEnableAlphaBlending();
    } else {
        ofDisableAlphaBlending();
    }
}

void ofEnableAlphaBlending() {
    gfx().setBlendMode(BlendMode::Alpha);
    s_blendMode = BlendMode::Alpha;
    s_style.blending = true;
}

void ofEnableAdditiveBlending() {
    gfx().setBlendMode(BlendMode::Additive);
    s_blendMode = BlendMode::Additive;
    s_style.blending = true;
}

void ofDisableAlphaBlending() {
    gfx().setBlendMode(BlendMode::Disabled);
    s_blendMode = BlendMode::Disabled;
    s_style.blending = false;
}

BlendMode ofGetBlendMode() { return s_blendMode; }
float ofGetDrawAlpha() { return s_style.color.a / 255.0f * s_style.tint.a; }
float ofGetTintAlpha() { return s_style.tint.a; }

void ofPushScissor(float screenHeight, const ofRectangle& rect) {
    // The backend's y axis runs up from the bottom of the window. For example, with screenHeight
    // 600, a rect at y 100 with height 50 starts at 600 - 150 = 450.
    gfx().setScissor(true, scissorCoordinate(rect.x), scissorCoordinate(screenHeight - (rect.y + rect.height)),
                     scissorCoordinate(rect.width), scissorCoordinate(rect.height));
    s_scissor.active = true;
    s_scissor.screenHeight = screenHeight;
    s_scissor.rect = rect;
}

// Saves the whole record, including an inactive one, so that ofPopScissor can turn clipping off
// again.
void ofSaveScissor() { s_scissorStack.push_back(s_scissor); }

void ofPopScissor() {
    if (s_scissorStack.empty()) return;
    ScissorRecord record = s_scissorStack.back();
    s_scissorStack.pop_back();
    if (record.active) {
        // Sends the saved box to the backend again and makes it the current record.
        ofPushScissor(record.screenHeight, record.rect);
    } else {
        ofDisableScissor();
    }
}

void ofDisableScissor() {
    gfx().setScissor(false, 0, 0, 0, 0);
    s_scissor.active = false;
}

bool ofGetScissor(ofRectangle& out) {
    if (!s_scissor.active) return false;
    out = s_scissor.rect;
    return true;
}

void ofRect(float x, float y, float w, float h) {
    float x0 = x;
    float y0 = y;
    if (s_style.rectMode == OF_RECTMODE_CENTER) {
        // In centre mode (x, y) is the middle. For example, x 100 with w 40 draws from 80 to 120.
        x0 = x - w / 2.0f;
        y0 = y - h / 2.0f;
    }
    float x1 = x0 + w;
    float y1 = y0 + h;
    const GraphicsVertex corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    gfx().drawQuad(corners, 0);
}

void ofBackground(int r, int g, int b) {
    s_background[0] = r / 255.0f;
    s_background[1] = g / 255.0f;
    s_background[2] = b / 255.0f;
    s_background[3] = 1.0f;
    // With automatic background the colour is only stored for ofGetBackgroundColor, and the clear
    // happens elsewhere.
    if (!s_backgroundAuto) {
        gfx().clear(s_background[0], s_background[1], s_background[2], s_background[3]);
    }
}

void ofPushMatrix() { gfx().pushMatrix(); }
void ofPopMatrix() { gfx().popMatrix(); }
void ofTranslate(float x, float y, float z) { gfx().translate(x, y, z); }
void ofScale(float x, float y, float z) { gfx().scale(x, y, z); }
void ofRotate(float degrees) { gfx().rotate(degrees); }
void ofMultMatrix(const float* matrix4x4) { gfx().multMatrix(matrix4x4); }

void ofSetupScreen(int width, int height) { gfx().setupScreen(width, height); }

void ofSetupGraphicDefaults() {
    s_style.smoothing = false;
    ofEnableAlphaBlending();
    // Full opacity is set in ofBackground, so this colour is opaque whatever r, g and b are.
    ofBackground(200, 200, 200);
    ofSetColor(255, 255, 255, 255);
}

const float* ofGetBackgroundColor() { return s_background; }
bool ofGetBackgroundAuto() { return s_backgroundAuto; }
int ofGetRectMode() { return s_style.rectMode; }
bool ofGetUsingRectangleTextures() { return s_usingRectangleTextures; }

void ofResetGraphicsState() {
    // Stacked entries belong to the old context and are dropped rather than replayed.
    s_style = ofStyle();
    s_styleHistory.clear();
    s_colorStack.clear();
    s_scissor = ScissorRecord();
    s_scissorStack.clear();
    for (float& c : s_background) c = 0.0f;
    s_backgroundAuto = true;
    s_usingRectangleTextures = true;
    s_blendMode = BlendMode::Disabled;
}
