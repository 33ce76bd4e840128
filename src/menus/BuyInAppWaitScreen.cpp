#include "menus/BuyInAppWaitScreen.h"

namespace {

int g_shown = 0;

} // namespace

BuyInAppWaitScreen::~BuyInAppWaitScreen() { close(); }

void BuyInAppWaitScreen::show() {
    if (m_shown) return;
    m_shown = true;
    ++g_shown;
}

void BuyInAppWaitScreen::close() {
    if (!m_shown) return;
    m_shown = false;
    --g_shown;
}

int BuyInAppWaitScreen::shownCount() { return g_shown; }
