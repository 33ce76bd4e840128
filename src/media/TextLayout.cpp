/*
 * Turns text with "{{...}}" markup into coloured text runs and image runs placed inside a
 * rectangle, and into word-wrapped text. parseTags strips the tags into position marks. wrapPlain
 * breaks the plain text at spaces, at "|" soft hyphens or, failing both, inside a word, keeping
 * every mark on its character. layoutRuns splits each line at its marks and aligns it, and
 * drawRuns paints the result; wrapText instead writes the colour marks back as tags into the
 * wrapped text.
 */
#include "media/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/ScalingFont.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"

namespace {

// Incremented once per wrapText call and once per layoutRuns call respectively.
uint64_t s_wrapTextCalls = 0;
uint64_t s_wrapCalls = 0;

// Font measurements are divided by this scale, so they compare with widths given in the layout's
// base units.
float textLayoutContentScale() { return ScreenScaler::instance().contentScale; }

// What the word wrap makes of each byte. Only a character's lead byte says
// more than "ordinary"; the special characters are all single bytes.
enum CharClass : uint8_t {
    kOrdinary,
    kSpace,       // blank and "_"
    kBreakMark,   // "|" and the blank added after it
    kLineEnd,     // newline, or a space or added blank chosen for a break
    kForcedBreak  // first character of a line cut inside a word
};

// Called only on a character's lead byte; a multi-byte lead matches none of these cases and comes
// back ordinary.
CharClass classOf(char lead) {
    switch (lead) {
    case '\n':
        return kLineEnd;
    case ' ':
    case '_':
        return kSpace;
    case '|':
        return kBreakMark;
    default:
        return kOrdinary;
    }
}

std::string parseTags(const std::string& text, bool keepImages, uint32_t closeValue, std::vector<TextMark>& marks) {
    static const std::string kColor = "color=";
    static const std::string kClose = "/color";
    static const std::string kImage = "img=";
    // The text is copied once, up to each tag and after the last. A tag's
    // closing "}}" is the first after its "{{", and the next tag is looked
    // for after it, so braces left on either side of a tag never join into
    // another.
    std::string out;
    out.reserve(text.size());
    marks.clear();
    size_t from = 0;
    size_t open;
    while ((open = text.find("{{", from)) != std::string::npos) {
        // An unclosed "{{" stops parsing; it and everything after it are copied unchanged.
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos) break;
        const std::string tag = text.substr(open + 2, close - open - 2);
        // The text before the tag is kept and the tag itself is dropped, even when it turns out
        // below to be unknown or malformed.
        out.append(text, from, open - from);
        from = close + 2;
        TextMark mark;
        // A mark sits at the output offset where its tag stood, which is the offset of the next
        // kept character.
        mark.position = out.size();
        if (tag.compare(0, kColor.size(), kColor) == 0) {
            bool ok = false;
            mark.value = parseHexUInt(tag.substr(kColor.size()), ok);
            // A colour whose hex does not parse leaves no mark, so the colour in force carries on.
            if (!ok) continue;
            mark.kind = TextMark::kColor;
        } else if (tag.compare(0, kClose.size(), kClose) == 0) {
            // The close mark carries closeValue (0xFFFFFFFF from parseColorMarkup, the default
            // colour from parseMarkup); layoutRuns sets the colour to it.
            mark.value = closeValue;
            mark.kind = TextMark::kClose;
        } else if (keepImages && tag.compare(0, kImage.size(), kImage) == 0 && tag.size() > kImage.size()) {
            mark.image = tag.substr(kImage.size());
            mark.kind = TextMark::kImage;
        } else {
            continue;
        }
        marks.push_back(std::move(mark));
    }
    out.append(text, from, std::string::npos);
    return out;
}

float characterWidth(const ScalingFont& font, uint32_t character, uint32_t previous, bool isLast) {
    return font.getCharacterWidth(character, previous, isLast, false) / textLayoutContentScale();
}

