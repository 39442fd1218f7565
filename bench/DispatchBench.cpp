// A chat message from a roster member, from the receive callback to the
// display rules: normalisation, filters, notification decisions, framing,
// formatting, wrapping, both display bounds. The window is a null object,
// so only the core's own cost is measured; the log is off.
#include "core/ChatApp.h"
#include "core/MemoryProfileStore.h"
#include "wire/Cp932.h"
#include "wire/Packet.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

// Runs a whole CChatApp on empty implementations of its interfaces and times one received message
// at a time. On going online the app opens an endpoint made by the factory, and that endpoint
// moves the app's receive callback into the factory's public slot; the benchmark then plays the
// network by calling the slot. Settings must be in the store before InitInstance loads them, and
// the sender's join goes through the same callback before the timed loop. The text comes out at
// the view, which adds up its bytes.
class CNullEndpoint : public IEndpoint {
public:
    explicit CNullEndpoint(ReceiveCallback& slot) : m_slot(slot) {}
    bool Open(ReceiveCallback callback) override {
        m_slot = std::move(callback);
        return true;
    }
    // Reports the full length as sent, so the core sees a successful send although nothing leaves
    // the process.
    int SendToHost(const void*, std::size_t length, std::uint16_t, std::string_view) override {
        return static_cast<int>(length);
    }
    int SendToGroup(const void*, std::size_t length, std::uint16_t) override {
        return static_cast<int>(length);
    }
    std::uint32_t GetHostAddress() const override { return inet_addr("192.168.1.20"); }
    std::uint32_t GetHostAddressText(std::string& out) const override {
        out = "192.168.1.20";
        return GetHostAddress();
    }
    void GetLoginName(std::string& out) const override { out = "taro"; }

private:
    // Owned by the factory and held by reference, so the factory must outlive the endpoint; the
    // benchmark declares it before the app for that.
    ReceiveCallback& m_slot;
};

class CNullScheduler : public IScheduler {
    struct CIdle : ITimer {
        void Start(int) override {}
        void Stop() override {}
        bool IsActive() const override { return false; }
    };

public:
    // The callback is dropped and the timer never fires, so no timed work of the core falls into
    // the measured loop.
    std::unique_ptr<ITimer> CreateTimer(std::string_view, std::function<void()>) override {
        return std::make_unique<CIdle>();
    }
};

class CNullHost : public IAppHost {
public:
    explicit CNullHost(IMainWindow& w) : m_window(w) {}
    // The window stays the benchmark's own local object, hence DestroyMainWindow has nothing to
    // free.
    IMainWindow* CreateMainWindow(CChatApp&) override { return &m_window; }
    void DestroyMainWindow() override {}
    bool PathExists(const std::string&) override { return false; }

private:
    IMainWindow& m_window;
};

class CNullEndpointFactory : public IEndpointFactory {
public:
    std::unique_ptr<IEndpoint> Make(std::uint16_t, const std::string&) override {
        return std::make_unique<CNullEndpoint>(callback);
    }
    // Holds nothing until an endpoint is opened, and a later Open overwrites it.
    ReceiveCallback callback;
};

class CNullTray : public ITray {
public:
    bool Available() const override { return true; }
    void SetIcon(TrayOp, TrayPicture, const std::string&) override {}
};

class CNullView : public IDisplayView {
public:
    // Fetches the new text as a real view would have to, so that this cost is counted; the sum
    // gives the result a use.
    void Appended(const CDisplayModel& display, DisplayPlace from) override {
        bytes += display.TextFrom(from).size();
    }
    void TopRemoved(const CDisplayModel&, bool) override {}
    void Replaced(const CDisplayModel&) override {}
    std::size_t bytes = 0;
};

class CNullInput : public IInputLine {
public:
    void SetHistory(const std::vector<std::string>&) override {}
};

