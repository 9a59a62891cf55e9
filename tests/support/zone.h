#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ov::test {

// The process's time zone is `zone` for as long as this lives; the one before comes back.
class ZoneOverride {
  public:
    explicit ZoneOverride(const char* zone) {
        if (const char* before = std::getenv("TZ")) before_ = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneOverride() {
        if (before_)
            setenv("TZ", before_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

  private:
    std::optional<std::string> before_;
};

}  // namespace ov::test
