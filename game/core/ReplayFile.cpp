/*
 * Saves a recorded session as gzip-compressed text, reads it back, and copies the two stores into
 * and out of a replay. The text has a fixed order: header lines, save and preference values,
 * frames, checks, report, end. Write and Read walk through it in step, with each frame stored as
 * its difference from the one before, so a change to one needs the matching change in the other.
 * Floats travel as hexadecimal bit patterns, which bring back the exact value.
 */
#include "game/core/ReplayFile.h"

#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/log/Log.h"
#include "engine/store/DataPaths.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveStore.h"
#include "framework/backend/Constant.h"
#include "game/core/DailyRun.h"
#include "game/data/DataFile.h"

#ifndef GLOBBIT_SOURCE_REVISION
// Used when the build defines no revision; such builds of one version all give the same ThisBuild
// text.
#define GLOBBIT_SOURCE_REVISION "unknown"
#endif

namespace {

// --- text helpers ---

std::string Escape(std::string_view text) {
    if (text.empty()) return "%";  // an empty token still takes its place on the line
    std::string out;
    for (const unsigned char c : text) {
        // Leaves only visible ASCII, so a token can't contain the spaces and newlines that Read
        // splits on: "a b" becomes "a%20b". The unsigned char in the loop keeps bytes from 0x80 up
        // out of the negative range.
        if (c <= 0x20 || c == '%' || c >= 0x7f)
            out += fmt::format("%{0:02X}", static_cast<unsigned>(c));
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Report lines keep their spaces: only what would break the line is escaped.
std::string EscapeLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '\n' || c == '\r')
            out += fmt::format("%{0:02X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else
            out += c;
    }
    return out;
}

// Undoes both Escape and EscapeLine. A lone "%" can only mean an empty token, since a real percent
// sign is written as "%25". A "%" with fewer than two characters after it is kept as it stands.
std::string Unescape(std::string_view text) {
    if (text == "%") return {};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            unsigned value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The bit pattern in hexadecimal, so no decimal rounding can creep in: 1.0 is "3f800000", 0.5 is
// "3f000000", and -0 stays apart from 0.
std::string Bits(float value) {
    return fmt::format("{0:x}", std::bit_cast<std::uint32_t>(value));
}

bool ParseBits(std::string_view text, float& out) {
    std::uint32_t bits = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    // The whole text must be used up; trailing characters make it a failure, and out is then left
    // alone.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = std::bit_cast<float>(bits);
    return true;
}

// Succeeds only if the whole text is a number. On a failure out may still have been set: "12x"
// leaves 12 in it, while a text with no leading digits leaves it unchanged.
template <typename T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Keeps empty parts, so "a,,b" gives three and an empty line gives one empty part. The callers
// rely on this when they check the number of parts. The parts are views into the line and last
// only as long as its text.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(line.substr(start));
            break;
        }
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool ParsePoint(std::string_view text, glm::vec2& out) {
    const auto xy = Split(text, ',');
    return xy.size() == 2 && ParseBits(xy[0], out.x) && ParseBits(xy[1], out.y);
}

// --- actions ---

struct ActionCode {
    ReplayAction::Kind kind;
    char letter;
    // Whether the layout point follows the letter.
    bool point;
};
// Serves both writing and reading. The letters are part of the file format: changing one makes
// stored replays fail or read as another action, so a new kind needs a letter of its own.
constexpr ActionCode kActionCodes[] = {
    {ReplayAction::Kind::PointerDown, 'd', true},      {ReplayAction::Kind::PointerMove, 'm', true},
    {ReplayAction::Kind::PointerUp, 'u', true},        {ReplayAction::Kind::PressStart, 's', false},
    {ReplayAction::Kind::AutopilotAnswer, 'a', false}, {ReplayAction::Kind::PauseKey, 'p', false},
    {ReplayAction::Kind::CloseAd, 'c', false},         {ReplayAction::Kind::StartRun, 'g', false},
    {ReplayAction::Kind::StartDailyRun, 'y', false},   {ReplayAction::Kind::DeclineRevive, 'n', false},
    {ReplayAction::Kind::AcceptRevive, 'r', false},    {ReplayAction::Kind::LeaveEndScreen, 'l', false},
};

// A pointer press before the step at (1, 0.5) becomes "Bd3f800000,3f000000"; with beforeStep false
// it would start with "I".
std::string ActionToken(const ReplayAction& action) {
    for (const ActionCode& code : kActionCodes) {
        if (code.kind != action.kind) continue;
        std::string token = fmt::format("{0}{1}", action.beforeStep ? 'B' : 'I', code.letter);
        if (code.point) token += Bits(action.layoutPoint.x) + "," + Bits(action.layoutPoint.y);
        return token;
    }
    return {};
}

bool ParseAction(std::string_view token, ReplayAction& out) {
    if (token.size() < 2 || (token[0] != 'B' && token[0] != 'I')) return false;
    out.beforeStep = token[0] == 'B';
    for (const ActionCode& code : kActionCodes) {
        if (code.letter != token[1]) continue;
        out.kind = code.kind;
        // A kind without a point must end after its letter, so extra characters are refused.
        return code.point ? ParsePoint(token.substr(2), out.layoutPoint) : token.size() == 2;
    }
    return false;
}

// --- stores ---

std::vector<std::string> KeysOf(const std::filesystem::path& file) {
    // Lists the keys from the database file itself; the caller then asks the store for the values.
    // A file that can't be opened or queried gives an empty list.
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Sorted, so that the same contents always give the same snapshot order.
        if (sqlite3_prepare_v2(db, "SELECT key FROM kv ORDER BY key", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                if (const unsigned char* text = sqlite3_column_text(statement, 0))
                    keys.emplace_back(reinterpret_cast<const char*>(text));
        }
        // Both clean-up calls accept null, and a failed open usually still leaves a handle that
        // has to be closed.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return keys;
}

std::string IntArrayText(const std::vector<std::int32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

std::vector<std::int32_t> ParseIntArray(std::string_view text) {
    std::vector<std::int32_t> values;
    if (text.empty()) return values;
    for (std::string_view part : Split(text, ',')) {
        std::int32_t value = 0;
        // A part that is no number still takes its place, so the later values keep their
        // positions.
        ParseNumber(part, value);
        values.push_back(value);
    }
    return values;
}

// Copies a whole store into typed texts that RestoreSave or RestorePrefs can turn back. A store
// that isn't persistent gives an empty list.
template <typename Store>
std::vector<ReplayStoreValue> Snapshot(Store& store) {
    std::vector<ReplayStoreValue> values;
    if (!store.IsPersistent()) return values;
    for (const std::string& key : KeysOf(store.Path())) {
        const auto type = store.TypeOf(key);
        if (!type) continue;
        ReplayStoreValue entry;
        // The number of the enum value goes into the file, so renumbering engine::StoredType would
        // change the meaning of stored replays.
        entry.type = static_cast<int>(*type);
        entry.key = key;
        // Decided at compile time, because the two stores have differently named getters and each
        // branch compiles for one of them only.
        if constexpr (std::is_same_v<Store, engine::SaveStore>) {
            switch (*type) {
                case engine::StoredType::Int:
                    entry.value = std::to_string(store.LoadInt(key));
                    break;
                case engine::StoredType::Float:
                    entry.value = Bits(store.LoadFloat(key));
                    break;
                case engine::StoredType::String:
                    entry.value = store.LoadString(key);
                    break;
                case engine::StoredType::IntArray:
                    entry.value = IntArrayText(store.LoadIntArray(key));
                    break;
                case engine::StoredType::DateTime:
                    // Kept as whole milliseconds since the epoch; anything finer is dropped.
                    entry.value = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     store.LoadDateTime(key).time_since_epoch())
                                                     .count());
                    break;
            }
        } else {
            switch (*type) {
                case engine::StoredType::Int:
                    entry.value = std::to_string(store.GetInt(key));
                    break;
                case engine::StoredType::Float:
                    entry.value = Bits(store.GetFloat(key));
                    break;
                case engine::StoredType::String:
                    entry.value = store.GetString(key);
                    break;
                default:
                    continue;  // the preference store keeps no other kinds
            }
        }
        values.push_back(std::move(entry));
    }
    return values;
}

// Carries on from the hash passed in, so hashing two pieces in turn equals hashing them joined.
// The bytes are taken as unsigned, or values from 0x80 up would be sign-extended and alter the
// upper bits. The multiplication wraps at 64 bits.
std::uint64_t Fnv(std::uint64_t hash, std::string_view bytes) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Binary mode keeps line endings as they are on disk, so the hash is that of the real bytes. A
// file that can't be opened reads as empty.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string ReplayFile::ThisBuild() {
    return Constant::Version + "+" + GLOBBIT_SOURCE_REVISION;
}

