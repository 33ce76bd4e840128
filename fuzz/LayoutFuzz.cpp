// Feeds arbitrary bytes to the layout readers: as the screen list the screen
// registry reads, and as a screen's layout file, whose widget tree is built
// with every shipped widget class, entered, run for a frame, drawn and left.

#include <cstdint>
#include <string>

#include "FuzzTree.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzTree* tree = new FuzzTree();
    tree->plant("fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));

    LayoutManager screens;
    screens.loadLayouts("fuzz.xml");

    {
        Layout layout;
        layout.loadFromFile("fuzz.xml");
        layout.enter();
        layout.didAppear();
        double elapsedMs = 16.0;
        layout.update(elapsedMs);
        layout.draw();
        layout.willDisappear();
        layout.leave();
    }
    tree->clearDrawing();
    clearXmlDocumentCache();
    return 0;
}
