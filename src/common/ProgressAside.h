#pragma once
#include "common/Progress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

namespace morvane {

// Runs work on a thread of its own while this thread tells progress how far it is, so that the
// window that waits stays painted and its cancel is heard. The work is handed a Progress that any
// of its threads may call: it keeps how far the work is and answers false, from then on, once the
// shown progress asked to stop. Progress is told once before the work starts (of the total given,
// 0 when it is not known yet) and, unless it asked to stop, once when the work has ended.
// Answers what the work answers.
template <class Work>
auto runAside(const Progress& shown, qint64 total, Work&& work)
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> whole{total};
    std::atomic<bool> stop{!tell(shown, 0, total)};
    const Progress aside = [&](qint64 d, qint64 t) {
        whole = t;
        done = d;
        return !stop;
    };
    // The two are stored apart: a done read before its total changed is held within it.
    auto told = [&] {
        const qint64 t = whole;
        return tell(shown, t > 0 ? std::min<qint64>(done, t) : 0, t);
    };
    auto result = std::async(std::launch::async, [&] { return work(aside); });
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (!stop && !told())
            stop = true;
    if (!stop) {
        const qint64 end = std::max<qint64>(whole, 1);
        tell(shown, end, end);
    }
    return result.get();
}

} // namespace morvane
