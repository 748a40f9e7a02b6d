#pragma once
// An immutable string that copies by sharing: names and text keys that are copied with every
// instantiated object (a bullet's name, the skill row it carries) would otherwise allocate on
// each copy once they outgrow the string's inline buffer. Reads give a plain std::string.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

class SharedText {
  public:
    SharedText() = default;
    SharedText(const char* text) : SharedText(std::string(text ? text : "")) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(std::string text)
        : _text(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const SharedText&) = default;
    SharedText& operator=(const SharedText&) = default;

    const std::string& str() const { return _text ? *_text : Empty(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return !_text; }
    std::size_t size() const { return str().size(); }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a._text == b._text || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == std::string_view(b); }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }

  private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> _text;
};

}  // namespace engine

template <>
struct fmt::formatter<engine::SharedText> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const engine::SharedText& text, Context& context) const {
        return fmt::formatter<std::string_view>::format(std::string_view(text.str()), context);
    }
};
