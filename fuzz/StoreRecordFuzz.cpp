// libFuzzer target: what the save store decodes. A row of any type tag and storage class is
// read back through every typed load, and a stored pair of message lists is read the way the
// web manager restores it at the next start.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "engine/json/JsonRecords.h"
#include "engine/log/Log.h"
#include "engine/store/KeyValueDb.h"
#include "framework/backend/MyReportEvent.h"
#include "framework/backend/WebManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<engine::KeyValueDb> rows;
    if (!rows) {
        engine::Log::SetLevel(engine::LogLevel::Off);
        engine::JsonRecords::Register<Quorva::MyReportEvent>(Quorva::MyReportEvent::kTypeName);
        rows = std::make_unique<engine::KeyValueDb>(":memory:", "FuzzStore", engine::LogLevel::Debug);
    }
    if (size < 2) return 0;
    const auto type = static_cast<engine::StoredType>(data[0] % 7);
    const std::string value(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (data[1] % 4) {
        case 0: {
            std::int64_t integer = 0;
            for (std::size_t i = 2; i < size && i < 10; ++i) integer = integer << 8 | data[i];
            rows->PutInteger("k", type, integer);
            break;
        }
        case 1: {
            double real = 0.0;
            if (size >= 10) std::memcpy(&real, data + 2, sizeof real);
            rows->PutReal("k", type, real);
            break;
        }
        case 2:
            rows->PutText("k", type, value);
            break;
        default:
            rows->PutBlob("k", type, std::as_bytes(std::span(value.data(), value.size())));
            break;
    }
    (void)rows->LoadInt("fuzz", "k");
    (void)rows->LoadFloat("fuzz", "k");
    (void)rows->LoadString("fuzz", "k");
    (void)rows->LoadIntArray("fuzz", "k");
    (void)rows->LoadDateTime("fuzz", "k");

    // The stored message lists: the input's halves as "MSGLIST" and "MSGDATACLASSLIST".
    const std::size_t half = value.size() / 2;
    bool rewrite = false;
    for (const auto& message :
         Quorva::WebManager::ReadStoredReports(value.substr(0, half), value.substr(half), rewrite))
        (void)message->storedEntry.size();
    return 0;
}
