#pragma once
// The splash screen: the pictures of "data/splash.xml" one after another,
// then the application's loading on its loader thread while the splash stays
// on screen, and it hides itself once loading has finished, every step the
// loader queued for the main thread has run and "timeout" seconds have
// passed since the last picture. Hiding starts the Steam client. The
// platform application makes it through the screen registry, updates and
// draws it in place of the application while it is visible, and releases it
// once hidden. Main thread, apart from the loader it starts.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ui/Layout.h"

class TiXmlElement;
class YImage;

class WinSplash : public Layout {
public:
    enum State { kShowingImages = 0, kStartLoader = 1, kLoading = 2, kLoaded = 3 };

    struct SplashEntry {
        YImage* image = nullptr;  // owned by the splash's "root" widget
        double timeMs = 1000.0;
    };

    WinSplash();
    // Loading is stopped and joined by the application (its destructor does
    // it first); the pictures go with the widget tree.
    ~WinSplash() override;

    // The base layout, then "timeout" in seconds (5 without one).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The pictures of "data/splash.xml" under a "root" widget, the first one
    // shown; with none, or when the layout brings its own "root", loading
    // starts on the first update.
    void enter() override;
    // The dialog queue and the children, the time, then one step of the
    // state machine.
    void update(double& elapsedMs) override;
    // In the design space, letterboxed like every screen.
    void draw() override;

    // The picture paths and times of a splash list, in file order; entries
    // without a path are skipped, a missing or unreadable "time" is one
    // second. A text that does not parse gives none (logged).
    static std::vector<std::pair<std::string, double>> readSplashList(const std::string& text);

    int state() const { return m_state.load(); }
    double timeoutMs() const { return m_timeoutMs; }
    double elapsedMs() const { return m_elapsedMs; }
    size_t imageCount() const { return m_entries.size(); }
    size_t imageIndex() const { return m_index; }

protected:
    // Starts the application's loader thread; tests put their own loading here.
    virtual void startLoading();
    // Whether the loading started by startLoading is still under way.
    virtual bool loadingRunning() const;

private:
    void showImage(size_t index, bool visible);
    void finish();

    double m_timeoutMs = 5000.0;
    double m_elapsedMs = 0.0;
    // Moves forward only: 0 -> 1 -> 2 -> 3.
    std::atomic<int> m_state{kStartLoader};
    std::vector<SplashEntry> m_entries;
    size_t m_index = 0;
};
