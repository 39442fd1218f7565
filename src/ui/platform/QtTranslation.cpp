#include "ui/platform/QtTranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <atomic>
#include <mutex>

namespace {

const QString kCatalogue = QStringLiteral("qtbase_ja");

// What the file chooser's Type column calls all that is not a file.
struct FileKind {
    const char* english;
    const char* japanese;
};
constexpr FileKind kFileKinds[] = {
    {"Drive", "ドライブ"},
    {"Folder", "フォルダー"},
    {"Shortcut", "ショートカット"},
    {"Unknown", "不明"},
};

// The catalogue is read when Qt first asks for one of its texts: most runs
// open none of Qt's dialogs, and reading it at start would page in part of
// the file for nothing. Qt may ask from any thread.
class CDeferredTranslator : public QTranslator {
public:
    explicit CDeferredTranslator(QString directory) : m_directory(std::move(directory)) {}

    bool isEmpty() const override {
        // Found at start; empty only once it turned out unreadable.
        return m_read && !m_readable;
    }

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override {
        // Asked by Qt as the translation is installed, for the direction of
        // the layout: Japanese reads from left to right.
        if (!m_read && qstrcmp(context, "QGuiApplication") == 0 &&
            qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return QStringLiteral("LTR");
        QString text = Catalogue().translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            // Qt 6 moved the file chooser's kinds to this context and the
            // Japanese catalogue never followed: a folder would read "Folder".
            for (const FileKind& kind : kFileKinds)
                if (qstrcmp(sourceText, kind.english) == 0)
                    return QString::fromUtf8(kind.japanese);
        }
        return text;
    }

private:
    const QTranslator& Catalogue() const {
        std::call_once(m_once, [this] {
            // Unreadable, it stays empty: Qt's English texts, as without it.
            m_readable = m_catalogue.load(kCatalogue, m_directory);
            m_read = true;
        });
        return m_catalogue;
    }

    QString m_directory;
    mutable QTranslator m_catalogue;
    mutable std::once_flag m_once;
    mutable bool m_readable = false;
    mutable std::atomic<bool> m_read = false; // m_readable holds the answer
};

} // namespace

std::unique_ptr<QTranslator> InstallQtTranslation() {
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(directory + QStringLiteral("/") + kCatalogue + QStringLiteral(".qm")))
        return nullptr;
    auto translator = std::make_unique<CDeferredTranslator>(directory);
    if (!QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}
