#include "engine/log/CallerName.h"

#include <cctype>

namespace engine {
namespace {

// The name before the parameter list: the first "(" outside template arguments that is
// not the "()" of an "operator()".
std::string_view BeforeParameters(std::string_view pretty) {
    int depth = 0;
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        const char c = pretty[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (c != '(' || depth != 0) continue;
        if (pretty.substr(0, i).ends_with("operator") && i + 1 < pretty.size() && pretty[i + 1] == ')') {
            ++i;
            continue;
        }
        return pretty.substr(0, i);
    }
    return pretty;
}

// Drops the return type and specifiers: the name starts after the last space outside
// template arguments.
std::string_view WithoutReturnType(std::string_view head) {
    int depth = 0;
    for (std::size_t i = head.size(); i-- > 0;) {
        const char c = head[i];
        if (c == '>') ++depth;
        if (c == '<' && depth > 0) --depth;
        if (c == ' ' && depth == 0) return head.substr(i + 1);
    }
    return head;
}

// "Pool<T>" -> "Pool".
std::string_view WithoutTemplateArguments(std::string_view name) {
    return name.substr(0, name.find('<'));
}

bool IsClassName(std::string_view scope) {
    return !scope.empty() && std::isupper(static_cast<unsigned char>(scope.front()));
}

}  // namespace

CallerName::Parts CallerName::Split(std::string_view pretty) {
    const std::string_view name = WithoutReturnType(BeforeParameters(pretty));
    // The last two "::"-separated parts outside template arguments.
    std::string_view previous, last;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const bool end = i == name.size();
        const char c = end ? ':' : name[i];
        if (c == '<') ++depth;
        if (c == '>' && depth > 0) --depth;
        if (depth != 0 || c != ':') continue;
        if (!end && (i + 1 >= name.size() || name[i + 1] != ':')) continue;
        previous = last;
        last = name.substr(start, i - start);
        start = i + 2;
        ++i;
    }
    Parts parts;
    parts.function = WithoutTemplateArguments(last);
    const std::string_view scope = WithoutTemplateArguments(previous);
    if (IsClassName(scope)) parts.scope = scope;
    return parts;
}

std::string_view CallerName::FileStem(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path.substr(0, path.find('.'));
}

}  // namespace engine
