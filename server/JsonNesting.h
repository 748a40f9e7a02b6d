#pragma once
// How deeply a JSON text nests, found by one flat scan before any parser sees it: the JSON
// library's dump and the signature's data string recurse once per level, so a text nested
// tens of thousands deep would overflow the stack. Costs one pass over the bytes.
#include <cstddef>
#include <string_view>

namespace backend {

class JsonNesting {
  public:
    // True when no array or object in `text` opens deeper than `maxDepth` levels. Brackets
    // inside strings (escapes included) do not count; the text need not be valid JSON.
    static bool Within(std::string_view text, size_t maxDepth);
};

}  // namespace backend
