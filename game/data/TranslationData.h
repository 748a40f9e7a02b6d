#pragma once
// One row of the text table. Index is the key GetText looks up ("0" and "0.0" mark rows
// without a key); en_US is the text it answers. Key and zh_CN are carried but not read.
#include <string>

#include "engine/json/JsonFields.h"

struct TranslationData {
    std::string Key;
    std::string Index;
    std::string zh_CN;
    std::string en_US;
};
GLOBBIT_JSON_RECORD(TranslationData, Key, Index, zh_CN, en_US)
