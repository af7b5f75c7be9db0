#include "owed_replies.h"

#include <algorithm>

void OwedReplies::Expect(Clock::time_point sent) { owed_.push_back({sent, sent + LongestDelay}); }

void OwedReplies::Took(Clock::time_point arrival)
{
    if (owed_.empty())
        return;
    const Clock::time_point taken = owed_.front().sent;
    owed_.pop_front();
    for (Owed& later : owed_)
        later.due = std::min(later.due, arrival + (later.sent - taken) + Jitter);
}

// The due times grow with the send times, so the ones gone are at the front.
void OwedReplies::ForgetDueBefore(Clock::time_point flushed)
{
    while (!owed_.empty() && owed_.front().due < flushed)
        owed_.pop_front();
}

OwedReplies::Clock::time_point OwedReplies::LastDue() const
{
    return owed_.empty() ? Clock::time_point{} : owed_.back().due;
}
