/*
 * Holds the installed services in an atomic pointer, so other threads see a fully installed
 * object.
 */
#include "widgets/WidgetServices.h"

#include <atomic>

namespace {

std::atomic<WidgetServices*> g_services{nullptr};

}  // namespace

WidgetServices* widgetServices() { return g_services.load(std::memory_order_acquire); }

void setWidgetServices(WidgetServices* services) { g_services.store(services, std::memory_order_release); }