// The word wrap of a text without tags. The marks' positions follow their
// characters through every byte added or dropped. Answers the lines made,
// and counts in forcedBreaks the places where nothing but a cut inside a
// word would do (a character wider than the whole line counts once).
std::string wrapPlain(const std::string& text, std::vector<TextMark>& marks, const ScalingFont& font, int width,
                      int* widestLine, int& lines, int* forcedBreaks = nullptr) {
    // Classify; every "|" gets a blank after it, where a break may go.
    std::string bytes;
    // One class entry per working byte, kept parallel to bytes.
    std::vector<uint8_t> classes;
    bytes.reserve(text.size() + text.size() / 4 + 1);
    classes.reserve(bytes.capacity());
    // Maps each input offset, plus the end, to its offset in the working copy, which grows by one
    // blank per "|"; e.g. in "ab|c" the "c" at 3 moves to 4.
    std::vector<size_t> inputToWork(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
        int length = 1;
        // Only the length is used here: a multi-byte character is copied whole and only its lead
        // byte is classified.
        utf8Decode(text.data() + i, text.size() - i, length);
        for (int k = 0; k < length; ++k) {
            inputToWork[i + size_t(k)] = bytes.size();
            bytes += text[i + size_t(k)];
            classes.push_back(k == 0 ? classOf(text[i]) : kOrdinary);
        }
        if (text[i] == '|') {
            bytes += ' ';
            classes.push_back(kBreakMark);
        }
        i += size_t(length);
    }
    inputToWork[text.size()] = bytes.size();
    // Marks past the text are clamped to its end before mapping.
    for (TextMark& mark : marks) mark.position = inputToWork[std::min(mark.position, text.size())];

    const size_t n = bytes.size();
    const float w = static_cast<float>(width);
    size_t pos = 0;
    lines = 0;
    // lines grows on every pass, so at most one pass per input byte is made and the loop ends even
    // without progress.
    while (pos < n && static_cast<size_t>(lines) < text.size()) {
        const size_t lineStart = pos;
        size_t next = n;
        float running = 0.0f;
        uint32_t previous = 0;
        size_t firstMeasured = n;
        bool stop = false;
        for (size_t i = lineStart; i < n;) {
            // Break marks take no width while measuring; they are removed or turned into a hyphen
            // when the text is written.
            if (classes[i] == kBreakMark) {
                ++i;
                continue;
            }
            // A newline or an already chosen break ends this line, and the next line starts just
            // after it.
            if (classes[i] == kLineEnd) {
                next = i + 1;
                break;
            }
            int length = 1;
            const uint32_t character = utf8Decode(bytes.data() + i, n - i, length);
            // Each width is truncated before summing, so 5.7 plus 5.7 counts as 10, not 11.4.
            running += std::trunc(characterWidth(font, character, previous, false));
            previous = character;
            if (firstMeasured == n) firstMeasured = i;
            // A running width equal to the line width still fits.
            if (running <= w) {
                i += size_t(length);
                continue;
            }
            // Overflow at i: look back for a place to break, never before the
            // line's own start (what lies there was given up on already).
            const size_t overflow = i;
            bool found = false;
            // k walks from the overflowing byte back to lineStart inclusive; a space there, even
            // the overflowing one, becomes the newline.
            for (size_t k = overflow + 1; k-- > lineStart;) {
                if (classes[k] == kSpace) {
                    bytes[k] = '\n';
                    classes[k] = kLineEnd;
                    next = k + 1;
                    found = true;
                    break;
                }
                // An earlier line end means this line offers no break place before the overflow.
                if (classes[k] == kLineEnd) break;
                // Only the blank added after a "|" is a hyphenation point, and only when its bar
                // lies inside this line.
                if (classes[k] != kBreakMark || bytes[k] != ' ' || k == lineStart || bytes[k - 1] != '|') continue;
                const size_t bar = k - 1;
                float hyphenated = 0.0f;
                uint32_t before = 0;
                // Measures the line up to the bar plus a final "-" with untruncated widths,
                // truncating only the total.
                for (size_t j = lineStart; j < bar;) {
                    int len = 1;
                    const uint32_t c = utf8Decode(bytes.data() + j, bar - j, len);
                    hyphenated += characterWidth(font, c, before, false);
                    before = c;
                    j += size_t(len);
                }
                hyphenated += characterWidth(font, '-', before, true);
                if (std::trunc(hyphenated) <= w) {
                    // The bar becomes a visible hyphen and its blank the newline, e.g. "ex|ample"
                    // splits into "ex-" and "ample".
                    bytes[bar] = '-';
                    classes[bar] = kOrdinary;
                    bytes[k] = '\n';
                    classes[k] = kLineEnd;
                    next = k + 1;
                    found = true;
                    break;
                }
                // A hyphenation point that does not fit is skipped as a pair, so the search
                // resumes before its bar.
                k = bar;  // the loop steps on to the byte before the bar
            }
            if (!found) {
                if (forcedBreaks) ++*forcedBreaks;
                // The overflowing character is the line's first measured one, so it alone is wider
                // than the line.
                if (overflow == firstMeasured) {
                    // One character wider than the line: nothing is gained by
                    // cutting before it again, so the rest stays as it is.
                    for (size_t j = lineStart; j + 1 < n; ++j)
                        if (classes[j] == kLineEnd) ++lines;
                    stop = true;
                } else {
                    // Cut before the overflowing character: it starts the next line and gets its
                    // newline when the text is written.
                    classes[overflow] = kForcedBreak;
                    next = overflow;
                }
            }
            break;
        }
        ++lines;
        if (stop) break;
        pos = next;
    }

    // Write: break marks go, forced breaks get their newline.
    std::string out;
    out.reserve(n + size_t(lines));
    std::vector<size_t> workToOut(n + 1);
    for (size_t i = 0; i < n; ++i) {
        // Break marks write nothing; a mark on one moves to the next written byte.
        if (classes[i] == kBreakMark) {
            workToOut[i] = out.size();
            continue;
        }
        // The newline goes before the forced character, so a mark on that character lands after
        // the newline.
        if (classes[i] == kForcedBreak) out += '\n';
        workToOut[i] = out.size();
        out += bytes[i];
    }
    workToOut[n] = out.size();
    for (TextMark& mark : marks) mark.position = workToOut[std::min(mark.position, n)];

    if (widestLine) {
        int widest = 0;
        size_t start = 0;
        // Every line is measured, including an empty last one; start passes out.size() only after
        // the final line.
        while (start <= out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            const float lineWidth = font.stringWidth(out.substr(start, end - start), true);
            widest = std::max(widest, static_cast<int>(lineWidth));
            start = end + 1;
        }
        *widestLine = widest;
    }
    return out;
}

