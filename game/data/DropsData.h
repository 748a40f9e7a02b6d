#pragma once
// One row of the drop table: cumulative gem-colour thresholds for one enemy kind.
// A draw x in [0, 1]: green below Value, blue below Value1, yellow below Value2, red above.
#include <string>

struct DropsData {
    std::string Type;  // label only
    float Value = 0;
    float Value1 = 0;
    float Value2 = 0;

    template <typename Visitor>
    static void Fields(Visitor& v, DropsData& r) {
        v("Type", r.Type);
        v("Value", r.Value);
        v("Value1", r.Value1);
        v("Value2", r.Value2);
    }
};
