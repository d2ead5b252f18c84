// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The hotel sign-in watcher: what it announces after each check, how often it checks, and
// when it leaves the model alone.

#include "app/tray/BackgroundRunner.h"
#include "app/tray/HotelLoginWatcher.h"
#include "app/tray/TrayApplication.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/LanguageGuard.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <future>
#include <ostream>
#include <thread>

namespace carrowen {
// Readable failures.
void PrintTo(const Announcement& a, std::ostream* out) {
    *out << "{" << a.title << " | " << a.body << " | " << a.action.value_or("no action") << "}";
}
} // namespace carrowen

namespace carrowen::modeltest {
namespace {

using Kind = FakeWiFiPlatform::Call::Kind;

// Long pauses: the tests run each check themselves, except where the loop is the subject.
constexpr HotelLoginWatcher::Timing manualChecks{3600, 1800, 300};

class HotelLoginWatcherTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        createConfiguredModel();
        shared = std::shared_ptr<CarrowenModel>(model.release());
        // On the router's Wi-Fi, the router on the hotel's network, the internet open.
        router->status.otherwise(statusOf(State::online, "Hotel", "10.1.2.3"));
        platform->joinNetwork(routerWiFi);
        platform->internet = InternetCheck::online();
        shared->refresh();
    }
    void TearDown() override {
        watcher.reset();
        runner.waitForDone();
    }

    HotelLoginWatcher& make(HotelLoginWatcher::Timing timing = manualChecks) {
        watcher = std::make_unique<HotelLoginWatcher>(
            shared, runner, [this](const Announcement& a) { posted.push_back(a); }, timing);
        return *watcher;
    }

    // Runs `trigger` and waits for the check it starts to end.
    void checkWith(const std::function<void()>& trigger) {
        QSignalSpy ended(watcher.get(), &HotelLoginWatcher::checkEnded);
        trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000));
        runner.waitForDone();
    }
    void check() {
        checkWith([this] { watcher->start(); });
    }
    // The hotel shows its page, then the page is opened from here (the loop's checks and
    // the opening's own check both find the page).
    void signInNeeded() {
        platform->internet = InternetCheck::loginRequired("http://portal.test/login");
        check();
    }

    static Announcement signInAgain() {
        return {"«Hotel» asks you to sign in again", "Click here to open the hotel's sign-in page.",
                "hotelLogin"};
    }
    static Announcement onlineAgain() {
        return {"Online again",
                "The hotel accepted the sign-in: every device on the router is online.",
                std::nullopt};
    }

    BackgroundRunner runner;
    std::shared_ptr<CarrowenModel> shared;
    std::unique_ptr<HotelLoginWatcher> watcher;
    std::vector<Announcement> posted;
};

TEST_F(HotelLoginWatcherTest, AReturningSignInPageIsAnnouncedOnceWithItsAction) {
    make();
    check();
    EXPECT_TRUE(posted.empty()) << "online, nothing to say";

    signInNeeded();
    EXPECT_EQ(posted, std::vector<Announcement>{signInAgain()});
    check();
    check();
    EXPECT_EQ(posted.size(), 1u) << "a page that stays is not announced at every check";

    // Once online, the next page counts as new, in the language of the moment.
    platform->internet = InternetCheck::online();
    check();
    carrowen::testing::LanguageGuard italian(AppLanguage::italian);
    signInNeeded();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1], (Announcement{"«Hotel» chiede di nuovo l'accesso",
                                       "Clicca qui per aprire la pagina di accesso dell'hotel.",
                                       "hotelLogin"}));
}

TEST_F(HotelLoginWatcherTest, OnlineAgainOnlyWhenAcceptedWithinFiveMinutesOfOpeningThePage) {
    struct Case {
        const char* what;
        bool pageOpened;
        double acceptedAfter; // seconds after the page was opened
        bool announced;
    };
    const Case cases[] = {
        {"accepted while watching closely", true, 120, true},
        {"accepted just before the five minutes end", true, 299, true},
        {"accepted after the five minutes", true, 301, false},
        {"page never opened from here", false, 10, false},
    };
    make();
    for (const auto& c : cases) {
        signInNeeded();
        posted.clear();
        if (c.pageOpened) {
            checkWith([this] { watcher->watchClosely(); });
            EXPECT_TRUE(watcher->watchesClosely()) << c.what;
        }
        time->advance(c.acceptedAfter);
        platform->internet = InternetCheck::online();
        check();
        EXPECT_EQ(posted, c.announced ? std::vector<Announcement>{onlineAgain()}
                                      : std::vector<Announcement>{})
            << c.what;
        EXPECT_FALSE(watcher->watchesClosely()) << c.what << ": an accepted sign-in ends it";
    }

    carrowen::testing::LanguageGuard italian(AppLanguage::italian);
    signInNeeded();
    checkWith([this] { watcher->watchClosely(); });
    platform->internet = InternetCheck::online();
    posted.clear();
    check();
    const Announcement italianOnline{
        "Di nuovo online",
        "L'hotel ha accettato l'accesso: tutti i dispositivi sul router navigano.", std::nullopt};
    EXPECT_EQ(posted, std::vector<Announcement>{italianOnline});
}

