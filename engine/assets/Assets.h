#pragma once
// Resources by name. A name is a path below an assets root, without or with its
// extension ("ui/StartPanel", "sprites/hall_Shop"). Roots are searched in order; by
// default they are AssetRoots': the installed data folder, or in a build tree the
// generated assets the build tools write (sounds, sprites, meshes) first, then the
// repository's source assets. A missing resource logs a warning and gives an empty
// result; nothing here throws.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UILayout;

class Assets {
  public:
    // The roots searched, first match wins (default AssetRoots::Roots()); SetRoots
    // replaces them (and clears caches).
    static void SetRoots(std::vector<std::string> roots);
    static const std::vector<std::string>& Roots();
    static void ResetRoots();

    // The file path of a resource, or "" when no root holds it. The name is tried as
    // given, then with each extension appended. Names that are absolute or climb out
    // of a root ("..") are refused.
    static std::string Resolve(std::string_view name,
                               std::initializer_list<std::string_view> extensions = {});
    static bool Exists(std::string_view name, std::initializer_list<std::string_view> extensions = {});

    // Whole-file reads; "" / empty vector (and a warning) when missing or unreadable.
    static std::string LoadText(std::string_view name);
    static std::vector<uint8_t> LoadBytes(std::string_view name);

    // Kind-specific lookups: the folder and extensions each kind lives under.
    static std::string SpritePath(std::string_view spriteName);  // sprites/<name>.png
    static std::string SoundPath(std::string_view soundName);    // Audios/ (or sounds/) <name>.wav|.ogg
    static std::string FontPath(std::string_view fontName);      // fonts/<name>.ttf|.otf

    // The screen layout ui/<name>.json, parsed once and cached. Null when there is
    // no such file (quietly: screens may build themselves in code) or when it fails
    // to parse (with a warning).
    static std::shared_ptr<const UILayout> LoadLayout(std::string_view layoutName);
    static bool HasLayout(std::string_view layoutName);
    static void ClearCache();

  private:
    static std::string ResolveQuiet(std::string_view name,
                                    std::initializer_list<std::string_view> extensions);
};

}  // namespace engine
