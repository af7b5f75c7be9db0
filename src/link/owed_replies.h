#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

// The replies to queries that the link has not read yet. A programming adapter may pass
// the sensor's replies on late, but it keeps their order: each reply that arrives answers
// the oldest query still owed one, or a later one when the sensor never heard the older.
// Taking it for the oldest's reply can only lose a good reply, never take one reply for
// another; so the link takes a reply for the answer to a query only while every query
// owed one was the same command, and before a different command goes out it waits until
// no owed reply can come any more.
//
// When can it no longer come? No adapter holds a reply back for longer than LongestDelay.
// And an adapter's delay is a property of the adapter: from one reply to the next few it
// grows by less than Jitter. Once one reply has come, that lets the link stop waiting for
// the replies of attempts that the sensor never heard.
class OwedReplies {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds LongestDelay{1250};
    static constexpr std::chrono::milliseconds Jitter{100};

    // A query went out at `sent`, and its reply is awaited.
    void Expect(Clock::time_point sent) { sent_.push_back(sent); }
    // A reply arrived by `arrival`: it is counted as the oldest owed one, which makes its
    // delay look as long as it can have been.
    void Took(Clock::time_point arrival);
    // The input was thrown away at `flushed`: replies due before then have gone with it.
    void ForgetDueBefore(Clock::time_point flushed);
    // Forgets the owed replies, not the delay of the last one that came.
    void Clear() { sent_.clear(); }
    // Another adapter may be behind the port now.
    void ForgetDelay() { lastDelay_.reset(); }

    std::size_t Count() const { return sent_.size(); }
    bool Empty() const { return sent_.empty(); }
    // The time by which every owed reply has either come or will never come.
    Clock::time_point LastDue() const;

private:
    // The longest delay an owed reply can have.
    Clock::duration Patience() const;

    // When each owed query went out, oldest first.
    std::deque<Clock::time_point> sent_;
    std::optional<Clock::duration> lastDelay_;
};
