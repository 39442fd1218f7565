// Which session bus a run talks to: the one named, the user's socket of the
// runtime folder, or none at all, never one launched for the run.
#include "ui/platform/SessionBus.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// A socket inode made without any socket behind it: what the check looks at
// is the kind of file and its owner.
void MakeSocketFile(const std::string& path) {
    ASSERT_EQ(mknod(path.c_str(), S_IFSOCK | 0600, 0), 0) << path;
}

TEST(SessionBus, NamedBusOrRuntimeSocketOrNone) {
    QTemporaryDir withSocket(QDir::tempPath() + QStringLiteral("/bus dir%-XXXXXX"));
    QTemporaryDir withFile, empty;
    ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
    const std::string socketDir = withSocket.path().toStdString();
    MakeSocketFile(socketDir + "/bus");
    const std::string fileDir = withFile.path().toStdString();
    ASSERT_EQ(mknod((fileDir + "/bus").c_str(), S_IFREG | 0600, 0), 0);
    // Outside the safe bytes of an address value, each byte goes as %xx.
    const std::string escaped =
        withSocket.path().replace('%', "%25").replace(' ', "%20").toStdString();

    const std::string emptyDir = empty.path().toStdString();
    struct Case {
        const char* what;
        const char* address;
        const char* runtimeDir;
        std::optional<std::string> expected;
    } cases[] = {
        {"a named bus stays", "unix:path=/run/user/1000/bus", socketDir.c_str(), std::nullopt},
        {"the runtime socket", nullptr, socketDir.c_str(), "unix:path=" + escaped + "/bus"},
        {"an empty address is none", "", socketDir.c_str(), "unix:path=" + escaped + "/bus"},
        {"a file that is no socket", nullptr, fileDir.c_str(), "disabled:"},
        {"no bus in the runtime folder", nullptr, emptyDir.c_str(), "disabled:"},
        {"no runtime folder", nullptr, nullptr, "disabled:"},
        {"a relative runtime folder", nullptr, "run/user", "disabled:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionBusAddress(c.address, c.runtimeDir), c.expected) << c.what;
}

} // namespace
