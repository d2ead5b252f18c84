// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONValue.h"
#include "core/internet/HotelLoginSession.h"

#include <gtest/gtest.h>

using namespace carrowen;

namespace {

// 10:00 on some day, and minutes after it.
Date at(double minutesAfterTen) {
    // Tests HotelLoginSession, which follows a sign-in through a sequence of internet checks and
    // learns how long a sign-in lasts. at() turns minutes after a fixed reference time into a
    // Date, so every expected time reads as minutes after ten. estimateLength takes the last time
    // seen online and the time the login page came back, both in seconds after sign-in. updated
    // takes the earlier check, the new check, a handoff flag and the time, and returns the next
    // record. For an offline check it returns nullopt, and when there is nothing to learn it
    // returns the record unchanged.
    return dateFromReferenceSeconds(800000000.0 + minutesAfterTen * 60);
}

struct EstimateCase {
    const char* name;
    double sawOnlineMinutes;
    double expiredWithinMinutes;
    std::optional<double> expected;
};

} // namespace

TEST(HotelLoginSession, EstimateLength) {
    // The case names read each window as five minutes wider on both sides: online at 58 and
    // expired by 63 gives 53..68 minutes, where only one hour fits. With no usual length, a window
    // of at most twenty minutes gives the expiry itself: 15 and 25 widen to 10..30, giving 1500
    // seconds. A page back before ten minutes, or before the last online sighting, estimates
    // nothing.
    const EstimateCase cases[] = {
        {"only one hour fits 53..68 minutes", 58, 63, 3600},
        {"one to four hours all fit", 30, 270, std::nullopt},
        {"no usual length, narrow window gives the expiry", 15, 25, 1500},
        {"no usual length, window wider than twenty minutes", 15, 45, std::nullopt},
        {"page back within ten minutes", 5, 9, std::nullopt},
        {"page back before the last online sighting", 30, 20, std::nullopt},
        {"exactly ten minutes, twenty-minute window", 0, 10, 600},
        {"a day", 23 * 60 + 50, 24 * 60 + 10, 24 * 3600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            HotelLoginSession::estimateLength(c.sawOnlineMinutes * 60, c.expiredWithinMinutes * 60),
            c.expected)
            << c.name;
    }
}

TEST(HotelLoginSession, UsualLengthsAndExpiry) {
    EXPECT_EQ(HotelLoginSession::usualLengths.front(), 3600);
    // The usual lengths run from one hour to a week, and the sorted order is checked as well.
    EXPECT_EQ(HotelLoginSession::usualLengths.back(), 168 * 3600);
    EXPECT_TRUE(std::is_sorted(HotelLoginSession::usualLengths.begin(),
                               HotelLoginSession::usualLengths.end()));

    HotelLoginSession record{at(0), std::nullopt, 3600};
    // The expiry is the sign-in time plus the length, so one hour after at(0) is at(60).
    EXPECT_EQ(record.expiry(), at(60));
    record.length.reset();
    EXPECT_EQ(record.expiry(), std::nullopt);
}

TEST(HotelLoginSession, SignInLifecycleEstimatesAnHour) {
    const auto portal = InternetCheck::loginRequired("http://portal.example/login");
    HotelLoginSession record;

    // The user signs in: the first open check after the portal starts the sign-in.
    auto next = record.updated(portal, InternetCheck::online(), false, at(0));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->loggedInAt, at(0));
    EXPECT_EQ(next->lastOnline, at(0));

    next = next->updated(InternetCheck::online(), InternetCheck::online(), false, at(58));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->loggedInAt, at(0)) << "a later open check does not restart the sign-in";
    EXPECT_EQ(next->lastOnline, at(58));

    // Online at 58 and the page back at 63 narrow the length to one hour. The sign-in is then
    // closed, but lastOnline stays.
    next = next->updated(InternetCheck::online(), portal, false, at(63));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->length, 3600);
    EXPECT_EQ(next->loggedInAt, std::nullopt);
    EXPECT_EQ(next->lastOnline, at(58));
}