// A text shown without wrapping shows no soft-hyphen marks.
std::string removeBreakMarks(const std::string& text, std::vector<TextMark>& marks) {
    // Text with no "|" is returned as it is, with its marks untouched.
    if (text.find('|') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::vector<size_t> moved(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // A mark on a removed "|" moves to the next kept byte.
        moved[i] = out.size();
        if (text[i] != '|') out += text[i];
    }
    moved[text.size()] = out.size();
    for (TextMark& mark : marks) mark.position = moved[std::min(mark.position, text.size())];
    return out;
}

// The font's line height truncated to whole units.
int fontLineHeight(const ScalingFont& font) { return static_cast<int>(font.getLineHeight()); }

// The font's own line height, in its base units, swapped for another for the
// length of a layout or draw and put back after.
class LineHeightOverride {
public:
    // Saves the height as ofTrueTypeFont stores it, then sets designHeight times the content
    // scale; the destructor puts the saved value back however the scope is left.
    LineHeightOverride(ScalingFont& font, int designHeight)
        : m_font(font), m_saved(font.ofTrueTypeFont::getLineHeight()) {
        m_font.setLineHeight(static_cast<float>(designHeight) * textLayoutContentScale());
    }
    ~LineHeightOverride() { m_font.setLineHeight(m_saved); }
    LineHeightOverride(const LineHeightOverride&) = delete;
    LineHeightOverride& operator=(const LineHeightOverride&) = delete;

private:
    ScalingFont& m_font;
    float m_saved;
};

// ofTrueTypeFont's own width of the string, divided into base units.
float textWidth(const ScalingFont& font, const std::string& text) {
    return font.ofTrueTypeFont::stringWidth(text, false) / textLayoutContentScale();
}

}  // namespace

