// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray icon on a real X display (Xvfb) as a desktop's tray host sees it: a mocked
// org.kde.StatusNotifierWatcher on a private session bus receives the item's registration,
// reads its icon over D-Bus as the handoff moves on, and activates it as a click would.
// The program runs itself under xvfb-run; only where that is not installed are its tests
// skipped.

#include "app/demo/Demo.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoSession.h"
#include "app/tray/Panel.h"
#include "app/tray/TrayApplication.h"
#include "app/tray/TrayStatus.h"
#include "core/model/CarrowenModel.h"
#include "tests/support/ChildProcess.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace carrowen {
namespace {

// Marks the copy of the program that xvfb-run started, so main does not start xvfb-run again.
constexpr const char* underXvfb = "CARROWEN_TRAY_UNDER_XVFB";
constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* itemInterface = "org.kde.StatusNotifierItem";

// Set by main when xvfb-run cannot be found; SetUp then skips every test.
bool xvfbMissing = false;
// The private dbus-daemon's address, read from its first line of output; each test's probe
// connects to it.
QString busAddress;

// Splits PATH on ':' and falls back to "/usr/bin:/bin" when PATH is unset. For
// "/usr/local/bin:/usr/bin" (23 characters) the first candidate ends at index 14, and the second
// ends at 23 because find returns npos. Then start is 24 and the loop stops.
std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= directories.size()) {
        const size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + name;
        // The first candidate that is executable wins.
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Holds every wait of the demo while closed, so that a handoff stays at work as long as
// the test looks at it.
class Gate {
public:
    // Only sets the flag: a wait that already got past pass() goes on, and later ones block.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // The flag is cleared under the lock and the waiters are woken after it is released; every
    // blocked pass() is woken.
    void open() {
        {
            std::lock_guard lock(mutex_);
            closed_ = false;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        // The predicate makes an open gate return at once and sends spurious wakeups back to
        // waiting.
        opened_.wait(lock, [this] { return !closed_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    // Starts open, so the demo runs freely until a test closes the gate.
    bool closed_ = false;
};

class DesktopTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (xvfbMissing) {
            GTEST_SKIP() << "xvfb-run is not installed: the tray icon needs an X display";
        }
        // A named connection of its own to the private bus, so the test's calls come from outside
        // the application's session connection.
        probe = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(busAddress, "carrowen-tray-probe"));
        ASSERT_TRUE(probe->isConnected());
        // Cleared before the application is built, so the only registration recorded is this
        // test's application's.
        clearCalls();

        Demo::Options options{DemoSituation{}, std::make_shared<DemoPortal>(), [](double) {},
                              nullptr, nullptr};
        // The application's own model is built by Demo::makeModel from a portal separate from the
        // session's. The last argument says a tray is available.
        application = std::make_unique<TrayApplication>(
            Demo::makeModel(false, options), [](const Announcement&) {}, true);
        application->useDemoSession(session);
    }
    void TearDown() override {
        // Opened first so that a worker blocked in pass() can finish; otherwise waitForDone would
        // not return.
        gate.open();
        if (application) {
            application->runner().waitForDone();
        }
        application.reset();
        if (probe) {
            QDBusConnection::disconnectFromBus("carrowen-tray-probe");
        }
    }

    // A call from outside the process, answered while this thread keeps serving the
    // application's side of the bus.
    QDBusMessage call(const QDBusMessage& message) {
        // Asynchronous with a 5 s timeout, because this thread also serves the application's D-Bus
        // objects: the loop keeps processing events, for up to 6 s, until the reply arrives.
        QDBusPendingCallWatcher watcher(probe->asyncCall(message, 5000));
        bool finished = false;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { finished = true; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (!finished && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(finished) << message.member().toStdString();
        return watcher.reply();
    }
    QDBusMessage mock(const char* method, const QVariantList& arguments = {}) {
        auto message = QDBusMessage::createMethodCall(watcherService, "/StatusNotifierWatcher",
                                                      "org.freedesktop.DBus.Mock", method);
        message.setArguments(arguments);
        return call(message);
    }
    void clearCalls() { mock("ClearCalls"); }

    // The item names the application registered with the watcher.
    QStringList registrations() {
        QStringList names;
        // GetMethodCalls gives an array of (timestamp, arguments) structures; the first argument
        // of each is the registered item name. An error reply gives an empty list.
        const auto reply = mock("GetMethodCalls", {QString("RegisterStatusNotifierItem")});
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return names;
        }
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        calls.beginArray();
        while (!calls.atEnd()) {
            qulonglong time = 0;
            QVariantList arguments;
            calls.beginStructure();
            calls >> time >> arguments;
            calls.endStructure();
            names << arguments.value(0).toString();
        }
        calls.endArray();
        return names;
    }
    QString waitForRegistration() {
        // Up to 100 attempts 50 ms apart, so about 5 s. The latest registration is returned, or an
        // empty string if there was none.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto names = registrations();
            if (!names.isEmpty()) {
                return names.last();
            }
            QTest::qWait(50);
        }
        return {};
    }
    QVariant itemProperty(const QString& item, const char* name) {
        auto message = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                      "org.freedesktop.DBus.Properties", "Get");
        message.setArguments({QString(itemInterface), QString(name)});
        const auto reply = call(message);
        // Properties.Get wraps the value in a QDBusVariant, which is unwrapped here.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Asks `done` before each round of waiting, and once more after the 10 s deadline, so a
    // condition met at the very end still counts.
    bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            application->runner().waitForDone(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return done();
    }

    // Declared before session, whose callback captures this fixture and calls gate.pass().
    Gate gate;
    DemoSession session{Demo::Options{DemoSituation{}, std::make_shared<DemoPortal>(),
                                      [this](double) { gate.pass(); }, nullptr, nullptr}};
    std::unique_ptr<QDBusConnection> probe;
    std::unique_ptr<TrayApplication> application;
};

TEST_F(DesktopTrayTest, TheIconRegistersAndFollowsThePhase) {
    // True only because main waited for the mocked watcher before the tests ran.
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    const QString item = waitForRegistration();
    // The item is this process on the bus (as its unique name or a name of its own).
    ASSERT_FALSE(item.isEmpty());
    // The registered name must belong to this process's PID, whether it is a unique name or a
    // well-known one.
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->servicePid(item).value(),
              static_cast<uint>(getpid()))
        << item.toStdString();

    const auto iconName = [&] { return itemProperty(item, "IconName").toString().toStdString(); };
    // The expected icon names come from TrayStatus for the idle and working phases.
    const auto router = std::string(TrayStatus::iconName(ModelPhase::Kind::idle));
    const auto working = std::string(TrayStatus::iconName(ModelPhase::Kind::working));
    EXPECT_EQ(iconName(), router);

    // The icon follows the demo's handoff: at work while the simulated router is held...
    application->startDemo();
    Panel* demo = application->demoPanel();
    ASSERT_NE(demo, nullptr);
    auto* handOff = demo->findChild<QPushButton*>("handOff");
    ASSERT_TRUE(waitUntil([&] { return handOff->isEnabled(); }));
    // Closed before the click, so the handoff blocks at its first wait and stays in the working
    // phase while the icon is read.
    gate.close();
    handOff->click();
    EXPECT_TRUE(waitUntil([&] { return iconName() == working; })) << iconName();

    // ...and the router again once it is online.
    gate.open();
    EXPECT_TRUE(waitUntil([&] {
        return application->shownModel()->state().phase.kind() == ModelPhase::Kind::succeeded;
    }));
    EXPECT_TRUE(waitUntil([&] { return iconName() == router; })) << iconName();
}

TEST_F(DesktopTrayTest, ActivatingTheItemOpensThePanel) {
    const QString item = waitForRegistration();
    ASSERT_FALSE(item.isEmpty());
    QWidget* panel = application->panelWindow();
    // The panel has not been shown yet, so its becoming visible can only come from the activation.
    ASSERT_FALSE(panel->isVisible());

    auto activate =
        QDBusMessage::createMethodCall(item, "/StatusNotifierItem", itemInterface, "Activate");
    // Activate takes x and y; zeros act like a plain click, and the reply has to be a normal
    // reply, not an error.
    activate.setArguments({0, 0});
    EXPECT_EQ(call(activate).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitUntil([&] { return panel->isVisible(); }));
    // The panel opens as a popup window.
    EXPECT_EQ(panel->windowType(), Qt::Popup);
}

// The status icons installed as the desktop's icon theme has them, so that the item names
// them instead of sending pictures.
void installIconTheme(const QString& root) {
    // A minimal hicolor theme with one scalable status directory for sizes 8 to 512, filled with
    // every icon from the source tree. Qt then finds them by name, and the item's IconName
    // property can carry a name.
    const QString status = root + "/hicolor/scalable/status";
    QDir().mkpath(status);
    QFile index(root + "/hicolor/index.theme");
    if (index.open(QIODevice::WriteOnly)) {
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/status\n\n"
                    "[scalable/status]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n"
                    "Context=Status\n");
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(CARROWEN_SOURCE_DIR "/data/icons/status")) {
        QFile::copy(QString::fromStdString(entry.path().string()),
                    status + "/" + QString::fromStdString(entry.path().filename().string()));
    }
    QIcon::setThemeSearchPaths({root});
    QIcon::setThemeName("hicolor");
}

} // namespace
} // namespace carrowen

