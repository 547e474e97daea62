#pragma once

namespace e2e {

// Started with this argument, the test program only reports the
// screen-saver-running flag, as its exit code, and ends.
constexpr const char* kReportFlagArgument = "--report-screensaver-running";

}  // namespace e2e