std::string TextLayout::parseColorMarkup(const std::string& text, std::vector<TextMark>& marks) {
    // Keeps colour tags only; image tags are dropped and close marks carry 0xFFFFFFFF.
    return parseTags(text, false, 0xFFFFFFFFu, marks);
}

std::string TextLayout::parseMarkup(const std::string& text, uint32_t defaultColor, std::vector<TextMark>& marks) {
    return parseTags(text, true, defaultColor, marks);
}

std::string TextLayout::wrapText(const std::string& text, const ScalingFont& font, int width, int lineHeight,
                                 int* widestLine, int* height, int* forcedBreaks) {
    ++s_wrapTextCalls;
    // A zero or negative width returns the text untouched, tags included, and leaves every out
    // parameter unset.
    if (width <= 0) return text;
    if (widestLine) *widestLine = 0;
    if (height) *height = 0;
    if (forcedBreaks) *forcedBreaks = 0;
    std::vector<TextMark> marks;
    const std::string plain = parseColorMarkup(text, marks);
    int lines = 0;
    const std::string wrapped = wrapPlain(plain, marks, font, width, widestLine, lines, forcedBreaks);
    // Height is lines times lineHeight, or the font's line height when lineHeight is 0; e.g. 3
    // lines at 20 give 60.
    if (height) *height = lines * (lineHeight != 0 ? lineHeight : fontLineHeight(font));

    std::string out;
    out.reserve(wrapped.size() + marks.size() * 20);
    size_t m = 0;
    for (size_t i = 0; i < wrapped.size(); ++i) {
        // Marks are written before the character at their position, in the order parseTags made
        // them.
        for (; m < marks.size() && marks[m].position <= i; ++m) {
            if (marks[m].kind == TextMark::kClose) {
                out += "{{/color}}";
            } else {
                char tag[32];
                // Colours come back as eight lowercase hex digits, e.g. 0xFF00FF00 becomes
                // "{{color=ff00ff00}}".
                std::snprintf(tag, sizeof tag, "{{color=%08lx}}", static_cast<unsigned long>(marks[m].value));
                out += tag;
            }
        }
        out += wrapped[i];
    }
    return out;
}

std::vector<TextRun> TextLayout::wrap(uint32_t alignment, ScalingFont& font, const ofRectangle& rect,
                                      const std::string& text, bool wrap, uint32_t defaultColor, int lineHeight,
                                      ImageManager* images) {
    // Lays out and draws at once, returning the runs so a caller can draw them again with
    // drawRuns.
    std::vector<TextRun> runs = layoutRuns(alignment, font, rect, text, wrap, defaultColor, lineHeight, images);
    drawRuns(lineHeight, font, defaultColor, runs, images);
    return runs;
}

