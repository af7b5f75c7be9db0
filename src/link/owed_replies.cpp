/*
 * Matches each arriving reply to the oldest send time in a queue, and bounds every wait by the
 * last measured delay.
 */
#include "owed_replies.h"

#include <algorithm>

void OwedReplies::Took(Clock::time_point arrival)
{
    if (sent_.empty())
        return;
    lastDelay_ = arrival - sent_.front();
    sent_.pop_front();
}

void OwedReplies::ForgetDueBefore(Clock::time_point flushed)
{
    while (!sent_.empty() && sent_.front() + Patience() < flushed)
        sent_.pop_front();
}

OwedReplies::Clock::time_point OwedReplies::LastDue() const
{
    return sent_.empty() ? Clock::time_point{} : sent_.back() + Patience();
}

OwedReplies::Clock::duration OwedReplies::Patience() const
{
    const Clock::duration longest = LongestDelay;
    // A last delay of 300 ms gives 400 ms; with none measured yet, 1250 ms.
    return lastDelay_ ? std::min(longest, *lastDelay_ + Jitter) : longest;
}
