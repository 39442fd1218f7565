#pragma once
// The file commands of the display: saving its text to a file, opening one
// in its place or after it, and a file dropped onto it.

class CChatApp;
class QString;
class QWidget;

class CDisplayFiles {
public:
    // The file dialogs and the notice of a failed load belong to `owner`.
    CDisplayFiles(CChatApp& app, QWidget& owner);

    void Save();
    void Open(bool append);
    // A dropped file replaces the text; a failure is told over `at`.
    void LoadDropped(const QString& path, QWidget* at);

private:
    void ShowLoadFailure(QWidget* owner);

    CChatApp& m_app;
    QWidget& m_owner;
};
