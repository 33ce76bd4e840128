#pragma once
// What the two hint item widgets share: the goods looked up by name, the
// parts of an item looked up by name and class, the recharge countdown and
// the advertisement panel that replaces the use buttons.

#include <string>

class Commodity;
class Label;
class ProgressBarWidget;
class Widget;
class YButton;
class YButtonDelegate;

namespace hintwidgets {

// The application's good of that name, or null.
Commodity* findGood(const std::string& name);
// Anywhere below the root; null when missing or of another class.
YButton* findButton(Widget* root, const std::string& name);
Label* findLabel(Widget* root, const std::string& name);
ProgressBarWidget* findBar(Widget* root, const std::string& name);
void show(Widget* widget, bool visible);
// Makes the delegate the delegate of the named buttons that exist.
void delegateButtons(Widget* root, YButtonDelegate* delegate, std::initializer_list<const char*> names);
// The recharge countdown of a good that recharges: the time label shows
// the remaining time in its own colour and is shown, the bar is filled by
// how much of the interval has passed (clamped when clamp is set). False,
// touching nothing, for a good that does not recharge over time.
bool showRecharge(Commodity* good, Label* time, ProgressBarWidget* bar, bool clamp);
// The panel "hint_for_ad_" + item name replaces the two use buttons while
// an advertisement can pay for a hint; both visibility flags are set.
void showAdPanel(Widget* item, YButtonDelegate* delegate, bool ad, const char* useName, const char* noHintName);

}  // namespace hintwidgets
