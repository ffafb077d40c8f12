/*
 * Gives the core one shared fake backend, built on first use, which tests reset by assignment.
 */
#include "fake_backend.h"

namespace coretest {

FakeBackend& Fake() {
  static FakeBackend backend;
  return backend;
}

}  // namespace coretest

namespace platform::core {

Backend& TheBackend() { return coretest::Fake(); }

}  // namespace platform::core
