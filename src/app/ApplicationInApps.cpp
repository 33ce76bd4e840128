#include "app/Application.h"

#include "shop/InAppManager.h"

void Application::setInAppManager(std::unique_ptr<InAppManager> manager) { m_inAppManager = std::move(manager); }
