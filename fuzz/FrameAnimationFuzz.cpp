// Feeds arbitrary bytes to the reader of frame-animation files: a player
// whose layout names the input as its animation builds its frames, plays
// them for a few frames' time and draws them.

#include <tinyxml.h>

#include <cstdint>
#include <string>

#include "FuzzTree.h"
#include "ui/SWFAnim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzTree* tree = new FuzzTree();
    tree->plant("anim/fuzz_animation.xml", std::string(reinterpret_cast<const char*>(data), size));

    TiXmlDocument document;
    document.Parse("<SWFAnim ani=\"fuzz_animation.xml\"><Event id=\"fuzz_half\" percent=\"0.5\" once=\"0\">{}</Event>"
                   "</SWFAnim>");
    {
        SWFAnim player;
        player.loadFromXml("anim/screen.xml", document.RootElement());
        player.enter();
        player.play();
        for (double step : {0.0, 16.0, 40.0, 1000.0}) {
            double elapsedMs = step;
            player.update(elapsedMs);
            player.draw();
        }
        player.leave();
    }
    tree->clearDrawing();
    clearXmlDocumentCache();
    return 0;
}