// On the first run, with xvfb-run found, the marker variable is set and the process is replaced by
// "xvfb-run -a -s <screen>" followed by this program's own argv. The child inherits the marker and
// runs the tests.
int main(int argc, char** argv) {
    using namespace carrowen;
    if (std::getenv(underXvfb) == nullptr) {
        if (const auto xvfbRun = findProgram("xvfb-run")) {
            setenv(underXvfb, "1", 1);
            std::vector<char*> arguments{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                         const_cast<char*>("-s"),
                                         const_cast<char*>("-screen 0 1280x800x24 -nolisten tcp")};
            for (int i = 0; i < argc; ++i) {
                arguments.push_back(argv[i]);
            }
            arguments.push_back(nullptr);
            execv(xvfbRun->c_str(), arguments.data());
            // Reached only if execv fails.
            std::perror("xvfb-run");
            return 1;
        }
        // Without xvfb-run the tests still run, so each one is reported as skipped.
        xvfbMissing = true;
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }

    // A private session bus with the tray host on it, before anything opens a bus.
    carrowen::testing::ChildProcess bus(
        {"dbus-daemon", "--config-file=" CARROWEN_BUS_CONFIG, "--nofork", "--print-address=1"}, {},
        std::nullopt, true);
    // dbus-daemon prints its address on stdout because of --print-address=1; an empty first line
    // means it did not start.
    busAddress = QString::fromStdString(bus.firstLine());
    if (busAddress.isEmpty()) {
        std::fprintf(stderr, "the private dbus-daemon did not start\n");
        return 1;
    }
    // Both bus variables point at the private bus, so nothing here reaches the machine's own
    // buses.
    setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.toUtf8().constData(), 1);
    // dbusmock with the project's template plays the StatusNotifierWatcher that a desktop tray
    // host provides.
    carrowen::testing::ChildProcess watcher({"/usr/bin/python3", "-m", "dbusmock", "--template",
                                             CARROWEN_SOURCE_DIR
                                             "/tests/tray/statusnotifierwatcher_template.py"},
                                            {}, std::nullopt, false);
    QTemporaryDir scratch;
    setenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8().constData(), 1);
    // The runtime directory is given owner-only permissions (0700).
    setenv("XDG_RUNTIME_DIR", (scratch.path() + "/run").toUtf8().constData(), 1);
    QDir().mkpath(scratch.path() + "/run");
    QFile::setPermissions(scratch.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Qt is forced onto xcb, so it uses the X display from xvfb-run.
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    QApplication application(argc, argv);
    // Qt asks once whether a tray host is there: the watcher must be on the bus first.
    auto* busInterface = QDBusConnection::sessionBus().interface();
    // Up to 400 tries 25 ms apart, about 10 s. The check runs after QApplication exists, because
    // Qt asks about the tray host only once.
    for (int attempt = 0; attempt < 400 && !busInterface->isServiceRegistered(watcherService);
         ++attempt) {
        QTest::qWait(25);
    }
    if (!busInterface->isServiceRegistered(watcherService)) {
        std::fprintf(stderr, "the mocked tray host did not appear on the bus\n");
        return 1;
    }
    // Installed after QApplication is created and before any test runs.
    installIconTheme(scratch.path() + "/icons");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