// A visible, normal window: the restore step runs for every message, as
// with the default settings.
class CNullWindow : public IMainWindow {
public:
    void SetTitle(const std::string&) override {}
    void ShowCommandStates(const CoreCommandState&) override {}
    bool IsMinimized() const override { return false; }
    bool IsVisible() const override { return true; }
    bool IsActive() const override { return true; }
    void ShowNormal() override {}
    void ShowMinimized() override {}
    void Hide() override {}
    void Restore(RestoreCause) override {}
    WindowRect RestoredRect() const override { return {}; }
    bool ToolBarShown() const override { return true; }
    ITray& Tray() override { return tray; }
    void ShowNotice(const std::string&, const std::string&) override {}
    void Ask(const std::string&, const std::string&, BoxIcon, BoxButtons,
             std::function<void(BoxResult)>) override {}
    void RefreshMemberList() override {}
    void MemberAdded(const MemberRecord&) override {}
    void MemberChanged(const MemberRecord&) override {}
    void MemberRemoved(const MemberKey&) override {}
    void RosterCleared() override {}
    void FollowSettings() override {}
    IDisplayView& Display() override { return view; }
    IInputLine& Input() override { return input; }
    void CloseHelp() override {}
    void Quit() override {}
    CNullView view;
    CNullInput input;
    CNullTray tray;
};

// args: message length in bytes (double-byte text), TIMEVIEW, COMREFRESH.
void BM_DispatchMessage(benchmark::State& state) {
    CMemoryProfileStore store;
    CNullEndpointFactory factory;
    store.WriteProfileInt(kSectionConf, "TIMEVIEW", static_cast<int>(state.range(1)));
    store.WriteProfileInt(kSectionCom, "COMREFRESH", static_cast<int>(state.range(2)));
    CNullScheduler scheduler;
    CChatApp app(store, factory, scheduler, nullptr);
    CNullWindow window;
    CNullHost host(window);
    // InitInstance also returns true when the app starts offline, and then the callback slot may
    // never have been filled, so both are checked.
    if (!app.InitInstance({}, host) || !app.IsOnline()) {
        state.SkipWithError("could not go online");
        return;
    }

    DatagramSource from;
    from.address = inet_addr("192.168.1.30");
    from.port = 29969;
    std::snprintf(from.text, sizeof from.text, "192.168.1.30");
    const Datagram join = BuildControl(CMD_JOIN, 0, 0, text::Sjis("はなこ"));
    std::vector<std::uint8_t> joinBytes(join);
    // Enters the sender in the roster outside the timed loop. The callback takes a writable
    // buffer, hence the copy of the const datagram.
    factory.callback(joinBytes.data(), joinBytes.size(), from);

    std::string body;
    const std::string& word = text::Sjis("こんにちは");
    // Adds whole words only, so a double-byte character is never cut. The word is 5 characters or
    // 10 bytes in cp932: 20 gives 2 words, 300 gives 30, and a limit below 10 would give an empty
    // body.
    while (body.size() + word.size() <= static_cast<std::size_t>(state.range(0)))
        body += word;
    const Datagram message = BuildMessage(0, 0, text::Sjis("はなこ"), body);
    // The endpoint hands over its receive buffer, which the dispatcher may
    // normalise in place: a fresh copy per datagram, as each is read anew.
    std::vector<std::uint8_t> buffer(kReceiveBufferSize);

    // One app serves all iterations of a run, so the display fills up and later iterations also
    // pay for dropping old text.
    for (auto _ : state) {
        std::memcpy(buffer.data(), message.data(), message.size());
        factory.callback(buffer.data(), message.size(), from);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(window.view.bytes);
}
// The first row is the baseline. The next two switch on one option each at the same length, the
// fourth changes only the length, and the last combines the longest text with both options.
BENCHMARK(BM_DispatchMessage)
    ->ArgNames({"bytes", "timeview", "refresh"})
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({20, 0, 1})
    ->Args({300, 0, 0})
    ->Args({1000, 1, 1});

} // namespace
