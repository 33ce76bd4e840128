#pragma once
// The answer to the "reset these episodes?" box. The box owns it (it is
// adopted when the box is shown), so it lives exactly as long as the
// question.

#include <string>
#include <vector>

#include "ui/DialogDelegate.h"

class ResetDelegate : public DialogDelegate {
public:
    explicit ResetDelegate(std::vector<std::string> episodes) : m_episodes(std::move(episodes)) {}

    // The left button restarts every listed episode in order and goes on as
    // "main_menu_play" with ["PlayMenu"]; any other answer changes nothing.
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    const std::vector<std::string>& episodes() const { return m_episodes; }

private:
    std::vector<std::string> m_episodes;
};
