#pragma once
// The settings store on QSettings: $XDG_CONFIG_HOME/Nubelic SOFT/<program>.conf,
// one group per section, strings kept as UTF-8 text, binary values as
// byte arrays. Keys are case-sensitive here, so the exact names are used.

#include "core/ProfileStore.h"

#include <QSettings>

class CQtProfileStore : public IProfileStore {
public:
    explicit CQtProfileStore(const QString& applicationName);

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

private:
    QSettings m_settings;
};
