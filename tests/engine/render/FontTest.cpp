/*
 * Checks how characters the main font lacks are filled in from a second font. Each test sets the
 * fallback path and the wanted characters first and only then loads a Font, whose quads, fallback
 * glyph count and count of missing characters are compared. The fallback setting outlives any one
 * Font, so the fixture clears it after each test. The cases run from no fallback at all to a
 * character set too large for the default atlas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Font.h"

namespace {

// Every test leaves the process-wide fallback off again.
class FontFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(engine::Font::DefaultFallbackPath()))
            << "the CJK font is missing: bash scripts/install-deps.sh";
    }
    void TearDown() override { engine::Font::SetFallback("", ""); }

    // Quads laid out for `text`, and how many of its characters had no glyph.
    static std::pair<std::vector<engine::GlyphQuad>, int> Draw(const engine::Font& font,
                                                               const std::string& text) {
        std::vector<engine::GlyphQuad> quads;
        // The font keeps a running total of misses, so only the difference belongs to this text.
        const int before = font.MissingGlyphs();
        font.Layout(text, {0, 0}, 32.f, quads);
        return {quads, font.MissingGlyphs() - before};
    }
};

TEST_F(FontFallbackTest, BakesOnlyTheWantedCharactersTheMainFontLacks) {
    struct Case {
        const char* name;
        std::string fallbackPath;
        std::string wanted;
        std::string drawn;
        std::size_t characters;  // of `drawn`: one quad each
        std::size_t baked;       // glyphs taken from the fallback
        int missing;             // characters of `drawn` shown as '?'
    };
    const std::string cjk = engine::Font::DefaultFallbackPath();
    // In the second case ten characters are wanted and all ten are baked, though only five are
    // drawn. In the third, the repeated pair counts once and the Latin text adds nothing, which
    // leaves 2.
    const Case cases[] = {
        {"no fallback", "", "", "选择技能", 4, 0, 4},
        {"wanted and drawn", cjk, "选择你的第一个技能！", "选择技能！", 5, 10, 0},
        {"repeats and Latin are not baked twice", cjk, "技能 技能 Héros 100%", "技能", 2, 2, 0},
        {"a character nobody asked for", cjk, "选择", "选谢", 2, 2, 1},
        {"the fallback font is missing", "/no/such/font.ttc", "选择", "选择", 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Font::SetFallback(c.fallbackPath, c.wanted);
        engine::Font font;
        // Load succeeds even when the fallback file does not exist; its characters are then laid
        // out as '?'.
        ASSERT_TRUE(font.Load());
        EXPECT_EQ(font.FallbackGlyphs(), c.baked);
        EXPECT_EQ(font.AtlasSize(), engine::Font::kAtlasSize);
        const auto [quads, missing] = Draw(font, c.drawn);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(quads.size(), c.characters);
    }
}

TEST_F(FontFallbackTest, FallbackGlyphsHaveInkOfTheirOwnAndAMissOnlyWarnsOnce) {
    engine::Font::SetFallback(engine::Font::DefaultFallbackPath(), "你好");
    engine::Font font;
    ASSERT_TRUE(font.Load());
    const auto [quads, missing] = Draw(font, "你好?");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(missing, 0) << "a real '?' is not a missing glyph";
    EXPECT_NE(quads[0].uvMin, quads[1].uvMin) << "two characters, two places in the atlas";
    EXPECT_NE(quads[0].uvMin, quads[2].uvMin) << "not drawn as the '?' glyph";
    EXPECT_GT(quads[0].max.x - quads[0].min.x, 10.f);
    EXPECT_GT(font.Measure("你好", 32.f), font.Measure("??", 32.f));

    const int warnings = engine::Log::Count(engine::LogLevel::Warning);
    // One character three times: three misses are counted, but a single warning names its code
    // point.
    Draw(font, "谢谢谢");
    EXPECT_EQ(font.MissingGlyphs(), 3);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), warnings + 1);
    EXPECT_NE(engine::Log::LastLine(engine::LogLevel::Warning).find("U+8C22"), std::string::npos);
}

TEST_F(FontFallbackTest, TheAtlasGrowsForALargeCharacterSet) {
    std::string wanted;
    // For example 0x4E00 becomes the bytes E4 B8 80.
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 600; ++cp) {
        // Three-byte UTF-8 for the CJK block.
        wanted += char(0xE0 | (cp >> 12));
        wanted += char(0x80 | ((cp >> 6) & 0x3F));
        wanted += char(0x80 | (cp & 0x3F));
    }
    engine::Font::SetFallback(engine::Font::DefaultFallbackPath(), wanted);
    engine::Font font;
    ASSERT_TRUE(font.Load());
    EXPECT_GT(font.AtlasSize(), engine::Font::kAtlasSize);
    // Leaves room for a fallback font that lacks up to nine of the 600.
    EXPECT_GT(font.FallbackGlyphs(), 590u);
    // Each character occurs once in the text, so the misses are exactly those not baked.
    EXPECT_EQ(Draw(font, wanted).second, int(600 - font.FallbackGlyphs()));
}

}  // namespace