std::string ReplayFile::ThisData() {
    // The tables and every packaged layout and scene file, in a fixed order.
    std::uint64_t hash = 14695981039346656037ull;
    // The order of the pieces matters to the result, here and in the loops below.
    hash = Fnv(hash, ReadWhole(DataFile::Folder() / "Configs.json"));
    for (const std::string& root : engine::Assets::Roots()) {
        std::vector<std::filesystem::path> files;
        // With an error code the checks don't throw; a root without a scene file or ui folder
        // simply adds nothing.
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::path(root) / "Scene.json", error))
            files.push_back(std::filesystem::path(root) / "Scene.json");
        const std::filesystem::path ui = std::filesystem::path(root) / "ui";
        if (std::filesystem::is_directory(ui, error))
            for (const auto& entry : std::filesystem::directory_iterator(ui, error))
                if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory iteration has no fixed order; without sorting, the same files could give
        // different hashes.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The bare name, not the path, so the same data in another folder hashes alike, while
            // renaming a file changes the result.
            hash = Fnv(hash, file.filename().string());
            hash = Fnv(hash, ReadWhole(file));
        }
    }
    return fmt::format("{0:016x}", hash);
}

std::vector<ReplayStoreValue> ReplayFile::SnapshotSave() {
    return Snapshot(engine::SaveStore::Default());
}

