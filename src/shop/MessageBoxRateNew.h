#pragma once
// The rate-the-game box, from its own layout file: five stars shown full,
// "rate" or "like" send the player to the store's rating page, "dislike" and
// "close" (or the back key) stop the game from suggesting a rating again, and "complain"
// opens the support page with the player's device and game data while the
// box stays open. It shows itself through the application and deletes
// itself once closed.

#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

#include <string>

class MessageBoxRateNew : public YMessageBox, public DialogDelegate {
public:
    static constexpr char kLayout[] = "message_box/message_box_rate_new.xml";

    explicit MessageBoxRateNew(const std::string& layoutPath = kLayout);

    // Makes a box of the layout and hands it to the application's box queue;
    // the box answers itself.
    static MessageBoxRateNew* show(const std::string& layoutPath = kLayout);

    // The rating becomes 5, the stars show it, and every button below the
    // box answers to it.
    void enter() override;
    void buttonClicked(YButton* button) override;
    // "close" and the back key alike: result 4, and no more suggesting.
    void cancel() override;
    // "star1" .. "star5" full up to the rating and empty above it; "gray"
    // while the rating is 0, "red" above.
    void showStars();
    // The complaint page: "support_url", "?" and the game server's query
    // text. Empty without a support page.
    static std::string complaintUrl();

    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool deletesItselfWhenClosed() const override { return true; }

    int rating = 0;
};
