#pragma once
// One recorded store purchase: the store id, the store's ticket (may be
// empty) and how far it has come (0 nothing, 1 bought, 2 granted, 3 finish
// asked for, 4 finished).

#include <string>

class InAppPurchase {
public:
    InAppPurchase() = default;
    InAppPurchase(std::string name, std::string receipt, int status)
        : name(std::move(name)), receipt(std::move(receipt)), status(status) {}

    std::string name;
    std::string receipt;
    int status = 0;
};

// A ticket as the logs show it: at most its first 8 characters, so a log
// never carries a whole one.
inline std::string ticketForLog(const std::string& ticket) {
    return ticket.size() <= 8 ? ticket : ticket.substr(0, 8) + "...";
}
