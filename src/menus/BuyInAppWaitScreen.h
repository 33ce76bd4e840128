#pragma once
// The overlay shown while a store purchase is under way: it holds the player
// back until the store has answered. Until the screen framework exists it is
// only its shown state; whoever shows one closes it (the Steam purchase does
// so on every outcome). Main thread only.

class BuyInAppWaitScreen {
public:
    BuyInAppWaitScreen() = default;
    // A screen deleted while shown is closed first.
    ~BuyInAppWaitScreen();
    BuyInAppWaitScreen(const BuyInAppWaitScreen&) = delete;
    BuyInAppWaitScreen& operator=(const BuyInAppWaitScreen&) = delete;

    // Showing a shown screen, or closing a closed one, changes nothing.
    void show();
    void close();
    bool isShown() const { return m_shown; }

    // How many wait screens are shown now; while any is, input waits.
    static int shownCount();

private:
    bool m_shown = false;
};
