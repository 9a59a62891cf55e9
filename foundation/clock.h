#pragma once

// The source of the local date and time: the system clock by default, a fixed clock that tests
// and the automation driver set and step.
namespace ov {

struct LocalTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime Now() const = 0;
};

class FixedClock : public Clock {
  public:
    explicit FixedClock(const LocalTime& time) : time_(time) {}
    LocalTime Now() const override { return time_; }
    void Set(const LocalTime& time) { time_ = time; }
    // Moves the clock on by whole seconds and hundredths, across days, months and years.
    void Advance(long seconds, int hundredths = 0);

  private:
    LocalTime time_;
};

// A local time as a count of seconds (no time zone is involved), and back: for stepping a
// clock and for timers that fall due on it.
long long SecondsOf(const LocalTime& time);
LocalTime TimeOfSeconds(long long seconds, int hundredths);

// The moment a local time is in the system's time zone, in seconds since 1970 (UTC).
long long MomentOf(const LocalTime& time);

// Installs a clock (null: the system clock again).
void InstallClock(const Clock* clock);
LocalTime ReadLocalTime();

}  // namespace ov
