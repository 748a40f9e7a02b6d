#pragma once
// A packaged resource found by name: the name it was asked by and the file it is.
#include <string>

namespace Quorva {

struct Asset {
    std::string name;  // "Audios/Click"
    std::string path;  // the resolved file
};

}  // namespace Quorva