std::vector<ReplayStoreValue> ReplayFile::SnapshotPrefs() {
    return Snapshot(engine::PreferenceStore::Default());
}

// Writes the listed keys and leaves all others in the store untouched. A number that doesn't parse
// at all is stored as 0, and an entry whose type matches no case is skipped.
void ReplayFile::RestoreSave(const std::vector<ReplayStoreValue>& values) {
    engine::SaveStore& store = engine::SaveStore::Default();
    for (const ReplayStoreValue& entry : values) {
        switch (static_cast<engine::StoredType>(entry.type)) {
            case engine::StoredType::Int: {
                std::int32_t value = 0;
                ParseNumber(entry.value, value);
                store.SaveInt(entry.key, value);
                break;
            }
            case engine::StoredType::Float: {
                float value = 0.0f;
                ParseBits(entry.value, value);
                store.SaveFloat(entry.key, value);
                break;
            }
            case engine::StoredType::String:
                store.SaveString(entry.key, entry.value);
                break;
            case engine::StoredType::IntArray:
                store.SaveIntArray(entry.key, ParseIntArray(entry.value));
                break;
            case engine::StoredType::DateTime: {
                std::int64_t ms = 0;
                ParseNumber(entry.value, ms);
                store.SaveDateTime(entry.key, engine::SaveStore::DateTime(std::chrono::milliseconds(ms)));
                break;
            }
        }
    }
}

// The counterpart of SnapshotPrefs. Only the three kinds it produces are written; others are
// passed over.
void ReplayFile::RestorePrefs(const std::vector<ReplayStoreValue>& values) {
    engine::PreferenceStore& store = engine::PreferenceStore::Default();
    for (const ReplayStoreValue& entry : values) {
        switch (static_cast<engine::StoredType>(entry.type)) {
            case engine::StoredType::Int: {
                std::int32_t value = 0;
                ParseNumber(entry.value, value);
                store.SetInt(entry.key, value);
                break;
            }
            case engine::StoredType::Float: {
                float value = 0.0f;
                ParseBits(entry.value, value);
                store.SetFloat(entry.key, value);
                break;
            }
            case engine::StoredType::String:
                store.SetString(entry.key, entry.value);
                break;
            default:
                break;
        }
    }
}