std::vector<TextRun> TextLayout::layoutRuns(uint32_t alignment, ScalingFont& font, const ofRectangle& rect,
                                            const std::string& text, bool wrap, uint32_t defaultColor,
                                            int lineHeight, ImageManager* images) {
    ++s_wrapCalls;
    std::vector<TextMark> marks;
    std::string plain = parseMarkup(text, defaultColor, marks);
    const int width = static_cast<int>(rect.width);
    // Without wrapping, or with no width, the "|" marks are simply removed.
    if (wrap && width > 0) {
        int lines = 0;
        plain = wrapPlain(plain, marks, font, width, nullptr, lines);
    } else {
        plain = removeBreakMarks(plain, marks);
    }
    const int h = lineHeight != 0 ? lineHeight : fontLineHeight(font);
    // The block height comes from the font's bounding box of the whole text at line height h and
    // drives the vertical alignment.
    const float blockHeight = font.getStringBoundingBox(plain, rect.x, rect.y, false, static_cast<float>(h)).height;

    // Vertical: 0x10 top, 0x20 centre, any other value bottom; horizontal: 1 left, 2 centre, any
    // other right; 0xF00 equal to kWholeUnits floors positions.
    const uint32_t vertical = alignment & 0xF0u;
    const uint32_t horizontal = alignment & 0x0Fu;
    const bool wholeUnits = (alignment & 0xF00u) == kWholeUnits;
    float y = rect.y;
    if (vertical == 0x20u) {
        // E.g. rect height 100 and block height 40 put the block 30 below the top.
        y += (rect.height - blockHeight) / 2.0f;
    } else if (vertical != 0x10u) {
        y += rect.height - blockHeight;
    }
    if (wholeUnits) y = std::floor(y);

    std::vector<TextRun> runs;
    {
        // Keeps h as the font's line height while the runs are measured.
        LineHeightOverride override(font, h);
        uint32_t color = defaultColor;
        int extraHeight = 0;
        std::vector<TextMark> lineMarks;
        auto addText = [&](const std::string& piece, float& x, float lineY) {
            if (piece.empty()) return;
            TextRun run;
            run.x = x;
            run.y = lineY;
            run.color = color;
            // Runs in the default colour are marked as not owning it, so drawRuns draws them in
            // whatever default it is given.
            run.ownColor = color != defaultColor;
            run.text = piece;
            x += textWidth(font, piece);
            runs.push_back(std::move(run));
        };
        size_t lineStart = 0;
        size_t m = 0;
        while (true) {
            size_t lineEnd = plain.find('\n', lineStart);
            const bool last = lineEnd == std::string::npos;
            if (last) lineEnd = plain.size();
            const std::string line = plain.substr(lineStart, lineEnd - lineStart);
            // A mark standing on the newline still belongs to its line, so
            // a run closed at a break never colours the lines after it.
            lineMarks.clear();
            // m carries over between lines, so each mark is taken by the first line whose end is
            // at or past its position.
            for (; m < marks.size() && marks[m].position <= lineEnd; ++m)
                if (marks[m].position >= lineStart) lineMarks.push_back(marks[m]);

            const float lineWidth = textWidth(font, line);
            ofPoint imageSize = measureImages(lineMarks, images);
            // A line is as tall as h or its tallest image, images counting at 0.8 of their height.
            const int tallest = static_cast<int>(std::max(static_cast<float>(h), imageSize.y));
            // When text plus images is wider than the rectangle, the line is laid out with no
            // marks at all, so its colour changes and images are skipped.
            if (wrap && lineWidth + imageSize.x > rect.width && !lineMarks.empty()) {
                const size_t first = lineMarks.front().position;
                const size_t newline = first == 0 ? std::string::npos : plain.find('\n', first - 1);
                // Adds the line's height only when no newline follows the first mark, or the one
                // that follows ends the text.
                if (newline == std::string::npos || newline + 1 == plain.size()) extraHeight += tallest;
                lineMarks.clear();
                imageSize = ofPoint(0.0f, 0.0f);
            }
            const int advance = static_cast<int>(std::max(static_cast<float>(h), imageSize.y));
            // An empty line carrying marks sets extraHeight to its advance unless some height is
            // already counted.
            if (!lineMarks.empty() && line.empty() && extraHeight == 0) extraHeight = advance;

            float x = rect.x;
            if (horizontal == 2u) {
                x += (rect.width - lineWidth - imageSize.x) / 2.0f;
            } else if (horizontal != 1u) {
                x += rect.width - lineWidth - imageSize.x;
            }
            if (wholeUnits) x = std::floor(x);

            size_t p = lineStart;
            for (const TextMark& mark : lineMarks) {
                // Text up to the mark becomes a run in the current colour, cut at lineEnd.
                if (mark.position > p) addText(plain.substr(p, std::min(mark.position, lineEnd) - p), x, y);
                p = std::max(p, mark.position);
                if (mark.kind == TextMark::kImage) {
                    // An image is centred in the advance once extraHeight is set, else in h; e.g.
                    // h 20 and image size 30 put it 5 above the line.
                    const float a = static_cast<float>(extraHeight > 0 ? advance : h);
                    TextRun run;
                    run.x = x;
                    run.y = y + (a - imageSize.y) / 2.0f;
                    run.color = color;
                    run.image = mark.image;
                    // An image the manager cannot supply keeps its run, but x does not move.
                    if (ScalingImage* image = images ? images->acquireImage(mark.image) : nullptr) {
                        x += image->getWidth();
                        images->releaseImage(mark.image);
                    }
                    runs.push_back(std::move(run));
                } else {
                    // Colour and close marks both just set the colour; a close sets the value
                    // parseTags gave it.
                    color = mark.value;
                }
            }
            if (p < lineEnd) addText(plain.substr(p, lineEnd - p), x, y);
            y += static_cast<float>(advance);
            if (last) break;
            lineStart = lineEnd + 1;
        }
        if (extraHeight > 0 && vertical == 0x20u) {
            // Integer half of the extra height lifts every run of a centred block; e.g. 25 shifts
            // each run up by 12.
            const float shift = static_cast<float>(extraHeight / 2);
            for (TextRun& run : runs) run.y -= shift;
        }
    }
    return runs;
}

