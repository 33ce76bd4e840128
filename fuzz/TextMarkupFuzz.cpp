// Feeds arbitrary bytes to the text markup reader that labels use: colour and
// picture tags are taken out with their positions, and the text is wrapped,
// laid out and drawn (into the recording backend) with a real font.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "media/TextLayout.h"

namespace {

// Marks must lie within the text they mark and never go backwards; positions 0, 3, 3 pass, but 3
// followed by 2 fails.
void checkMarks(const std::string& plain, const std::vector<TextMark>& marks)
{
    size_t previous = 0;
    for (const TextMark& mark : marks) {
        check(mark.position <= plain.size());
        check(mark.position >= previous);
        previous = mark.position;
    }
}

// Sets the design size and loads the font before any input is read; if the font does not load, the
// target aborts rather than laying out without a real font.
struct Drawing {
    Drawing()
    {
        ScreenScaler::instance().setDesignSize(1024, 768);
        font.setCharacterSet(std::make_shared<ofFontCharacterSet>(""));
        if (!font.loadFont(std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf", 20.0f))
            std::abort();
    }
    ScopedRecordingBackend backend;
    ScalingFont font;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made on the first input and kept for every later one, so the font is loaded only once.
    static Drawing* drawing = new Drawing();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<TextMark> marks;
    const std::string plain = TextLayout::parseColorMarkup(text, marks);
    check(plain.size() <= text.size());
    checkMarks(plain, marks);
    marks.clear();
    const std::string shown = TextLayout::parseMarkup(text, 0xff102030u, marks);
    check(shown.size() <= text.size());
    checkMarks(shown, marks);

    // Both start at -1, so the check below shows that wrapText wrote a size.
    int widest = -1;
    int height = -1;
    TextLayout::wrapText(text, drawing->font, 160, 24, &widest, &height);
    check(widest >= 0 && height >= 0);

    // Each alignment is laid out, drawn and pruned in turn, and only 0x22 passes false as the
    // fifth argument.
    for (uint32_t alignment : {0x11u, 0x22u, 0x233u}) {
        std::vector<TextRun> runs = TextLayout::layoutRuns(alignment, drawing->font, ofRectangle(10, 20, 200, 100),
                                                           text, alignment != 0x22u, 0xff000000u, 24, nullptr);
        TextLayout::drawRuns(24, drawing->font, 0x80ffffffu, runs, nullptr);
        TextLayout::pruneRuns(runs);
    }
    // Clearing the recorded draw commands keeps them from piling up across inputs.
    drawing->backend->clearCommands();
    return 0;
}
