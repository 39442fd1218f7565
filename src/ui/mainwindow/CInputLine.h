#pragma once
// The input line: an editable combo box whose list is the input history.
// Enter runs the window's Enter action; the input method follows the focus
// when inputMethodOnFocus asks for it.

#include "core/MainWindow.h"

#include <QComboBox>
#include <functional>

class CInputLine : public QComboBox, public IInputLine {
    Q_OBJECT
public:
    explicit CInputLine(QWidget* parent = nullptr);

    std::string EditText() const;
    void ClearEdit();
    void SetHistory(const std::vector<std::string>& entries) override;

    std::function<void()> onEnter;
    std::function<void(bool focused)> onFocusChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
