/*
 * Checks which part of a Filled image is shown for a table of fill settings, then that a Simple
 * image ignores the amount. One Image is reconfigured for each row; FilledFraction samples
 * IsFilledAt to measure the area, and hand-picked points pin down where that area lies.
 */
#include <gtest/gtest.h>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace {

// Share of a fine grid of the rectangle that the image shows.
float FilledFraction(const Image& image) {
    // Samples sit at cell centres, 400 x 400 = 160000 of them, so none falls on the rectangle's
    // border. IsFilledAt takes fractions of the rectangle with y upward, and each true result adds
    // 1.
    const int n = 400;
    int filled = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) filled += image.IsFilledAt({(x + 0.5f) / n, (y + 0.5f) / n});
    return static_cast<float>(filled) / (n * n);
}

struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method: in the Radial360 rows 0 is bottom, 1 right and
    // 2 top, while for Horizontal 0 is left and 1 right.
    int origin;
    bool clockwise;
    float amount;
    float fraction;               // of the rectangle's area
    // Area alone cannot tell a sector from its mirror image. For an eighth clockwise from the
    // bottom, (0.2, 0.05) is about 34 degrees past straight down and shown; (0.05, 0.3) is about
    // 66 degrees past, beyond the 45, and hidden.
    std::vector<Vector2> inside;  // points shown
    std::vector<Vector2> outside;
};

TEST(ImageFillTest, FillAmountsShowTheExpectedPartOfTheRectangle) {
    EngineContext ctx;
    auto& image = GameObject::Create("Bar").AddComponent<Image>();
    image.SetType(ImageType::Filled);
    // Sectors of a square seen from its centre cover an eighth of it per 45 degrees.
    const FillCase cases[] = {
        {"radial from the top, clockwise, a quarter",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         0.25f,
         {{0.9f, 0.9f}, {0.6f, 0.99f}},
         {{0.1f, 0.9f}, {0.9f, 0.1f}}},
        {"radial from the top, counter-clockwise",
         FillMethod::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {{0.1f, 0.9f}},
         {{0.9f, 0.9f}}},
        {"radial from the bottom, clockwise, an eighth",
         FillMethod::Radial360,
         0,
         true,
         0.125f,
         0.125f,
         {{0.2f, 0.05f}},
         {{0.05f, 0.3f}, {0.8f, 0.05f}}},
        {"radial from the bottom, three eighths",
         FillMethod::Radial360,
         0,
         true,
         0.375f,
         0.375f,
         {{0.05f, 0.3f}, {0.05f, 0.55f}},
         {{0.1f, 0.95f}, {0.9f, 0.95f}}},
        {"radial from the right, half", FillMethod::Radial360, 1, true, 0.5f, 0.5f, {{0.5f, 0.1f}}, {{0.5f, 0.9f}}},
        {"empty", FillMethod::Radial360, 0, true, 0.0f, 0.0f, {}, {{0.5f, 0.5f}, {0.1f, 0.1f}}},
        {"full", FillMethod::Radial360, 0, true, 1.0f, 1.0f, {{0.5f, 0.0f}, {0.0f, 1.0f}}, {}},
        {"half turn from the bottom edge, clockwise, half",
         FillMethod::Radial180,
         0,
         true,
         0.5f,
         0.5f,
         {{0.1f, 0.9f}},
         {{0.9f, 0.9f}}},
        {"quarter turn from the bottom-left corner, half",
         FillMethod::Radial90,
         0,
         true,
         0.5f,
         0.5f,
         {{0.2f, 0.9f}},
         {{0.9f, 0.2f}}},
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {{0.2f, 0.5f}}, {{0.4f, 0.5f}}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {{0.8f, 0.5f}}, {{0.6f, 0.5f}}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.75f, 0.75f, {{0.5f, 0.3f}}, {{0.5f, 0.2f}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The image carries its state from row to row, so each row sets all four properties.
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        EXPECT_NEAR(FilledFraction(image), c.fraction, 0.005f);
        for (Vector2 p : c.inside) EXPECT_TRUE(image.IsFilledAt(p)) << p.x << ", " << p.y;
        for (Vector2 p : c.outside) EXPECT_FALSE(image.IsFilledAt(p)) << p.x << ", " << p.y;
    }
    // A simple image shows everything whatever its fill amount; outside the rectangle nothing is shown.
    image.SetType(ImageType::Simple);
    image.SetFillAmount(0.1f);
    EXPECT_NEAR(FilledFraction(image), 1.0f, 1e-6f);
    EXPECT_FALSE(image.IsFilledAt({1.2f, 0.5f}));
    // Amounts above 1 are clamped, so 1.7 reads back as 1.
    image.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

}  // namespace
