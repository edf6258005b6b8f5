#pragma once

// A real tinyproxy on 127.0.0.1 and a free port, started for a test and stopped with it.
// With credentials set it asks for Basic authentication (407 without them).

#include "support/temp_dir.h"

#include <string>
#include <sys/types.h>

namespace quillfox::test {

class Tinyproxy {
public:
    // Starts tinyproxy; empty user means no authentication. Aborts the test binary when
    // tinyproxy is missing or does not come up, which the test setup should have prevented.
    explicit Tinyproxy(const std::string& user = "", const std::string& password = "");
    ~Tinyproxy();
    Tinyproxy(const Tinyproxy&) = delete;
    Tinyproxy& operator=(const Tinyproxy&) = delete;

    int port() const { return port_; }
    // The proxy's log, which names every request it forwarded.
    std::string Log() const;

private:
    // Removed after the destructor has stopped tinyproxy.
    TempDir folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace quillfox::test