void TextLayout::drawRuns(int lineHeight, ScalingFont& font, uint32_t defaultColor, const std::vector<TextRun>& runs,
                          ImageManager* images) {
    // Passing the layout's lineHeight gives the same line height the runs were measured with.
    const int h = lineHeight != 0 ? lineHeight : fontLineHeight(font);
    LineHeightOverride override(font, h);
    for (const TextRun& run : runs) {
        if (!run.image.empty()) {
            ScalingImage* image = images ? images->acquireImage(run.image) : nullptr;
            // Image runs whose image cannot be acquired are skipped; opaque white keeps a drawn
            // image untinted.
            if (!image) continue;
            ofSetColor(255, 255, 255, 255);
            image->draw(run.x, run.y);
            images->releaseImage(run.image);
            continue;
        }
        drawRun(run.ownColor ? run.color : defaultColor, font, run.text, run.x, run.y);
    }
}

void TextLayout::pruneRuns(std::vector<TextRun>& runs) {
    // Drops the image runs and keeps the text runs in order.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextRun& run) { return !run.image.empty(); }),
               runs.end());
}

void TextLayout::drawRun(uint32_t color, ScalingFont& font, const std::string& text, float x, float y) {
    // Colours are 0xAARRGGBB with alpha in the top byte; e.g. 0x80FF0000 draws red at alpha 128.
    ofSetColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
               static_cast<int>(color & 0xFF), static_cast<int>(color >> 24));
    font.drawString(text, x, y);
    // Back to opaque white so later drawing is not tinted by this run.
    ofSetColor(255, 255, 255, 255);
}

ofPoint TextLayout::measureImages(const std::vector<TextMark>& marks, ImageManager* images) {
    float width = 0.0f;
    float tallest = 0.0f;
    // With no manager, no images are measured: both sizes are 0.
    if (!images) return ofPoint(0.0f, 0.0f);
    for (const TextMark& mark : marks) {
        if (mark.kind != TextMark::kImage) continue;
        ScalingImage* image = images->acquireImage(mark.image);
        if (!image) continue;
        width += image->getWidth();
        tallest = std::max(tallest, image->getHeight());
        images->releaseImage(mark.image);
    }
    // Only 0.8 of the tallest height is reported; e.g. a 40-unit image counts as 32.
    return ofPoint(width, 0.8f * tallest);
}

uint64_t TextLayout::wrapTextCalls() { return s_wrapTextCalls; }

uint64_t TextLayout::wrapCalls() { return s_wrapCalls; }
