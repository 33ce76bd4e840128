#pragma once
// Turns a UTF-8 text with inline markup into something drawable: colour runs
// ("{{color=AARRGGBB}}" ... "{{/color}}") and inline images ("{{img=name}}")
// are taken out and remembered by position, the text is word-wrapped to a
// width (at blanks, at "_", at soft-hyphen marks "|" that may show as "-",
// and inside a word when nothing else fits), the lines are placed in a
// rectangle by an alignment word, and the result is a list of positioned
// runs that the caller keeps and draws every frame. Labels are the main
// user; anything else that shows marked-up text uses the same operations.
//
// Everything is in design units; the font measures in content pixels, which
// are divided by the screen scaler's content scale here. Pictures come from
// the image cache given to the calls that need them (none: images measure
// nothing and draw nothing). Main thread only: drawing, and the font's line
// height is changed for the length of a call.

#include <cstdint>
#include <string>
#include <vector>

#include "utils/ofTypes.h"

class ImageManager;
class ScalingFont;

// A tag found in a text: where it stood (byte offset in the text without
// tags), the colour it sets, and for an inline image its name.
struct TextMark {
    enum Kind { kColor, kClose, kImage };
    size_t position = 0;
    uint32_t value = 0;
    std::string image;
    Kind kind = kColor;

    bool operator==(const TextMark& other) const {
        return position == other.position && value == other.value && image == other.image && kind == other.kind;
    }
};

// One laid-out piece: text of one colour, or an inline image.
struct TextRun {
    float x = 0.0f;  // top left, design units
    float y = 0.0f;
    uint32_t color = 0;       // 0xAARRGGBB current when laid out
    bool ownColor = false;    // else drawn in the default colour of the draw call
    std::string text;         // empty for an image
    std::string image;        // empty for text
};

class TextLayout {
public:
    // Alignment word: bits 0-3 horizontal (1 left, 2 centre, else right),
    // bits 4-7 vertical (0x10 top, 0x20 centre, else bottom), 0x200 rounds
    // the line positions down to whole units.
    static constexpr uint32_t kWholeUnits = 0x200;

    // The text without tags, and the colour and closing marks in tag order
    // (a closing mark holds 0xFFFFFFFF). Image tags and unknown tags go
    // without a mark; a "{{" with no "}}" after it stays in the text.
    static std::string parseColorMarkup(const std::string& text, std::vector<TextMark>& marks);
    // The same with image marks kept, and closing marks holding defaultColor.
    static std::string parseMarkup(const std::string& text, uint32_t defaultColor, std::vector<TextMark>& marks);

    // The text broken into lines no wider than width, with its colour markup
    // written back before the same characters (image tags are dropped).
    // widestLine and height, when given, get the widest line's width and the
    // lines times lineHeight (0: the font's own); forcedBreaks, when given,
    // the number of lines that had to be cut inside a word because no blank
    // and no "|" mark left a part that fits (a single character wider than
    // the width counts too). A width of 0 or less gives the text back
    // unchanged and leaves the outputs untouched.
    static std::string wrapText(const std::string& text, const ScalingFont& font, int width, int lineHeight,
                                int* widestLine = nullptr, int* height = nullptr, int* forcedBreaks = nullptr);

    // Lays the text out in the rectangle (wrapped to its width unless wrap is
    // false; an unwrapped text loses its "|" marks), draws the runs once and
    // returns them for drawing again.
    static std::vector<TextRun> wrap(uint32_t alignment, ScalingFont& font, const ofRectangle& rect,
                                     const std::string& text, bool wrap, uint32_t defaultColor, int lineHeight,
                                     ImageManager* images);
    // The same layout without drawing it, for a copy that is changed before
    // its first draw (a shadow drops the pictures).
    static std::vector<TextRun> layoutRuns(uint32_t alignment, ScalingFont& font, const ofRectangle& rect,
                                           const std::string& text, bool wrap, uint32_t defaultColor,
                                           int lineHeight, ImageManager* images);
    // Draws a run list: text runs without a colour of their own in
    // defaultColor, so they follow a fading default.
    static void drawRuns(int lineHeight, ScalingFont& font, uint32_t defaultColor, const std::vector<TextRun>& runs,
                         ImageManager* images);
    // Removes the image runs (a shadow never repeats the pictures).
    static void pruneRuns(std::vector<TextRun>& runs);
    // Draws the text in the colour, then leaves the drawing colour opaque white.
    static void drawRun(uint32_t color, ScalingFont& font, const std::string& text, float x, float y);
    // The summed width of the marks' images, and 0.8 times the tallest one.
    static ofPoint measureImages(const std::vector<TextMark>& marks, ImageManager* images);

    // How often wrapText and a layout of runs (wrap or layoutRuns) have run
    // in this process, for benchmarks that check a steady frame lays nothing
    // out again.
    static uint64_t wrapTextCalls();
    static uint64_t wrapCalls();
};
