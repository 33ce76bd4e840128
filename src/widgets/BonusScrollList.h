#pragma once
// The shop's list of free-mana bonuses: a row per "shop_bonus_N" setting (in
// ascending N) that is not completed, filled into the layout's rows "free0",
// "free1", ...; pressing a row opens its link, connects a social network,
// starts a custom handler or grants its pack. Bonuses that need a
// confirmation go to the bonus checker. A completed bonus comes back once its
// "timeout" has passed. Layout key "BonusList"; main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/DialogDelegate.h"
#include "ui/Widget.h"
#include "ui/YButton.h"

class JsonDocument;
class ScalingImage;

class BonusScrollList : public Widget, public YButtonDelegate, public DialogDelegate, public EventListener {
public:
    // The error boxes of a failed connection; other tags are row indices
    // offset by kRowTag.
    enum : int32_t { kFacebookTag = 0, kTwitterTag = 1, kGooglePlusTag = 2, kRowTag = 100 };

    BonusScrollList();
    ~BonusScrollList() override;

    // "container", "show_btn".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool onEvent(Event* event) override;

    // Lists the bonuses again and fills the rows.
    void rebuild();
    // The keys of the listed bonuses, in row order.
    std::vector<std::string> listedKeys() const;
    bool waitingForConnection() const { return m_waitingForConnection; }

    // The clock of the "timeout"s (seconds); tests set their own.
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

private:
    struct Listed {
        std::string key;
        std::unique_ptr<JsonDocument> description;
    };

    void clearData();
    bool fillRow(Widget* row, size_t index);
    void activateRow(size_t index);
    void openAndWatch(const std::string& uri);
    void connect(const std::string& network);
    ScalingImage* iconImage(const std::string& kind);
    ScalingImage* iconBoxImage(const std::string& path);
    ScalingImage* cachedImage(const std::string& cacheKey, const std::string& path, bool fullPath,
                              const std::string& fallback);
    void showPack(const Listed& listed, const char* defaultStat);

    std::string m_containerName;
    std::string m_showButtonName;
    Widget* m_container = nullptr;
    std::vector<Listed> m_listed;
    // A row's "btn" to the index of its bonus in m_listed.
    std::map<const YButton*, size_t> m_rowOf;
    struct Held {
        std::string path;
        bool fullPath = false;
        ScalingImage* image = nullptr;
    };
    std::map<std::string, Held> m_imageCache;
    bool m_waitingForConnection = false;
    std::function<int64_t()> m_clock;
};