TEST_F(HotelLoginWatcherTest, AProbeWithoutAnswerNeitherAcceptsNorRenewsTheSignIn) {
    make();
    signInNeeded();
    checkWith([this] { watcher->watchClosely(); });

    platform->internet = InternetCheck::offline();
    check();
    EXPECT_EQ(posted, std::vector<Announcement>{signInAgain()}) << "no answer is not online";
    EXPECT_TRUE(watcher->watchesClosely());

    platform->internet = InternetCheck::loginRequired("http://portal.test/login");
    check();
    EXPECT_EQ(posted.size(), 1u) << "the same page after a silent probe is not new";

    platform->internet = InternetCheck::offline();
    check();
    platform->internet = InternetCheck::online();
    check();
    EXPECT_EQ(posted, (std::vector<Announcement>{signInAgain(), onlineAgain()}));
}

TEST_F(HotelLoginWatcherTest, SkipsChecksDuringTheDemoOrAHandoffAndProbesOnlyOnTheRoutersWiFi) {
    make();
    auto counts = [this] {
        return std::pair{platform->count(Kind::currentNetwork),
                         platform->count(Kind::checkInternet)};
    };
    platform->internet = InternetCheck::loginRequired();

    watcher->setDemoActive(true);
    auto before = counts();
    check();
    EXPECT_EQ(counts(), before) << "demo";
    watcher->setDemoActive(false);

    // A handoff held at its first question to the router.
    platform->joinNetwork("Hotel");
    platform->passwords["Hotel"] = "room-42";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> heldAtRouter{false};
    router->onCall = [released, &heldAtRouter](const ScriptedRouter::Call& call) {
        if (call.op == Op::isReachable) {
            heldAtRouter = true;
            released.wait();
        }
    };
    std::thread handoff([this] { shared->handOff(); });
    // Held at the router: the handoff has read this computer's network already, so what is
    // read from here on is the watcher's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldAtRouter.load(); }, 5000));
    ASSERT_TRUE(shared->isWorking());
    before = counts();
    check();
    EXPECT_EQ(counts(), before) << "handoff";
    shared->cancelHandOff();
    release.set_value();
    handoff.join();
    router->onCall = nullptr;

    // On another network the watcher reads where it is, and probes nothing.
    before = counts();
    check();
    EXPECT_EQ(counts(), std::pair(before.first + 1, before.second)) << "off the router's Wi-Fi";
    EXPECT_TRUE(posted.empty());
}

TEST_F(HotelLoginWatcherTest, ChecksEveryPauseQuicklyForFiveMinutesAfterThePageOpened) {
    auto& slow = make(HotelLoginWatcher::Timing{});
    EXPECT_EQ(slow.pause(), 90);
    slow.watchClosely();
    EXPECT_EQ(slow.pause(), 4);
    time->advance(299);
    EXPECT_EQ(slow.pause(), 4);
    time->advance(2);
    EXPECT_EQ(slow.pause(), 90);
    runner.waitForDone();

    // The loop itself: a check now, then one after every pause until started again.
    auto& quick = make(HotelLoginWatcher::Timing{0.01, 0.01, 300});
    QSignalSpy ended(&quick, &HotelLoginWatcher::checkEnded);
    quick.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.size() >= 3; }, 5000));
}

TEST_F(HotelLoginWatcherTest, TheApplicationsStartStartsItsWatcher) {
    TrayApplication application(
        shared, [this](const Announcement& a) { posted.push_back(a); }, true);
    QSignalSpy ended(&application.hotelLoginWatcher(), &HotelLoginWatcher::checkEnded);
    const auto probes = platform->count(Kind::checkInternet);
    application.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000));
    application.runner().waitForDone();
    EXPECT_EQ(platform->count(Kind::checkInternet), probes + 2)
        << "the start's own probe and the watcher's";
}

} // namespace
} // namespace carrowen::modeltest
