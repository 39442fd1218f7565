#pragma once
// The input line: an editable combo box whose list is the input history.
// Enter runs the window's Enter action; the input method follows the focus
// when inputMethodOnFocus asks for it.

#include "core/MainWindow.h"

#include <QComboBox>

class CInputLine : public QComboBox, public IInputLine {
    Q_OBJECT
public:
    explicit CInputLine(QWidget* parent = nullptr);

    std::string EditText() const;
    void ClearEdit();
    void SetHistory(const std::vector<std::string>& entries) override;

signals:
    // Enter in the edit field, with the text as it stands.
    void textEntered(const QString& text);
    // The edit field took or lost the keyboard focus.
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
