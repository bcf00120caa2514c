// The seeded generator's integer draws: every value of a span equally likely. The span of 3 * 2^30 shows a
// plain multiply-and-shift's fault plainly: it makes every third value twice as likely as the others.
#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

TEST(Random, IntegerDrawsAreUniformOverTheSpan) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{-1610612736, 1610612736}, {0, 3}, {5, 11}};
    for (const Case& c : cases) {
        engine::Rng rng(11);
        const int draws = 60000;
        int thirds[3] = {0, 0, 0};
        for (int i = 0; i < draws; ++i) {
            const int v = rng.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            ++thirds[(static_cast<int64_t>(v) - c.a) % 3];
        }
        for (int k = 0; k < 3; ++k)  // 20000 expected; a 2:1:1 bias would give 30000
            EXPECT_NEAR(thirds[k], draws / 3, 800) << c.a << ".." << c.b << ", residue " << k;
    }
}

TEST(Random, EmptySpanGivesItsStartAndDrawsNothing) {
    engine::Rng rng(4), twin(4);
    EXPECT_EQ(rng.Range(7, 7), 7);
    EXPECT_EQ(rng.Range(7, 2), 7);
    EXPECT_EQ(rng.NextU32(), twin.NextU32());
}

}  // namespace
