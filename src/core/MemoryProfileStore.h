#pragma once
// A profile store held in memory: for tests, and for runs that must leave
// no trace.

#include "core/ProfileStore.h"

#include <map>
#include <variant>

class CMemoryProfileStore : public IProfileStore {
public:
    using Value = std::variant<int, std::string, std::vector<std::uint8_t>>;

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
    bool HasValue(std::string_view section, std::string_view key) override {
        return Has(section, key);
    }
    bool Refused() const override { return refused; }

    bool Has(std::string_view section, std::string_view key) const;
    std::size_t Size() const { return m_values.size(); }
    int writes = 0;                   // every write, so tests can see that reading wrote nothing
    std::vector<std::string> written; // "section/key" of every write, in order
    bool refused = false;             // what Refused answers

private:
    static std::string Path(std::string_view section, std::string_view key);
    std::map<std::string, Value> m_values;
};
