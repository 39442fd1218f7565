#pragma once
// The settings store as the core sees it: named values in sections.
// Strings are cp932 here; the store converts at its own boundary.
// Reading never writes anything.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    virtual int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) = 0;
    virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                         std::string_view defaultValue) = 0;
    // nullopt when the value is absent.
    virtual std::optional<std::vector<std::uint8_t>> GetProfileBinary(std::string_view section,
                                                                      std::string_view key) = 0;
    virtual void WriteProfileInt(std::string_view section, std::string_view key, int value) = 0;
    virtual void WriteProfileString(std::string_view section, std::string_view key,
                                    std::string_view value) = 0;
    virtual void WriteProfileBinary(std::string_view section, std::string_view key,
                                    const std::vector<std::uint8_t>& value) = 0;
    // True if the value existed.
    virtual bool DeleteValue(std::string_view section, std::string_view key) = 0;
    // True if a value of that name is stored, of any kind.
    virtual bool HasValue(std::string_view section, std::string_view key) = 0;
    // True when the stored settings were not taken at all (a file far
    // larger than any settings): every read gives its default, and nothing
    // is written in this run, so the stored settings stay as they are.
    virtual bool Refused() const { return false; }
};
