#pragma once
// A message box: a text key, up to three buttons and the delegate told of its
// result. Until the box has its own layout this holds only what the box was
// asked to show, and the application's list of shown boxes stands in for
// its queue (Application::showMessageBox, closeMessageBox).

#include <memory>
#include <string>

#include "ui/Dialog.h"
#include "ui/DialogDelegate.h"

class YMessageBox : public Dialog {
public:
    // Results after closing.
    static constexpr int kLeft = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kRight = 3;
    static constexpr int kCancel = 4;

    explicit YMessageBox(const std::string& layoutPath = std::string()) : m_layoutPath(layoutPath) {}

    // With an empty second button the first becomes the middle one; else the
    // first is the left and the second the right button.
    void setTexts(const std::string& textKey, const std::string& firstButton, const std::string& secondButton);
    void setDelegate(DialogDelegate* delegate, int tag);
    // The box owns the delegate from now on and deletes it with itself, so a
    // handler made for one question lives exactly as long as its box.
    void adoptDelegate(std::unique_ptr<DialogDelegate> delegate, int tag);

    // Records the result and tells the delegate.
    void close(int result);

    const std::string& layoutPath() const { return m_layoutPath; }
    const std::string& textKey() const { return m_textKey; }
    const std::string& leftButton() const { return m_left; }
    const std::string& middleButton() const { return m_middle; }
    const std::string& rightButton() const { return m_right; }
    DialogDelegate* delegate() const { return m_delegate; }
    int tag() const { return m_tag; }
    // 0 while the box is open.
    int result() const { return m_result; }

private:
    std::string m_layoutPath;
    std::string m_textKey;
    std::string m_left;
    std::string m_middle;
    std::string m_right;
    DialogDelegate* m_delegate = nullptr;
    std::unique_ptr<DialogDelegate> m_ownedDelegate;
    int m_tag = 0;
    int m_result = 0;
};
