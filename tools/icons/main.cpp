// icons: the game's sprites and icons as PNG files.
// With the Game Icons set (an Iconify JSON file) and rsvg-convert, each sprite is one glyph
// of the set, tinted and laid on a rounded, shaded background. Without them, the sprite is
// drawn here from simple shapes, so the build always yields every sprite the screens load.
#include <stb_image_write.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 128;

struct Sprite {
    std::string name;
    std::string glyph;  // name in the icon set; empty: background only (an empty slot)
    const char* top;    // background gradient, top and bottom colours
    const char* bottom;
    const char* ink;  // glyph colour
};

// Active skills sit on warm backgrounds, passive ones on cool ones, matching the HUD's red
// and blue slots.
std::vector<Sprite> Sprites() {
    const char* redTop = "#ff8a65";
    const char* redBottom = "#d84315";
    const char* blueTop = "#64b5f6";
    const char* blueBottom = "#1565c0";
    const char* goldTop = "#ffe082";
    const char* goldBottom = "#ff8f00";
    std::vector<Sprite> s;
    // By skill type: 0 jelly ball, 1 sticky aura, 2 bubble fan, 3 needle shot, 4 burst bubble,
    // 5 lightning, 6 meteorite, 7 orbit blades, 8 tornado, 9 black hole, 10 jelly shock,
    // 11 rocket barrage, 12 ice spikes, 13 thunderstorm, 14 comet.
    const char* active[15] = {
        "water-bolt",     "aura",          "bubbles",         "energy-arrow",    "plasma-bolt",
        "lightning-trio", "meteor-impact", "spinning-blades", "tornado",         "vortex",
        "sonic-boom",     "missile-swarm", "ice-bolt",        "lightning-storm", "comet-spark"};
    for (int i = 0; i < 15; ++i)
        s.push_back({"SI" + std::to_string(i), active[i], redTop, redBottom, "#fffaf0"});
    const char* passive[9] = {"biceps",       "checked-shield", "sprint", "heart-plus", "double-shot",
                              "regeneration", "magnet",         "expand", "hourglass"};
    for (int i = 0; i < 9; ++i)
        s.push_back({"SI" + std::to_string(15 + i), passive[i], blueTop, blueBottom, "#f0f8ff"});
    s.push_back({"SI24", "two-coins", goldTop, goldBottom, "#fff8e1"});
    s.push_back({"imageR", "", "#8d4a3c", "#5d2a20", "#ffffff"});
    s.push_back({"imageB", "", "#3c5a8d", "#20365d", "#ffffff"});
    s.push_back({"video", "video-camera", "#81c784", "#2e7d32", "#ffffff"});
    s.push_back({"ticket", "ticket", "#f48fb1", "#c2185b", "#ffffff"});
    s.push_back({"coin", "two-coins", goldTop, goldBottom, "#fff8e1"});
    s.push_back({"hall_Shop", "shop", "#ffcc80", "#ef6c00", "#ffffff"});
    s.push_back({"hall_Jelly", "jelly", "#b39ddb", "#5e35b1", "#ffffff"});
    s.push_back({"settlement_sd", "death-skull", "#90a4ae", "#37474f", "#ffffff"});
    s.push_back({"settlement_jb", "two-coins", goldTop, goldBottom, "#fff8e1"});
    s.push_back({"Shop_Coin", "coins", goldTop, goldBottom, "#fff8e1"});
    s.push_back({"Shop_Ticket", "ticket", "#f48fb1", "#ad1457", "#ffffff"});
    // The hall's bobbing upgrade arrows, the hero screen's "selected" mark.
    s.push_back({"hall_Arrow", "upgrade", "#aed581", "#558b2f", "#ffffff"});
    s.push_back({"check", "check-mark", "#aed581", "#33691e", "#ffffff"});
    // The hero screen's attribute lines, named after the attributes (the passive skills' glyphs,
    // which raise the same attributes, then income and experience).
    const char* attribute[11] = {"Attack",      "Defence",      "Speed",        "HitPoint",
                                 "SkillCpoies", "Regeneration", "CollectRange", "AttackRange",
                                 "CoolDown",    "Income",       "ExtraExp"};
    const char* attributeGlyph[11] = {"biceps",      "checked-shield", "sprint",        "heart-plus",
                                      "double-shot", "regeneration",   "magnet",        "expand",
                                      "hourglass",   "two-coins",      "star-formation"};
    for (int i = 0; i < 11; ++i)
        s.push_back({attribute[i], attributeGlyph[i], blueTop, blueBottom, "#f0f8ff"});
    return s;
}

std::string Svg(const Sprite& sprite, const std::string& body) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kSize) +
                      "\" height=\"" + std::to_string(kSize) + "\" viewBox=\"0 0 512 512\">";
    svg +=
        "<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" "
        "stop-color=\"";
    svg += sprite.top;
    svg += "\"/><stop offset=\"1\" stop-color=\"";
    svg += sprite.bottom;
    svg += "\"/></linearGradient></defs>";
    svg +=
        "<rect x=\"12\" y=\"12\" width=\"488\" height=\"488\" rx=\"104\" fill=\"url(#bg)\" "
        "stroke=\"#ffffff\" "
        "stroke-opacity=\"0.55\" stroke-width=\"14\"/>";
    if (body.empty()) {
        // An empty slot: a faint inner ring only.
        svg +=
            "<rect x=\"72\" y=\"72\" width=\"368\" height=\"368\" rx=\"72\" fill=\"none\" stroke=\"#ffffff\" "
            "stroke-opacity=\"0.25\" stroke-width=\"12\"/>";
    } else {
        // A soft shadow under the glyph, then the glyph itself.
        svg +=
            "<g transform=\"translate(78 86) scale(0.69)\" color=\"#000000\" fill=\"#000000\" "
            "opacity=\"0.25\">" +
            body + "</g>";
        svg += "<g transform=\"translate(78 74) scale(0.69)\" color=\"";
        svg += sprite.ink;
        svg += "\" fill=\"";
        svg += sprite.ink;
        svg += "\">" + body + "</g>";
    }
    svg += "</svg>";
    return svg;
}

