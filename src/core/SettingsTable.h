#pragma once
// The one table of stored settings: where each key lives, its kind, its
// default and the range the settings pages accept. Loading, defaults and
// storing all walk this table, so a key name is written only here.

#include "core/ProfileStore.h"
#include "core/Settings.h"

#include <span>
#include <string_view>

enum class SettingKind { Int, Text, Font };

struct SettingKey {
    const char* section = nullptr;
    const char* key = nullptr;
    SettingKind kind = SettingKind::Int;
    int CSettings::*intField = nullptr;
    std::string CSettings::*textField = nullptr;
    int intDefault = 0;
    const char* textDefault = ""; // UTF-8 here; held as cp932
    // What the settings pages accept; a stored value outside is still used
    // as it is.
    int minimum = 0;
    int maximum = 0;
};

// Every key the program reads at start, in the order it reads them.
std::span<const SettingKey> SettingKeys();
// The entry of a key, or nullptr.
const SettingKey* FindSettingKey(std::string_view key);

// Settings with every field at its default.
CSettings DefaultSettings();

// Reads every key with its default, in the table's order, then removes the
// values of the old settings layout once (marked by ICONFLAG).
void LoadSettingsFromStore(IProfileStore& store, CSettings& settings);

// Writes the named keys, in the order given, with the values held.
void StoreSettings(IProfileStore& store, const CSettings& settings,
                   std::span<const char* const> keys);
