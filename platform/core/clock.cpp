/*
 * Implements the two clocks. RealClock counts steady time from its construction and reads the
 * system wall clock. ManualClock keeps an atomic nanosecond count that moves only forward through
 * advance and setNow, and adds it to a settable wall start to give wall time.
 */
#include "platform/core/clock.h"

namespace core {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

Nanos RealClock::now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count();
}

std::chrono::system_clock::time_point RealClock::wallNow() const { return std::chrono::system_clock::now(); }

ManualClock::ManualClock(std::chrono::system_clock::time_point wallStart)
    : wallStartNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(wallStart.time_since_epoch()).count()) {}

std::chrono::system_clock::time_point ManualClock::defaultWallStart() {
    // 2024-06-01 12:00:00 UTC: a fixed, recognisable instant for reproducible runs.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1717243200));
}

std::chrono::system_clock::time_point ManualClock::wallNow() const {
    const auto ns = wallStartNs_.load(std::memory_order_acquire) + now();
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ns)));
}

void ManualClock::advance(Nanos by) {
    // Zero or negative steps are ignored, so time never runs backwards.
    if (by > 0) now_.fetch_add(by, std::memory_order_acq_rel);
}

void ManualClock::setNow(Nanos t) {
    // A failed exchange reloads cur, and the loop ends once cur is at least t. With now at 5,
    // setNow(3) leaves 5 and setNow(8) sets 8.
    Nanos cur = now_.load(std::memory_order_acquire);
    while (t > cur && !now_.compare_exchange_weak(cur, t, std::memory_order_acq_rel)) {
    }
}

void ManualClock::setWallStart(std::chrono::system_clock::time_point wallStart) {
    wallStartNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(wallStart.time_since_epoch()).count(),
                       std::memory_order_release);
}

}  // namespace core
