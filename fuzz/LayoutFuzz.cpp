// Feeds arbitrary bytes to the layout readers: as the screen list the screen
// registry reads, and as a screen's layout file, whose widget tree is built
// with every shipped widget class, entered, run for a frame, drawn and left.
// An input brings in a bounded number of layout files.

#include <cstdint>
#include <string>

#include "FuzzTree.h"
#include "core/AppServices.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"

namespace {

// The layout files an input may bring in: the input itself, then each file
// an "xml" attribute includes, a shipped screen's own included files among
// them; past them a file reads as missing, as one the layout misnames. An
// entry of 27 bytes includes a whole shipped screen, and each file takes up
// to a few milliseconds to build, enter and draw, so a megabyte of entries
// took minutes. The seeds' largest tree, the screen list read as a layout,
// brings in 121 files.
constexpr int kLayoutFiles = 256;

// The tree's services, but for the layout folder's files past the bound.
class BoundedLayoutFiles : public AppServices {
public:
    explicit BoundedLayoutFiles(AppServices& inner) : m_inner(inner) {}

    void startInput() { m_left = kLayoutFiles; }

    Config* getConfig() const override { return m_inner.getConfig(); }
    SchedulerTime& getScheduler() override { return m_inner.getScheduler(); }
    MainThreadQueue& getMainThreadQueue() override { return m_inner.getMainThreadQueue(); }
    SimpleMessageQueue& getMessageQueue() override { return m_inner.getMessageQueue(); }
    Goods* getGoods() override { return m_inner.getGoods(); }
    int64_t currentTime() const override { return m_inner.currentTime(); }
    std::string resourcePath(const std::string& relative) const override { return m_inner.resourcePath(relative); }
    std::string dataPath(const std::string& relative) const override { return m_inner.dataPath(relative); }
    // No path at all past the bound, which a widget reads as a missing file.
    std::string aspectPath(const std::string& relative) const override
    {
        if (m_left == 0)
            return std::string();
        --m_left;
        return m_inner.aspectPath(relative);
    }

private:
    AppServices& m_inner;
    // Counted where the readers ask for a path, which they do in const code.
    mutable int m_left = kLayoutFiles;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzTree* tree = new FuzzTree();
    static BoundedLayoutFiles* files = [] {
        auto* bounded = new BoundedLayoutFiles(tree->services);
        setAppServices(bounded);
        return bounded;
    }();
    tree->plant("fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    files->startInput();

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
