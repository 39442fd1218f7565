#pragma once
// The find bar above the display: the text to find, the next and previous
// buttons and a close button. Enter finds the next match, Shift+Enter the
// previous one; Esc reaches the main window, which closes the bar first.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class CFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CFindBar(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    // "見つかりません" after a search that found nothing, else nothing.
    void ShowFound(bool found);

signals:
    // The text changed (matches to highlight), or a match was asked for.
    void textChanged(const QString& text);
    void findRequested(bool forward);
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find(bool forward);

    QLineEdit* m_edit = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_status = nullptr;
};
