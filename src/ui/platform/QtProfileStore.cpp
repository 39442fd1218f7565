/*
 * Keeps the settings in a single QSettings object, with each value addressed by a path of section
 * and key. The constructor either creates that object or leaves the pointer null, and the other
 * methods check the pointer before they use it. Strings are cp932 on the caller's side and Unicode
 * in QSettings, so they are converted on the way in and out.
 */
#include "ui/platform/QtProfileStore.h"

#include "ui/platform/QtText.h"

#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {
// The slash makes the section a QSettings group: section "A" and key "B" give "A/B". The views
// need no terminating zero, since their lengths are passed along.
QString KeyPath(std::string_view section, std::string_view key) {
    return QString::fromLatin1(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
           QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}
} // namespace

// The file is named here rather than by QSettings' organisation and
// application names, so that its size is known before QSettings reads it;
// that also keeps QSettings from reading the organisation's and the
// system's files besides (settings are the user's own).
CQtProfileStore::CQtProfileStore(const QString& applicationName) {
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Nubelic SOFT/") + applicationName +
                         QStringLiteral(".conf");
    struct stat info {};
    // A failing stat, as when no file exists yet, does not refuse the store, so a first run can
    // create it. stat follows symbolic links, so a link to a regular file passes. A file of
    // exactly kMaxFileSize bytes is still accepted.
    if (stat(QFile::encodeName(file).constData(), &info) == 0 &&
        (!S_ISREG(info.st_mode) || info.st_size > kMaxFileSize))
        return;
    m_settings = std::make_unique<QSettings>(file, QSettings::NativeFormat);
}

int CQtProfileStore::GetProfileInt(std::string_view section, std::string_view key,
                                   int defaultValue) {
    if (!m_settings)
        return defaultValue;
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    // A value that is there but does not read as an integer, such as "abc", gives the default just
    // as a missing one does.
    return ok ? number : defaultValue;
}

std::string CQtProfileStore::GetProfileString(std::string_view section, std::string_view key,
                                              std::string_view defaultValue) {
    if (!m_settings)
        return std::string(defaultValue);
    const QVariant value = m_settings->value(KeyPath(section, key));
    if (!value.isValid())
        return std::string(defaultValue);
    return FromQt(value.toString());
}

std::optional<std::vector<std::uint8_t>> CQtProfileStore::GetProfileBinary(std::string_view section,
                                                                           std::string_view key) {
    if (!m_settings)
        return std::nullopt;
    const QVariant value = m_settings->value(KeyPath(section, key));
    // Only a missing key gives nullopt; a stored empty array comes back as an empty vector.
    if (!value.isValid())
        return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void CQtProfileStore::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    // setValue changes the value in memory at once, and QSettings writes the file later, from the
    // event loop or when it is destroyed.
    if (m_settings)
        m_settings->setValue(KeyPath(section, key), value);
}

void CQtProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                         std::string_view value) {
    if (m_settings)
        m_settings->setValue(KeyPath(section, key), ToQt(value));
}

void CQtProfileStore::WriteProfileBinary(std::string_view section, std::string_view key,
                                         const std::vector<std::uint8_t>& value) {
    // This QByteArray constructor copies the bytes, so the caller's vector need not outlive the
    // call.
    if (m_settings)
        m_settings->setValue(KeyPath(section, key),
                             QByteArray(reinterpret_cast<const char*>(value.data()),
                                        static_cast<qsizetype>(value.size())));
}

bool CQtProfileStore::DeleteValue(std::string_view section, std::string_view key) {
    const QString path = KeyPath(section, key);
    // The result tells whether there was a value to remove, so a second call for the same key
    // returns false.
    if (!m_settings || !m_settings->contains(path))
        return false;
    m_settings->remove(path);
    return true;
}

bool CQtProfileStore::HasValue(std::string_view section, std::string_view key) {
    return m_settings && m_settings->contains(KeyPath(section, key));
}
