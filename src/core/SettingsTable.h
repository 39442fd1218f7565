#pragma once
// The one table of stored settings: where each key lives, its kind, its
// default, the range or byte limit the settings pages accept, and the page
// whose OK writes it. Loading, defaults, the pages' bindings and storing all
// walk this table, so a key name, a default or a limit is written only here.

#include "core/ProfileStore.h"
#include "core/Settings.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class SettingKind { Int, Text, Font };

// The pages of the settings sheet in tab order; the index is what the sheet
// remembers.
enum class SettingsPage { General = 0, Screen = 1, Communication = 2, Sound = 3, Other = 4 };
constexpr int kSettingsPageCount = 5;

struct SettingKey {
    const char* section = nullptr;
    const char* key = nullptr;
    SettingKind kind = SettingKind::Int;
    // The page that writes the key on OK, in the table's order; none for
    // keys written elsewhere, or by a page's own rule (the font pair).
    std::optional<SettingsPage> page;
    int intDefault = 0;
    const char* textDefault = ""; // UTF-8 here; held as cp932
    // What the settings pages accept: a range of numbers, or at most
    // `maximum` bytes of text. A stored value outside is still used as it is.
    int minimum = 0;
    int maximum = 0;

    // The field. Ints and modes are read and written as their numbers.
    int (*getInt)(const CSettings&) = nullptr;
    void (*setInt)(CSettings&, int) = nullptr;
    std::string CSettings::*textField = nullptr;
    void (*copy)(const CSettings& from, CSettings& to) = nullptr;
    const void* (*address)(const CSettings&) = nullptr; // which field it is

    std::size_t MaxBytes() const { return static_cast<std::size_t>(maximum); }
};

// Every key the program reads at start, in the order it reads them.
std::span<const SettingKey> SettingKeys();
// The entry of a key, or nullptr.
const SettingKey* FindSettingKey(std::string_view key);
// The entry of the field at `field` inside `owner`, or nullptr.
const SettingKey* FindSettingKey(const CSettings& owner, const void* field);
// The entry of a field of CSettings, or nullptr for one the table lacks.
template <class T> const SettingKey* KeyOf(T CSettings::*field) {
    static const CSettings probe;
    return FindSettingKey(probe, &(probe.*field));
}

// The keys a page writes on OK before its own rules add any, in order.
std::vector<const SettingKey*> PageKeys(SettingsPage page);

// Reads every key with its default, in the table's order, then removes the
// values of the old settings layout once (marked by ICONFLAG).
void LoadSettingsFromStore(IProfileStore& store, CSettings& settings);

// Writes the keys, in the order given, with the values held.
void StoreSettings(IProfileStore& store, const CSettings& settings,
                   std::span<const SettingKey* const> keys);
// The same for keys named; a name the table lacks is skipped.
void StoreSettings(IProfileStore& store, const CSettings& s, std::span<const char* const> names);
