#pragma once
// The message boxes and screen requests of the shell: a box filled with its
// text and captions and queued on the program's dialog queue, answered
// through its delegate and tag, and the main screen switcher. The shop is
// the lowest of the shell's libraries that opens boxes, so it owns the
// interface; the application implements it and installs itself while it is
// the current one. Without it no box opens.

#include <cstdint>
#include <string>

class ChangeWidgetController;
class DialogDelegate;
class YMessageBox;

class BoxServices {
public:
    virtual ~BoxServices() = default;

    // The box filled with the message (an empty one keeps the box's own) and
    // its captions, queued with the delegate and tag. One caption goes on the
    // middle button; two go on the left and the right button. The box is
    // returned; null, logged, without one.
    virtual YMessageBox* fillMessageBox(YMessageBox* box, DialogDelegate* delegate, int32_t tag,
                                        const std::string& text, const std::string& leftCaption,
                                        const std::string& rightCaption) = 0;
    // The same with the cache's default box, its price cleared. The box is
    // the cache's and is reused once it has left the screen.
    virtual YMessageBox* showMessageBox(DialogDelegate* delegate, int32_t tag, const std::string& text,
                                        const std::string& leftCaption, const std::string& rightCaption) = 0;
    virtual YMessageBox* showMessageBoxSimple(const std::string& text, DialogDelegate* delegate, int32_t tag,
                                              const std::string& leftCaption, const std::string& rightCaption) = 0;
    // The same with the cache's box of that layout file.
    virtual YMessageBox* showBuyInAppBox(const std::string& layoutFile, const std::string& text,
                                         DialogDelegate* delegate, int32_t tag, const std::string& leftCaption,
                                         const std::string& rightCaption) = 0;
    // The path under the current language's folder of "localization/".
    virtual std::string localizedPath(const std::string& relative) const = 0;
    // The main screen switcher.
    virtual ChangeWidgetController& getChangeWidgetController() = 0;
};

// The installed services, null when none are. The pointer does not own them.
BoxServices* boxServices();
void setBoxServices(BoxServices* services);
