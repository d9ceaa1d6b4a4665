#include "platform/resourcestore.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The program cannot run without its files: a missing one must reach the handler of uncaught
// errors rather than read as an empty file.
TEST(ResourceStoreTest, AMissingResourceThrowsNamingIt) {
    try {
        ResourceBytes(QStringLiteral("rslist0"));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "missing resource rslist0");
    }
}

}  // namespace
