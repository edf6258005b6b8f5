#include "common/install_facts.h"
#include "news/headline_notifier.h"
#include "support/notification_service.h"
#include "support/session_bus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillfox {
namespace {

// Long enough for any loaded machine; a condition that holds ends the wait at once.
constexpr int kPatience = 30000;

TNewHeadlines News(int topic, std::vector<std::string> titles) {
    return {{29, topic, ""}, topic == 2 ? "Business" : "Sports", std::move(titles)};
}

class HeadlineNotifierTest : public ::testing::Test {
protected:
    // Serves notifications on the bus, with these capabilities.
    test::NotificationService& Serve(const QStringList& capabilities = {"body", "actions"}) {
        service_ = std::make_unique<test::NotificationService>(bus_.Connect(), capabilities);
        EXPECT_TRUE(service_->Serving());
        return *service_;
    }
    // Announces and waits until the server has every call it should have.
    void AnnounceAndWait(const TNewHeadlines& news, std::size_t calls) {
        notifier_.Announce(news);
        EXPECT_TRUE(QTest::qWaitFor([&] { return service_->Calls().size() == calls && !notifier_.Sending(); },
                                    kPatience));
    }
    // Sends a signal through the bus and waits until the bus has taken it, so that it reaches
    // the notifier before anything sent after it.
    static void SendThrough(const QDBusConnection& bus, const QDBusMessage& signal) {
        ASSERT_TRUE(bus.send(signal));
        ASSERT_TRUE(bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    }

    test::SessionBus bus_;
    HeadlineNotifier notifier_{bus_.Connect()};
    std::unique_ptr<test::NotificationService> service_;
};

TEST_F(HeadlineNotifierTest, OneNotificationSaysHowManyAndTheFirstTitlesEachReplacingTheOneBefore) {
    test::NotificationService& service = Serve({"body", "body-markup", "actions"});
    AnnounceAndWait(News(2, {"Markets <rise>", "Oil & gas", "Gold", "Bonds", "Tea"}), 1);
    AnnounceAndWait(News(4, {"Cup final"}), 2);

    const test::NotifyCall& first = service.Calls()[0];
    EXPECT_EQ(first.appName, "Quillfox Reader");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.appIcon, kDesktopId);
    EXPECT_EQ(first.summary, "5 new headlines in Business");
    // This server reads markup: the titles are escaped, so they show as they read.
    EXPECT_EQ(first.body, "Markets &lt;rise&gt;\nOil &amp; gas\nGold\nand 2 more");
    EXPECT_EQ(first.actions, (QStringList{"default", "Show"}));
    EXPECT_EQ(first.hints.value("desktop-entry").toString(), kDesktopId);
    EXPECT_EQ(first.expireTimeout, -1);

    const test::NotifyCall& second = service.Calls()[1];
    EXPECT_EQ(second.summary, "1 new headline in Sports");
    EXPECT_EQ(second.body, "Cup final");
    EXPECT_EQ(second.replacesId, first.id);
}

TEST_F(HeadlineNotifierTest, ABodyForAServerWithoutMarkupIsPlainText) {
    Serve({"body"});
    AnnounceAndWait(News(2, {"Oil & gas <up>"}), 1);
    EXPECT_EQ(service_->Calls()[0].body, "Oil & gas <up>");
}

TEST_F(HeadlineNotifierTest, AnnouncementsMadeWhileOneIsOnItsWayShowOnlyTheNewest) {
    Serve();
    notifier_.Announce(News(2, {"first"}));
    notifier_.Announce(News(2, {"second"}));
    notifier_.Announce(News(4, {"third", "fourth"}));
    notifier_.Announce(News(4, {})); // nothing new: nothing to tell
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return service_->Calls().size() == 2 && !notifier_.Sending(); }, kPatience));
    EXPECT_EQ(service_->Calls()[0].body, "first");
    EXPECT_EQ(service_->Calls()[1].body, "third\nfourth");
    EXPECT_EQ(service_->Calls()[1].replacesId, service_->Calls()[0].id);
}

TEST_F(HeadlineNotifierTest, ClickingTheShownNotificationAsksForItsList) {
    test::NotificationService& service = Serve();
    std::vector<TListKey> activated;
    QObject::connect(&notifier_, &HeadlineNotifier::Activated,
                     [&activated](const TListKey& list) { activated.push_back(list); });
    AnnounceAndWait(News(4, {"sports"}), 1);
    const uint shown = service.Calls()[0].id;

    // What does not count: another action, another notification, and another program on the
    // bus that sends the server's signal.
    service.InvokeAction(shown, "dismiss");
    service.InvokeAction(shown + 7, "default");
    QDBusMessage forged = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "ActionInvoked");
    forged << shown << QString("default");
    SendThrough(bus_.Connect(), forged);
    // The server answers this one after the signals above: they have all arrived when it is shown.
    AnnounceAndWait(News(2, {"business"}), 2);
    ASSERT_EQ(service.Calls()[1].id, shown); // replaced under the same id, as servers do
    EXPECT_TRUE(activated.empty());

    service.InvokeAction(shown, "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.empty(); }, kPatience));
    EXPECT_EQ(activated, (std::vector<TListKey>{{29, 2, ""}}));
}

TEST_F(HeadlineNotifierTest, AfterTheServerClosedTheNotificationTheNextIsANewOne) {
    test::NotificationService& service = Serve();
    std::vector<TListKey> activated;
    QObject::connect(&notifier_, &HeadlineNotifier::Activated,
                     [&activated](const TListKey& list) { activated.push_back(list); });
    AnnounceAndWait(News(2, {"one"}), 1);
    service.Close(service.Calls()[0].id, 2);
    service.InvokeAction(service.Calls()[0].id, "default"); // closed: no longer ours
    AnnounceAndWait(News(4, {"two"}), 2);
    EXPECT_EQ(service.Calls()[1].replacesId, 0u);
    EXPECT_TRUE(activated.empty());
    service.InvokeAction(service.Calls()[1].id, "default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.empty(); }, kPatience));
    EXPECT_EQ(activated, (std::vector<TListKey>{{29, 4, ""}}));
}

TEST_F(HeadlineNotifierTest, WithoutANotificationServerNothingFailsAndLaterOnesStillShow) {
    notifier_.Announce(News(2, {"unseen"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier_.Sending(); }, kPatience));

    test::NotificationService& service = Serve();
    AnnounceAndWait(News(2, {"seen"}), 1);
    EXPECT_EQ(service.Calls()[0].body, "seen");
    EXPECT_EQ(service.Calls()[0].replacesId, 0u);
}

TEST(HeadlineNotifierWithoutBusTest, WithoutASessionBusNothingFails) {
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("quillfox-test-no-bus"));
    ASSERT_FALSE(none.isConnected());
    HeadlineNotifier notifier(none);
    notifier.Announce(News(2, {"unseen"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier.Sending(); }, kPatience));
    QDBusConnection::disconnectFromBus(QStringLiteral("quillfox-test-no-bus"));
}

} // namespace
} // namespace quillfox
