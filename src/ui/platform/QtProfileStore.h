#pragma once
// The settings store on QSettings: $XDG_CONFIG_HOME/Nubelic SOFT/<program>.conf,
// one group per section, strings kept as UTF-8 text, binary values as
// byte arrays. Keys are case-sensitive here, so the exact names are used.
//
// QSettings reads the whole file, every value whole, before a single one
// is asked for. A file beyond any settings' size (or one that is no
// regular file) is therefore not read at all: the store is refused, reads
// give the defaults and writes are dropped, so the file stays untouched.

#include "core/ProfileStore.h"

#include <QSettings>
#include <memory>

class CQtProfileStore : public IProfileStore {
public:
    // Far more than the settings ever take (a few kilobytes).
    static constexpr long long kMaxFileSize = 1024LL * 1024;

    explicit CQtProfileStore(const QString& applicationName);
    bool Refused() const override { return !m_settings; }

    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) override;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) override;
    std::optional<std::vector<std::uint8_t>> GetProfileBinary(std::string_view section,
                                                              std::string_view key) override;
    void WriteProfileInt(std::string_view section, std::string_view key, int value) override;
    void WriteProfileString(std::string_view section, std::string_view key,
                            std::string_view value) override;
    void WriteProfileBinary(std::string_view section, std::string_view key,
                            const std::vector<std::uint8_t>& value) override;
    bool DeleteValue(std::string_view section, std::string_view key) override;
    bool HasValue(std::string_view section, std::string_view key) override;

private:
    std::unique_ptr<QSettings> m_settings; // none when refused
};
