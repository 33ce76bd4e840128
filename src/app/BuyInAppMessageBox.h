#pragma once
// The answer to a box that offers one in-app product: on show it writes the
// store's price into the box's "priceStr" label and fills the pane "inapp"
// with the first good of the product's bonus pack (its picture, its amount,
// its short description), and "yes" (the left button) buys the product
// through the "buy_energy" command. Made for one box and owned by it
// (YMessageBox::adoptDelegate), so it lives exactly as long as the box that
// asks; the pane's picture is held from the show to the close.

#include <string>

#include "ui/DialogDelegate.h"

struct BonusPackItem;
class Widget;

class BuyInAppMessageBox : public DialogDelegate {
public:
    // Shown where the store has no price for the product.
    static constexpr const char* kFallbackPrice = "1.99$";

    explicit BuyInAppMessageBox(std::string productId) : m_productId(std::move(productId)) {}
    ~BuyInAppMessageBox() override;

    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    const std::string& productId() const { return m_productId; }
    // The store's price text of the product with its zero cents and rouble
    // words normalised (normalizePriceText), or kFallbackPrice.
    std::string priceText() const;
    // The first item of the bonus pack the product sells (its "_x2" variant
    // while an offer doubles it); null when it has none.
    const BonusPackItem* firstPackItem() const;

private:
    // Fills the pane from the first pack item, or hides it: a box the cache
    // reuses may still show the last product's.
    void showPack(Widget* pane);
    // Takes the pane's picture off and gives it back to the image cache.
    void releaseIcon(Widget* pane);

    std::string m_productId;
    // The picture the pane shows, held until the box closes.
    std::string m_icon;
};
