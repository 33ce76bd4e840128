#pragma once
// The full-screen promotion box: the operator of the "fullscreen" promotions.
// It keeps their showing order across runs in "fullscreen_promo_playlist.xml"
// of the documents folder, brings the box up after every interval-th return
// from a reaction result within one game (and when asked: a completed quest,
// a won puzzle, a debug action), fills it with the entry's pictures and text,
// plays its video through the platform and sends the full-screen statistics.
//
// The box itself, the wait screen and the current game belong to the screens
// above this library: the application installs a FullscreenPromoHost that
// queues the box and reports back through boxDidShow / boxDidClose.
// Process-wide, made by the application's loading step; main thread only.

#include "core/VideoPlaybackDelegate.h"
#include "promo/PromoOperator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FullscreenPromoEntry {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    const Promo* promo = nullptr;
    const PromoContentFile* video = nullptr;
    const PromoContentFile* background = nullptr;
    const PromoContentFile* logo = nullptr;
    PromoTarget target;
    std::string link;
    std::string body;
};

// The shown box's children, as the host reaches them.
class FullscreenPromoView {
public:
    virtual ~FullscreenPromoView() = default;
    // A picture file by full path on the named child; a missing child is skipped.
    virtual void setImage(const std::string& child, const std::string& path) = 0;
    // Plain text, not looked up as a text key.
    virtual void setText(const std::string& child, const std::string& text) = 0;
};

// What the operator needs of the screens above it.
class FullscreenPromoHost {
public:
    virtual ~FullscreenPromoHost() = default;
    // The current wait screen, when one exists.
    virtual void showWaitScreen() = 0;
    virtual void hideWaitScreen() = 0;
    // Queues the message box of the layout; when it shows, the host calls
    // boxDidShow, and when it closes, boxDidClose with its result.
    virtual void queueBox(const std::string& layoutFile) = 0;
    // The current game's name and whether it is unlocked; false when there
    // is no current game.
    virtual bool currentGame(std::string& name, bool& unlocked) = 0;
};

class FullscreenPromoOperator : public PromoOperator, public VideoPlaybackDelegate {
public:
    static constexpr char kPlaylistFile[] = "fullscreen_promo_playlist.xml";
    static constexpr char kLayoutFile[] = "message_box/fullscreen_promo.xml";
    // The box's call to action.
    static constexpr int kMiddleButton = 2;

    static FullscreenPromoOperator& instance();
    ~FullscreenPromoOperator() override;

    // Not owned; null removes it (nothing is shown then).
    void setHost(FullscreenPromoHost* host) { m_host = host; }

    void reload() override;
    // Shows the box when an entry has both pictures cached; always false.
    bool showPromo();
    // The entry being shown, choosing one when there is none.
    FullscreenPromoEntry* currentPromo();
    // The current entry's turn ends; the playlist is written.
    void advance();

    // The host's reports about the box.
    void boxDidShow(FullscreenPromoView& view);
    void boxDidClose(int result);

    // The after-reaction rule; never consumes the event.
    bool onEvent(Event* event) override;
    void onVideoPlaybackStarted() override;
    void onVideoPlaybackFinished(bool closed) override;

    const std::vector<std::unique_ptr<FullscreenPromoEntry>>& entries() const { return m_entries; }
    int32_t cycleMarker() const { return m_cycleMarker; }
    // The playlist text as it would be written now.
    std::string playlistText() const;

private:
    FullscreenPromoOperator();
    bool playlistMatches(const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& items) const;
    void writePlaylist() const;
    void sendStat(const char* statistic);

    std::vector<std::unique_ptr<FullscreenPromoEntry>> m_entries;
    int32_t m_cycleMarker = 0;
    FullscreenPromoEntry* m_current = nullptr;
    // The box was asked for and has not closed: counted as on screen.
    bool m_boxOpen = false;
    FullscreenPromoHost* m_host = nullptr;
};