// Builds the whole text in memory, then compresses it to disk in one go. A failure goes to the
// caller's string if there is one, otherwise to the error log.
bool ReplayFile::Write(const std::filesystem::path& path, std::string* failure) const {
    auto fail = [&](const std::string& why) {
        if (failure)
            *failure = why;
        else
            engine::Log::ErrorHere("{0}", why);
        return false;
    };
    std::string text;
    text.reserve(64 + frames.size() * 8);
    // Read takes the header lines by position, so their order is fixed. A new line needs a higher
    // kFormat and a matching format test in Read, or older files stop loading.
    text += fmt::format("globbit-replay {0}\n", kFormat);
    text += fmt::format("build {0}\ndata {1}\nseed {2}\nhost {3}\nclock {4}\ncomplete {5}\ndate {6}\n",
                        Escape(build), Escape(data), seed, Escape(host), launchClockMs, complete ? 1 : 0,
                        Escape(date));
    text += fmt::format("session {0}\n", session == Session::Scenario ? "scenario" : "program");
    for (const auto* store : {&save, &prefs}) {
        // The count comes first because Read takes exactly that many lines. Escape writes even an
        // empty value as "%", so each entry keeps its three parts.
        text += fmt::format("{0} {1}\n", store == &save ? "save" : "prefs", store->size());
        for (const ReplayStoreValue& entry : *store)
            text += fmt::format("{0} {1} {2}\n", entry.type, Escape(entry.key), Escape(entry.value));
    }
    text += fmt::format("frames {0}\n", frames.size());
    // Only what changed from the frame before is written; a run of unchanged frames is "*N".
    ReplayFrame previous;
    // The first frame's time step counts from the launch clock. Read starts from the same state,
    // including the defaults of ReplayFrame; changing one of those defaults would alter the
    // opening frames of stored replays.
    previous.clockMs = launchClockMs;
    std::int64_t previousDelta = 0;
    std::int64_t unchanged = 0;
    // One unchanged frame is an empty line, more are "*N". It has to run before each changed line
    // and once after the loop, or frames would move or the last ones be lost.
    auto flushUnchanged = [&] {
        if (unchanged == 1) text += "\n";
        if (unchanged > 1) text += fmt::format("*{0}\n", unchanged);
        unchanged = 0;
    };
    for (const ReplayFrame& frame : frames) {
        std::string line;
        auto add = [&line](const std::string& token) {
            if (!line.empty()) line += ' ';
            line += token;
        };
        // Compared by bits, not by value: 0 and -0 count as different and a NaN equals itself, so
        // only an identical value is left out.
        if (std::bit_cast<std::uint32_t>(frame.dt) != std::bit_cast<std::uint32_t>(previous.dt))
            add("t" + Bits(frame.dt));
        // The clock is stored as a step, and only when the step changes. With a launch at 1000,
        // frames at 1016, 1032 and 1048 and nothing else changing, this gives "c16" and then "*2".
        const std::int64_t delta = frame.clockMs - previous.clockMs;
        if (delta != previousDelta) add(fmt::format("c{0}", delta));
        if (std::bit_cast<std::uint64_t>(frame.stick) != std::bit_cast<std::uint64_t>(previous.stick))
            add("j" + Bits(frame.stick.x) + "," + Bits(frame.stick.y));
        if (frame.canvasWidth != previous.canvasWidth || frame.canvasHeight != previous.canvasHeight)
            add(fmt::format("s{0},{1}", frame.canvasWidth, frame.canvasHeight));
        if (frame.cameraWidth != previous.cameraWidth || frame.cameraHeight != previous.cameraHeight)
            add(fmt::format("v{0},{1}", frame.cameraWidth, frame.cameraHeight));
        // Actions belong to their frame alone and are written each time, in order; Read doesn't
        // carry them over to the next frame.
        for (const ReplayAction& action : frame.actions) add(ActionToken(action));
        if (line.empty()) {
            ++unchanged;
        } else {
            flushUnchanged();
            text += line + "\n";
        }
        previous = frame;
        previousDelta = delta;
    }
    flushUnchanged();
    text += fmt::format("checks {0}\n", checks.size());
    // The frame number is decimal, the value hexadecimal; Read parses them the same way.
    for (const ReplayCheck& check : checks) text += fmt::format("{0} {1:x}\n", check.frame, check.value);
    text += fmt::format("report {0}\n", report.size());
    for (const std::string& line : report) text += EscapeLine(line) + "\n";
    text += "end\n";

    // Written beside the file and renamed over it, so a crash never leaves half a replay.
    std::error_code error;
    // The error is not looked at here: if the folder is missing after all, gzopen fails and
    // reports it.
    if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path partial = path.string() + ".partial";
    gzFile out = gzopen(partial.string().c_str(), "wb6");
    if (!out) return fail("cannot write " + partial.string());
    const bool written =
        gzwrite(out, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
    // Closing flushes the last compressed data, so a full disk may show up only here. It is done
    // even after a failed write, to release the handle.
    const bool closed = gzclose(out) == Z_OK;
    if (!written || !closed) {
        std::filesystem::remove(partial, error);
        return fail("writing failed: " + partial.string());
    }
    // Reached only with a complete file; until then an earlier replay at this path stays as it
    // was.
    std::filesystem::rename(partial, path, error);
    if (error) return fail("cannot rename the file: " + error.message());
    return true;
}

// Reads the text front to back and stops at the first line that doesn't fit. On false, error tells
// why and out may be partly filled, so it must not be used.
bool ReplayFile::Read(const std::filesystem::path& path, ReplayFile& out, std::string& error) {
    out = ReplayFile{};
    gzFile in = gzopen(path.string().c_str(), "rb");
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    std::string text;
    char buffer[65536];
    int got = 0;
    while ((got = gzread(in, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    // Noted before closing, so the handle is released on either outcome.
    const bool readFailed = got < 0;
    gzclose(in);
    if (readFailed) {
        error = "the file is damaged (not a complete gzip stream)";
        return false;
    }

    // The lines are views into text, which must stay unchanged until the end of the method.
    const std::vector<std::string_view> lines = Split(text, '\n');
    std::size_t at = 0;
    // Past the end it gives empty lines, which the parsers below mostly refuse; the frame loop,
    // where an empty line has a meaning, tests for the end itself. Because at moves on first, the
    // line number in messages counts from 1.
    auto next = [&]() -> std::string_view { return at < lines.size() ? lines[at++] : std::string_view{}; };
    auto fail = [&](const std::string& why) {
        error = fmt::format("line {0}: {1}", at, why);
        return false;
    };
    // "name value" header lines.
    auto field = [&](std::string_view name, std::string& value) {
        // Takes a line even when the name doesn't match, so a field can't be tried twice. For
        // "seed 7" the value is "7".
        const std::string_view line = next();
        if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ') return false;
        value = Unescape(line.substr(name.size() + 1));
        return true;
    };

    std::string value;
    if (!field("globbit-replay", value)) return fail("not a Globbit replay");
    int format = 0;
    if (!ParseNumber(value, format) || format < kOldestFormat || format > kFormat)
        return fail(
            fmt::format("replay format {0}, this program reads {1} to {2}", value, kOldestFormat, kFormat));
    std::string complete, seed, clock;
    // Evaluated left to right, which must be the order Write uses, since each field call takes the
    // next line.
    if (!field("build", out.build) || !field("data", out.data) || !field("seed", seed) ||
        !field("host", out.host) || !field("clock", clock) || !field("complete", complete) ||
        !ParseNumber(seed, out.seed) || !ParseNumber(clock, out.launchClockMs))
        return fail("damaged header");
    out.complete = complete == "1";
    // Lines added by later formats are read only from files that have them; for older ones the
    // member keeps its default.
    if (format >= 2) {
        if (!field("date", out.date)) return fail("damaged header");
        // An empty date is accepted; any other must parse.
        if (!out.date.empty() && !DailyRun::ParseDate(out.date)) return fail("damaged date " + out.date);
    }
    if (format >= 3) {
        if (!field("session", value) || (value != "program" && value != "scenario"))
            return fail("damaged session kind");
        out.session = value == "scenario" ? Session::Scenario : Session::Program;
    }

    for (auto* store : {&out.save, &out.prefs}) {
        std::size_t count = 0;
        if (!field(store == &out.save ? "save" : "prefs", value) || !ParseNumber(value, count))
            return fail("damaged store snapshot");
        for (std::size_t i = 0; i < count; ++i) {
            const auto parts = Split(next(), ' ');
            ReplayStoreValue entry;
            // Exactly three parts. A count larger than the file holds fails here too, since a line
            // past the end splits into one part.
            if (parts.size() != 3 || !ParseNumber(parts[0], entry.type)) return fail("damaged store value");
            entry.key = Unescape(parts[1]);
            entry.value = Unescape(parts[2]);
            store->push_back(std::move(entry));
        }
    }

    std::size_t frameCount = 0;
    if (!field("frames", value) || !ParseNumber(value, frameCount)) return fail("damaged frame count");
    out.frames.reserve(frameCount);
    // The same starting state as in Write.
    ReplayFrame previous;
    previous.clockMs = out.launchClockMs;
    std::int64_t delta = 0;
    while (out.frames.size() < frameCount) {
        // Without this test the empty lines that next() gives past the end would pass as unchanged
        // frames and fill up a cut-off file.
        if (at >= lines.size()) return fail("the frames end early");
        const std::string_view line = next();
        std::int64_t repeat = 1;
        // Starts as a copy of the frame before, so a value without an item on the line stays the
        // same; only the actions start empty.
        ReplayFrame frame = previous;
        frame.actions.clear();
        if (line.starts_with('*')) {
            if (!ParseNumber(line.substr(1), repeat) || repeat < 1) return fail("damaged frame repeat");
        } else if (!line.empty()) {
            for (std::string_view token : Split(line, ' ')) {
                // An item shorter than two characters falls through to ParseAction, which refuses
                // it.
                bool ok = token.size() >= 2;
                if (ok && token[0] == 't') {
                    ok = ParseBits(token.substr(1), frame.dt);
                } else if (ok && token[0] == 'c') {
                    // Kept outside the frame, so the step goes on for later frames until another
                    // "c" item. It may be negative if the clock went back.
                    ok = ParseNumber(token.substr(1), delta);
                } else if (ok && token[0] == 'j') {
                    ok = ParsePoint(token.substr(1), frame.stick);
                } else if (ok && (token[0] == 's' || token[0] == 'v')) {
                    const auto wh = Split(token.substr(1), ',');
                    std::int32_t& w = token[0] == 's' ? frame.canvasWidth : frame.cameraWidth;
                    std::int32_t& h = token[0] == 's' ? frame.canvasHeight : frame.cameraHeight;
                    ok = wh.size() == 2 && ParseNumber(wh[0], w) && ParseNumber(wh[1], h);
                } else {
                    ReplayAction action;
                    ok = ParseAction(token, action);
                    frame.actions.push_back(action);
                }
                if (!ok) return fail("damaged frame item " + std::string(token));
            }
        }
        for (std::int64_t i = 0; i < repeat; ++i) {
            // Each repeat moves the clock on by the current step: "*2" after 1016 with a step of
            // 16 gives 1032 and 1048.
            frame.clockMs = previous.clockMs + delta;
            out.frames.push_back(frame);
            previous = frame;
            frame.actions.clear();
        }
        // A repeat can overshoot the announced count, which would otherwise end the loop
        // unnoticed.
        if (out.frames.size() > frameCount) return fail("more frames than announced");
    }

    std::size_t checkCount = 0;
    if (!field("checks", value) || !ParseNumber(value, checkCount)) return fail("damaged check count");
    for (std::size_t i = 0; i < checkCount; ++i) {
        const auto parts = Split(next(), ' ');
        ReplayCheck check;
        if (parts.size() != 2 || !ParseNumber(parts[0], check.frame) ||
            !ParseNumber(parts[1], check.value, 16))
            return fail("damaged check");
        out.checks.push_back(check);
    }
    std::size_t reportCount = 0;
    if (!field("report", value) || !ParseNumber(value, reportCount)) return fail("damaged report");
    // Missing report lines would come out empty; the test for "end" below then refuses the file.
    for (std::size_t i = 0; i < reportCount; ++i) out.report.push_back(Unescape(next()));
    // The closing mark shows that nothing was cut off after the last counted section.
    if (next() != "end") return fail("the file ends early");
    return true;
}
