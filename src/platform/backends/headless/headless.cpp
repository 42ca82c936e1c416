// SPDX-License-Identifier: MIT
// headless.cpp - the backend without a window.
//
// Nothing is shown and nothing sleeps: virtual time runs as fast as the
// machine draws. Keys come only from the key script; when the program waits
// and the script has nothing left, the run ends with status 3.
#include <memory>

#include "run/key_feeder.h"
#include "run/launch.h"

namespace nebulark::platform {

namespace {

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const RunOptions& options) : keys_(options.keys, options.dwell_ms, true) {}

    void advance(Host& host) override { keys_.advance(host); }

    void wait_input(Host& host, bool blocking) override {
        if (keys_.wait(host, blocking) == KeyFeeder::Wait::done) host.finish(3);
    }

    void end(Host&, int) override { keys_.report_drops(); }

private:
    KeyFeeder keys_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const RunOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace nebulark::platform
