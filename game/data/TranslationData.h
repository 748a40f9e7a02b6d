#pragma once
// One row of the text table. Index is the key GetText looks up ("0" and "0.0" mark rows
// without a key); en_US is the text it answers. Key and zh_CN are carried but not read.
#include <string>

struct TranslationData {
    std::string Key;
    std::string Index;
    std::string zh_CN;
    std::string en_US;

    template <typename Visitor>
    static void Fields(Visitor& v, TranslationData& r) {
        v("Key", r.Key);
        v("Index", r.Index);
        v("zh_CN", r.zh_CN);
        v("en_US", r.en_US);
    }
};
