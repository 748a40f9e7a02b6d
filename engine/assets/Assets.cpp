/*
 * Turns resource names into file paths below the roots and reads the files. Every lookup ends in
 * ResolveQuiet, which checks the name and searches the roots; Resolve adds the warnings for
 * callers that need the file. Roots and parsed layouts share one process-wide state, and replacing
 * the roots empties the layout cache.
 */
#include "engine/assets/Assets.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/assets/AssetRoots.h"
#include "engine/log/Log.h"
#include "engine/ui/UILayout.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct AssetState {
    std::vector<std::string> roots = DefaultRoots();
    // The transparent std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<const UILayout>, std::less<>> layouts;

    static std::vector<std::string> DefaultRoots() {
        std::vector<std::string> roots;
        for (const auto& root : AssetRoots::Roots()) roots.push_back(root.string());
        return roots;
    }
};

AssetState& State() {
    // Created on first use, which is also when the default roots are read from AssetRoots.
    static AssetState state;
    return state;
}

// Resource names stay inside their root: no absolute paths, no "..".
bool IsSafeName(std::string_view name) {
    if (name.empty()) return false;
    fs::path path{std::string(name)};
    // The leading slash and backslash are tested by hand because a backslash is an ordinary
    // character to a POSIX path.
    if (path.is_absolute() || path.has_root_name() || name.front() == '/' || name.front() == '\\')
        return false;
    // Compares whole path components: "ui/../x" is refused, while "a..b" is accepted.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

void Assets::SetRoots(std::vector<std::string> roots) {
    State().roots = std::move(roots);
    // Cached layouts, and remembered misses, came from the old roots and may differ under the new
    // ones.
    ClearCache();
}

const std::vector<std::string>& Assets::Roots() {
    return State().roots;
}

void Assets::ResetRoots() {
    SetRoots(AssetState::DefaultRoots());
}

std::string Assets::ResolveQuiet(std::string_view name, std::initializer_list<std::string_view> extensions) {
    if (!IsSafeName(name)) return {};
    // Root order outranks extension order: with {".wav", ".ogg"}, x.ogg in the first root wins
    // over x.wav in the second.
    for (const auto& root : State().roots) {
        fs::path base = fs::path(root) / std::string(name);
        if (IsFile(base)) return base.string();
        for (auto extension : extensions) {
            fs::path withExtension = base;
            // Appends to the name and replaces nothing: "panel.v2" with ".json" gives
            // "panel.v2.json", where replace_extension would give "panel.json".
            withExtension += std::string(extension);
            if (IsFile(withExtension)) return withExtension.string();
        }
    }
    return {};
}

std::string Assets::Resolve(std::string_view name, std::initializer_list<std::string_view> extensions) {
    // ResolveQuiet repeats this check; it is made here as well so that a refused name gets its own
    // warning and not the "missing" one.
    if (!IsSafeName(name)) {
        Log::WarningHere("refused resource name \"{0}\"", name);
        return {};
    }
    std::string path = ResolveQuiet(name, extensions);
    if (path.empty()) Log::WarningHere("missing resource \"{0}\"", name);
    return path;
}

bool Assets::Exists(std::string_view name, std::initializer_list<std::string_view> extensions) {
    return !ResolveQuiet(name, extensions).empty();
}

std::string Assets::LoadText(std::string_view name) {
    std::string path = Resolve(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::WarningHere("cannot read \"{0}\"", path);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> Assets::LoadBytes(std::string_view name) {
    std::string path = Resolve(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::WarningHere("cannot read \"{0}\"", path);
        return {};
    }
    // Stream buffer iterators copy each byte as it is; istream_iterator would skip whitespace.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Assets::SpritePath(std::string_view spriteName) {
    return Resolve("sprites/" + std::string(spriteName), {".png"});
}

// The first folder is searched quietly, so a sound found only in the second logs nothing. When
// both fail, the one warning names the "sounds/" path.
std::string Assets::SoundPath(std::string_view soundName) {
    // Effects live in "Audios"; "sounds" is still read for older asset folders.
    if (std::string path = ResolveQuiet("Audios/" + std::string(soundName), {".wav", ".ogg"}); !path.empty())
        return path;
    return Resolve("sounds/" + std::string(soundName), {".wav", ".ogg"});
}

std::string Assets::FontPath(std::string_view fontName) {
    return Resolve("fonts/" + std::string(fontName), {".ttf", ".otf"});
}

bool Assets::HasLayout(std::string_view layoutName) {
    return !ResolveQuiet("ui/" + std::string(layoutName), {".json"}).empty();
}

std::shared_ptr<const UILayout> Assets::LoadLayout(std::string_view layoutName) {
    auto& layouts = State().layouts;
    // A hit may hold null, for a layout already known to be missing or unparsable.
    if (auto found = layouts.find(layoutName); found != layouts.end()) return found->second;

    std::shared_ptr<const UILayout> layout;
    std::string path = ResolveQuiet("ui/" + std::string(layoutName), {".json"});
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        layout = UILayout::Parse(text.str(), &error);
        // The null result is cached below, so a broken file is reported once and not parsed again
        // until ClearCache.
        if (!layout) Log::WarningHere("{0}--->{1}", std::string(layoutName), error);
    }
    // A missing layout is remembered too, so a screen built in code asks the disk once.
    layouts.emplace(std::string(layoutName), layout);
    return layout;
}

void Assets::ClearCache() {
    // Callers still holding a layout keep it alive through their shared_ptr; only the cache's
    // share is dropped.
    State().layouts.clear();
}

}  // namespace engine
