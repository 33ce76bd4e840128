#pragma once
// The drawing state of the application kit: the current style mirrored into
// the graphics backend (GraphicsBackend.h), the saved styles, the tint stack through which a widget fades or
// colours everything its children draw, the scissor stack that clips children
// to their parent, rectangles, the matrix wrappers and the per-frame screen
// projection. All state is process-wide and belongs to the main thread, which
// owns the graphics context.

#include "kit/GraphicsBackend.h"
#include "utils/ofTypes.h"

enum ofRectMode {
    OF_RECTMODE_CORNER = 0,
    OF_RECTMODE_CENTER = 1,
};

// GLU tessellation winding values; only odd is ever used.
enum ofPolyWindingMode {
    OF_POLY_WINDING_ODD = 100130,
    OF_POLY_WINDING_NONZERO = 100131,
    OF_POLY_WINDING_POSITIVE = 100132,
    OF_POLY_WINDING_NEGATIVE = 100133,
    OF_POLY_WINDING_ABS_GEQ_TWO = 100134,
};

struct ofStyle {
    ofColor color{255, 255, 255, 255};  // 0 to 255
    ofColor tint{1, 1, 1, 1};           // 0 to 1; never restored from a saved style
    int polyMode = OF_POLY_WINDING_ODD;
    int rectMode = OF_RECTMODE_CORNER;
    bool bFill = true;
    bool blending = false;
    bool smoothing = false;
    int circleResolution = 20;
    float lineWidth = 1.0f;
};

// Colour and tint. The drawing colour is always colour / 255 times the tint.
void ofSetColor(int r, int g, int b, int a = 255);
void ofSetHexColor(int argb);  // 0xAARRGGBB: no alpha byte means transparent
void ofPushColor(int r, int g, int b, int a = 255);
void ofPushHexColor(int argb);
void ofPopColor();

// Styles: at most 32 saved, newest first.
ofStyle ofGetStyle();
void ofPushStyle();
void ofPopStyle();
void ofSetStyle(const ofStyle& style);

void ofEnableAlphaBlending();
void ofEnableAdditiveBlending();
void ofDisableAlphaBlending();
// The blending last chosen through the three above.
BlendMode ofGetBlendMode();
// The alpha a picture is drawn with now: the colour's times the tint's, 0 to 1.
float ofGetDrawAlpha();
// The tint's alpha alone, 0 to 1: what everything drawn inside the current
// widget inherits, whatever colour it sets.
float ofGetTintAlpha();

// Scissor: ofPushScissor replaces the current clip; save it first with
// ofSaveScissor so that ofPopScissor can bring it back.
void ofPushScissor(float screenHeight, const ofRectangle& rect);
void ofSaveScissor();
void ofPopScissor();
void ofDisableScissor();
bool ofGetScissor(ofRectangle& out);

// Drawing and transforms.
void ofRect(float x, float y, float w, float h);
void ofBackground(int r, int g, int b);
void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0.0f);
void ofScale(float x, float y, float z = 1.0f);
void ofRotate(float degrees);
void ofMultMatrix(const float* matrix4x4);  // column-major
void ofSetupScreen(int width, int height);
void ofSetupGraphicDefaults();

// Values the window and the texture unit read.
const float* ofGetBackgroundColor();  // r, g, b, a in 0 to 1
bool ofGetBackgroundAuto();
int ofGetRectMode();
bool ofGetUsingRectangleTextures();

// Back to the start-up state (empty stacks, default style, no clip); for a
// new OpenGL context in the same process.
void ofResetGraphicsState();