struct Rgb {
    float r, g, b;
};

Rgb Parse(const char* hex) {
    unsigned v = unsigned(std::strtoul(hex + 1, nullptr, 16));
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

// Signed distance to a rounded square centred in the sprite.
float RoundedBox(float x, float y, float half, float radius) {
    float qx = std::abs(x) - half + radius, qy = std::abs(y) - half + radius;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// The fallback: a shaded rounded square with one simple shape chosen from the name.
bool DrawFallback(const Sprite& sprite, const fs::path& out) {
    std::vector<unsigned char> px(kSize * kSize * 4, 0);
    Rgb top = Parse(sprite.top), bottom = Parse(sprite.bottom), ink = Parse(sprite.ink);
    size_t hash = std::hash<std::string>{}(sprite.name);
    int shape = sprite.glyph.empty() ? -1 : int(hash % 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            float box = RoundedBox(u, v, 0.95f, 0.4f);
            float alpha = std::clamp(0.5f - box * kSize / 2, 0.f, 1.f);
            float t = (v + 1) / 2;
            Rgb c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                  top.b + (bottom.b - top.b) * t};
            float d = 1;  // distance to the shape; < 0 inside
            switch (shape) {
                case 0:
                    d = std::hypot(u, v) - 0.5f;
                    break;  // disc
                case 1:
                    d = std::abs(u) + std::abs(v) - 0.6f;
                    break;  // diamond
                case 2:
                    d = std::abs(std::hypot(u, v) - 0.42f) - 0.12f;
                    break;  // ring
                case 3:
                    d = std::max(std::abs(u) - 0.16f, std::abs(v) - 0.55f);  // plus
                    d = std::min(d, std::max(std::abs(u) - 0.55f, std::abs(v) - 0.16f));
                    break;
                default:
                    break;
            }
            float k = std::clamp(0.5f - d * kSize / 2, 0.f, 1.f);
            c = {c.r + (ink.r - c.r) * k, c.g + (ink.g - c.g) * k, c.b + (ink.b - c.b) * k};
            unsigned char* p = &px[(y * kSize + x) * 4];
            p[0] = (unsigned char)(c.r * 255);
            p[1] = (unsigned char)(c.g * 255);
            p[2] = (unsigned char)(c.b * 255);
            p[3] = (unsigned char)(alpha * 255);
        }
    }
    return stbi_write_png(out.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

// A white ring on a clear ground: the revive countdown fills it radially.
bool DrawRing(const fs::path& out) {
    std::vector<unsigned char> px(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            float d = std::abs(std::hypot(u, v) - 0.84f) - 0.12f;
            unsigned char* p = &px[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(std::clamp(0.5f - d * kSize / 2, 0.f, 1.f) * 255);
        }
    return stbi_write_png(out.string().c_str(), kSize, kSize, 4, px.data(), kSize * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icons <icons.json or -> <rsvg-convert or -> <output folder>\n");
        return 2;
    }
    fs::path setFile = argv[1];
    std::string rsvg = argv[2];
    fs::path outDir = argv[3];
    std::error_code ec;
    fs::create_directories(outDir, ec);

    nlohmann::json set;
    bool haveSet = false;
    if (setFile != "-" && fs::exists(setFile) && rsvg != "-" && fs::exists(rsvg)) {
        std::ifstream in(setFile);
        set = nlohmann::json::parse(in, nullptr, false);
        haveSet = !set.is_discarded() && set.contains("icons");
    }
    if (!haveSet) std::printf("icons: icon set or rsvg-convert missing, drawing fallback shapes\n");

    fs::path work = outDir / ".svg";
    fs::create_directories(work, ec);
    int fromSet = 0, drawn = 0;
    for (const Sprite& sprite : Sprites()) {
        fs::path png = outDir / (sprite.name + ".png");
        bool done = false;
        if (haveSet) {
            std::string body;
            if (!sprite.glyph.empty()) {
                auto it = set["icons"].find(sprite.glyph);
                if (it != set["icons"].end()) body = (*it).value("body", "");
            }
            if (sprite.glyph.empty() || !body.empty()) {
                fs::path svgPath = work / (sprite.name + ".svg");
                std::ofstream(svgPath) << Svg(sprite, body);
                // Every argument is a path this tool made itself inside the build folder.
                std::string cmd = "\"" + rsvg + "\" -w " + std::to_string(kSize) + " -h " +
                                  std::to_string(kSize) + " -o \"" + png.string() + "\" \"" +
                                  svgPath.string() + "\"";
                done = std::system(cmd.c_str()) == 0 && fs::exists(png);
                if (done) ++fromSet;
            }
        }
        if (!done) {
            if (!DrawFallback(sprite, png)) {
                std::fprintf(stderr, "icons: cannot write %s\n", png.string().c_str());
                return 1;
            }
            ++drawn;
        }
    }
    if (!DrawRing(outDir / "ring.png")) {
        std::fprintf(stderr, "icons: cannot write the ring\n");
        return 1;
    }
    std::printf("icons: %d sprites from the icon set, %d drawn as fallback shapes, in %s\n", fromSet, drawn,
                outDir.string().c_str());
    return 0;
}
