#include "ui/YMessageBox.h"

void YMessageBox::setTexts(const std::string& textKey, const std::string& firstButton,
                           const std::string& secondButton)
{
    m_textKey = textKey;
    if (secondButton.empty()) {
        m_left.clear();
        m_middle = firstButton;
        m_right.clear();
    } else {
        m_left = firstButton;
        m_middle.clear();
        m_right = secondButton;
    }
}

void YMessageBox::setDelegate(DialogDelegate* delegate, int tag)
{
    if (delegate != m_ownedDelegate.get())
        m_ownedDelegate.reset();
    m_delegate = delegate;
    m_tag = tag;
}

void YMessageBox::adoptDelegate(std::unique_ptr<DialogDelegate> delegate, int tag)
{
    m_ownedDelegate = std::move(delegate);
    m_delegate = m_ownedDelegate.get();
    m_tag = tag;
}

void YMessageBox::close(int result)
{
    m_result = result;
    if (m_delegate)
        m_delegate->dialogDidClose(this, m_tag);
}
