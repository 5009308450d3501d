#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace core {

// Monotonic time in nanoseconds since the clock was made; wall time for dates on photos.
using Nanos = std::int64_t;

constexpr Nanos secondsToNanos(double s) { return static_cast<Nanos>(s * 1e9 + (s >= 0 ? 0.5 : -0.5)); }
constexpr double nanosToSeconds(Nanos n) { return static_cast<double>(n) / 1e9; }

class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
    virtual std::chrono::system_clock::time_point wallNow() const = 0;
    // True when waiting advances time at once instead of sleeping.
    virtual bool isManual() const = 0;
    double nowSeconds() const { return nanosToSeconds(now()); }
};

class RealClock final : public Clock {
public:
    RealClock();
    Nanos now() const override;
    std::chrono::system_clock::time_point wallNow() const override;
    bool isManual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Time moves only when told; wall time moves along with it from a settable start.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::system_clock::time_point wallStart = defaultWallStart());
    Nanos now() const override { return now_.load(std::memory_order_acquire); }
    std::chrono::system_clock::time_point wallNow() const override;
    bool isManual() const override { return true; }

    void advance(Nanos by);
    void advanceSeconds(double s) { advance(secondsToNanos(s)); }
    // Never moves backwards.
    void setNow(Nanos t);
    void setWallStart(std::chrono::system_clock::time_point wallStart);

    static std::chrono::system_clock::time_point defaultWallStart();

private:
    std::atomic<Nanos> now_{0};
    std::atomic<std::int64_t> wallStartNs_;
};

}  // namespace core
