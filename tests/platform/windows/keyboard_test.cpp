/*
 * Checks the two ways to ask for a key, which differ in whether a press since the last question is
 * remembered.
 */
#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

namespace Win {
namespace {

TEST(Keyboard, AShortPressIsReportedOnceAndAHeldKeyEveryTime) {
    pressKey(Key::Escape);
    releaseKey(Key::Escape);
    EXPECT_FALSE(GetKeyState(Key::Escape));
    // The key is already up. The press is reported once and used up by the asking.
    EXPECT_TRUE(GetAsyncKeyState(Key::Escape));
    EXPECT_FALSE(GetAsyncKeyState(Key::Escape));

    pressKey(Key::Escape);
    EXPECT_TRUE(GetAsyncKeyState(Key::Escape));
    EXPECT_TRUE(GetAsyncKeyState(Key::Escape));
    EXPECT_FALSE(GetAsyncKeyState(Key::Shift));
    releaseKey(Key::Escape);
    // The press was used up by the reads while the key was held, so nothing is left after the
    // release.
    EXPECT_FALSE(GetAsyncKeyState(Key::Escape));
}

}  // namespace
}  // namespace Win
