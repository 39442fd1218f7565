#pragma once
// Freed memory in the middle of the heap goes back to the system while the
// program idles. malloc returns only the top of its heap by itself, and only
// above a threshold that grows with every large block freed; what the start
// frees (font tables read while the first texts are measured, the plugin
// lists, the first layouts and frames) lies below blocks that stay, so about
// half a MiB would stay resident for the whole run. The first trim also
// gives back the pages of the code only the start runs (StartCode.h).

#include <QObject>
#include <QTimer>

class CHeapTrim : public QObject {
    Q_OBJECT
public:
    // Trims once the start has settled (and gives the start's code back),
    // then now and then, and only when the heap holds enough freed memory
    // to be worth a system call.
    explicit CHeapTrim(QObject* parent = nullptr);

private:
    void Trim();
    QTimer m_timer;
};