TEST(HotelLoginSession, SeveralCandidatesKeepTheEarlierLength) {
    const HotelLoginSession record{at(0), at(30), 7200};
    // Online at 30 and expired by 270 fit several usual lengths, so the stored 7200 is kept while
    // the sign-in is closed.
    auto next =
        record.updated(InternetCheck::online(), InternetCheck::loginRequired(), false, at(270));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->length, 7200);
    EXPECT_EQ(next->loggedInAt, std::nullopt);
}

TEST(HotelLoginSession, TwentyFiveMinutesAndTooEarly) {
    auto next = HotelLoginSession{at(0), at(15), std::nullopt}.updated(
        InternetCheck::online(), InternetCheck::loginRequired(), false, at(25));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->length, 1500);

    // Expiring at 9 minutes is too early to estimate, so the earlier 1500 stays, but the sign-in
    // is still closed.
    next = HotelLoginSession{at(0), at(5), 1500}.updated(
        InternetCheck::online(), InternetCheck::loginRequired(), false, at(9));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->length, 1500) << "a page back within ten minutes estimates nothing";
    EXPECT_EQ(next->loggedInAt, std::nullopt);
}

TEST(HotelLoginSession, PortalWithoutAKnownSignInLeavesTheRecord) {
    // Last online before the sign-in time, or no sign-in time at all: nothing to learn.
    const HotelLoginSession stale{at(10), at(5), 3600};
    // The record comes back equal rather than as nullopt: a login page with nothing to learn
    // leaves it as it was.
    EXPECT_EQ(stale.updated(std::nullopt, InternetCheck::loginRequired(), false, at(100)), stale);
    const HotelLoginSession noSignIn{std::nullopt, at(5), std::nullopt};
    EXPECT_EQ(noSignIn.updated(std::nullopt, InternetCheck::loginRequired(), false, at(100)),
              noSignIn);
}

TEST(HotelLoginSession, OfflineBetweenOnlineChecksChangesNothing) {
    HotelLoginSession record;
    // The handoff flag starts a sign-in even though there is no earlier check.
    auto afterHandoff = record.updated(std::nullopt, InternetCheck::online(), true, at(0));
    ASSERT_TRUE(afterHandoff);
    EXPECT_EQ(afterHandoff->loggedInAt, at(0)) << "a handoff starts a sign-in";

    EXPECT_EQ(
        afterHandoff->updated(InternetCheck::online(), InternetCheck::offline(), false, at(10)),
        std::nullopt)
        << "offline is not stored";
    // The check after the offline one compares with offline: no new sign-in.
    auto later =
        afterHandoff->updated(InternetCheck::offline(), InternetCheck::online(), false, at(20));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->loggedInAt, at(0));
    EXPECT_EQ(later->lastOnline, at(20));
}

TEST(HotelLoginSession, Coding) {
    // An empty record serializes as an empty object, with no null members.
    EXPECT_EQ(HotelLoginSession{}.toJSON().serialized(), "{}");

    const HotelLoginSession record{dateFromReferenceSeconds(100.5), dateFromReferenceSeconds(200),
                                   1500};
    // The members come out in alphabetical order, and the dates as seconds after the reference
    // date.
    EXPECT_EQ(record.toJSON().serialized(),
              R"({"lastOnline":200,"length":1500,"loggedInAt":100.5})");
    EXPECT_EQ(HotelLoginSession::fromJSON(record.toJSON()), record);

    struct Case {
        const char* json;
        bool readable;
    };
    // Each key may be missing or null. Wrong types, values too large for the clock or the length,
    // and a non-object all make the record unreadable.
    const Case cases[] = {
        {R"({})", true},
        {R"({"length":3600})", true},
        {R"({"loggedInAt":null})", true},
        {R"({"length":"3600"})", false},
        {R"({"loggedInAt":"yesterday"})", false},
        {R"({"lastOnline":1e300})", false}, // would overflow the clock
        {R"({"length":1e300})", false},
        {R"([])", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HotelLoginSession::fromJSON(JSONValue::parse(c.json)).has_value(), c.readable)
            << c.json;
    }
}
