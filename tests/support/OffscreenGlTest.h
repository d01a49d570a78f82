#pragma once
// A fixture base for tests that draw offscreen: one GL context for the whole suite, made before
// its first test and dropped after its last, with the GL driver pinned as the game pins it.
#include <gtest/gtest.h>

#include "render/OffscreenContext.h"
#include "support/KeepGlDriver.h"

namespace heist::testing {

template <class Base = ::testing::Test>
class OffscreenGlTest : public Base {
 public:
  static void SetUpTestSuite() {
    context_ = new OffscreenContext();
    KeepGlDriverLoaded();
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

 protected:
  // Each test's SetUp asserts it: ASSERT_TRUE(GlContext().Valid()) << GlContext().Error().
  static const OffscreenContext& GlContext() { return *context_; }

 private:
  inline static OffscreenContext* context_ = nullptr;
};

}  // namespace heist::testing
