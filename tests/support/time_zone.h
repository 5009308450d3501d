/*
 * Sets TZ for the object's lifetime and calls tzset so that local-time conversions follow the new
 * zone at once.
 */
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

// Runs with the TZ variable set, restoring it afterwards.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* tz) {
        // An absent TZ leaves saved_ empty, which the destructor turns back into unsetenv rather
        // than an empty value.
        if (const char* old = ::getenv("TZ")) saved_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZoneScope() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> saved_;
};
