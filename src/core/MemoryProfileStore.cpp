/*
 * Keeps profile values in one map of variants, keyed by section and key joined into a single path.
 * The typed reads give the stored value when it is there with the asked type, else the default or
 * nothing, and leave the counters alone. The typed writes replace whatever stood under the path
 * and log themselves in writes and written; deletions are not logged.
 */
#include "core/MemoryProfileStore.h"

std::string CMemoryProfileStore::Path(std::string_view section, std::string_view key) {
    std::string path(section);
    path += '/';
    path += key;
    return path;
}

int CMemoryProfileStore::GetProfileInt(std::string_view section, std::string_view key,
                                       int defaultValue) {
    auto it = m_values.find(Path(section, key));
    if (it == m_values.end())
        return defaultValue;
    // A value stored under another type counts as absent: the string "5" read here gives
    // defaultValue, not 5.
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    return defaultValue;
}

std::string CMemoryProfileStore::GetProfileString(std::string_view section, std::string_view key,
                                                  std::string_view defaultValue) {
    auto it = m_values.find(Path(section, key));
    if (it != m_values.end())
        if (const auto* v = std::get_if<std::string>(&it->second))
            return *v;
    return std::string(defaultValue);
}

std::optional<std::vector<std::uint8_t>>
CMemoryProfileStore::GetProfileBinary(std::string_view section, std::string_view key) {
    auto it = m_values.find(Path(section, key));
    if (it != m_values.end())
        if (const auto* v = std::get_if<std::vector<std::uint8_t>>(&it->second))
            return *v;
    return std::nullopt;
}

void CMemoryProfileStore::WriteProfileInt(std::string_view section, std::string_view key,
                                          int value) {
    ++writes;
    written.push_back(Path(section, key));
    m_values[Path(section, key)] = value;
}

void CMemoryProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                             std::string_view value) {
    ++writes;
    written.push_back(Path(section, key));
    // The variant holds std::string, and a string_view does not turn into one implicitly, so the
    // copy is spelled out.
    m_values[Path(section, key)] = std::string(value);
}

void CMemoryProfileStore::WriteProfileBinary(std::string_view section, std::string_view key,
                                             const std::vector<std::uint8_t>& value) {
    ++writes;
    written.push_back(Path(section, key));
    m_values[Path(section, key)] = value;
}

bool CMemoryProfileStore::DeleteValue(std::string_view section, std::string_view key) {
    // A map erases 0 or 1 entries by key, so a missing value answers false.
    return m_values.erase(Path(section, key)) > 0;
}

bool CMemoryProfileStore::Has(std::string_view section, std::string_view key) const {
    return m_values.count(Path(section, key)) > 0;
}
