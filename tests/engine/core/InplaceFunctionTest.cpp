/*
 * Checks that a copyable function wrapper treats null callables as empty and releases its captures
 * exactly once, watched through a shared pointer's use count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/InplaceFunction.h"

namespace {

using Fn = engine::InplaceFunction<int(int), 64>;

int Twice(int x) {
    return 2 * x;
}

}  // namespace

TEST(InplaceFunctionTest, EmptyFormsStayEmptyAndCallingOneThrows) {
    const std::function<int(int)> none;
    int (*nothing)(int) = nullptr;
    for (const Fn& f : {Fn(), Fn(nullptr), Fn(none), Fn(nothing)}) {
        EXPECT_FALSE(f);
        EXPECT_TRUE(f == nullptr);
        EXPECT_THROW(f(1), std::bad_function_call);
    }
    EXPECT_EQ(Fn(&Twice)(4), 8);
    EXPECT_EQ(Fn(std::function<int(int)>(&Twice))(5), 10);
}

TEST(InplaceFunctionTest, CopiesMovesAndResetsOwnTheirCapturesExactlyOnce) {
    auto held = std::make_shared<int>(3);
    Fn f = [held, count = 0](int x) mutable { return *held + x + ++count; };
    EXPECT_EQ(held.use_count(), 2);
    // The sum is 3 held + 1 passed + the counter, which goes to 1 here and to 2 in the next call.
    EXPECT_EQ(f(1), 5);  // a mutable callable keeps its state between calls, as with std::function
    EXPECT_EQ(f(1), 6);

    Fn copy = f;
    EXPECT_EQ(held.use_count(), 3);
    // The copy starts from a counter of 2, so 3 + 1 + 3; the original's counter stays at 2 and
    // gives 3 + 0 + 3 after the move.
    EXPECT_EQ(copy(1), 7) << "a copy takes the state as it was";
    Fn moved = std::move(f);
    EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): a move leaves the source empty
    EXPECT_EQ(held.use_count(), 3);
    EXPECT_EQ(moved(0), 6);

    copy = moved;  // assigning over a callable destroys the old one
    EXPECT_EQ(held.use_count(), 3);
    // The counter came over at 3, so 3 + 0 + 4.
    EXPECT_EQ(copy(0), 7);
    moved = nullptr;
    copy = &Twice;
    // Both wrappers have let go of the pointer, so held is its sole owner.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_EQ(copy(2), 4);
}
