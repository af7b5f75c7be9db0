#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

// The replies to queries that the link has not read yet. A programming adapter may pass
// the sensor's replies on late, but it keeps their order: each reply that arrives answers
// the oldest query still owed one, or a later one when the sensor never heard the older.
// Taking it for the oldest's reply can only lose a good reply, never take one reply for
// another; so the link takes a reply for the answer to a query only while every query
// owed one was the same command, and before a different command goes out it waits until
// no owed reply can come any more.
//
// When can it no longer come? No adapter holds a reply back for longer than LongestDelay.
// Once one reply has come, the later ones come no later than the spacing of their commands
// after it, give or take Jitter: an adapter's delay is a property of the adapter, and
// changes little from one reply to the next. That lets the link stop waiting for the
// replies of attempts that the sensor never heard.
class OwedReplies {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds LongestDelay{1250};
    static constexpr std::chrono::milliseconds Jitter{100};

    // A query went out at `sent`, and its reply is awaited.
    void Expect(Clock::time_point sent);
    // A reply arrived by `arrival`: it is counted as the oldest owed one.
    void Took(Clock::time_point arrival);
    // The input was thrown away at `flushed`: replies due before then have gone with it.
    void ForgetDueBefore(Clock::time_point flushed);
    void Clear() { owed_.clear(); }

    std::size_t Count() const { return owed_.size(); }
    bool Empty() const { return owed_.empty(); }
    // The time by which every owed reply has either come or will never come.
    Clock::time_point LastDue() const;

private:
    struct Owed {
        Clock::time_point sent;
        Clock::time_point due;
    };
    std::deque<Owed> owed_;
};
