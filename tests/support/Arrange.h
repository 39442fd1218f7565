#pragma once
// Ways to bring an application into a state the way the program gets
// there: through the settings and through datagrams from peers.

#include "FakeEndpoint.h"
#include "core/ChatApp.h"

#include <cstdint>
#include <vector>

// Changes one setting as the settings sheet would; a mode may be given as
// the number it is stored as.
template <class T, class V> void SetSetting(CChatApp& app, T CSettings::*field, V value) {
    CSettings s = app.Settings();
    s.*field = static_cast<T>(value);
    app.ApplySettings(s);
}

// A datagram from a peer, delivered through the callback the app gave its
// endpoint.
void DeliverTo(FakeNetwork& net, std::vector<std::uint8_t> bytes, const char* address,
               std::uint16_t port);

// A peer makes itself known with a join.
void Join(FakeNetwork& net, const char* name, const char* address, std::uint16_t port = 29969,
          std::uint16_t room = 0);
